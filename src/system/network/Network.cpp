/*
 * Resolves host names through getaddrinfo and lists interface addresses through getifaddrs. The
 * interface path has two steps: a raw listing with one item per address, then a merge by name and
 * a filter that work on the given listing alone and ask the system nothing. Results report failure
 * through their success flag and errorCode. The lists the C library allocates are freed here once
 * their contents are copied.
 */
#include "system/network/Network.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace korvel::system::network {

namespace {
// Gives no text for a null pointer, which getifaddrs may hand over for an address or a netmask,
// nor for families other than IPv4 and IPv6.
std::optional<std::string> addressText(const sockaddr* sa) {
    if (!sa) return std::nullopt;
    // The IPv6 length is enough for IPv4 text too, and the zero fill leaves an empty string if the
    // conversion fails.
    char text[INET6_ADDRSTRLEN] = {};
    if (sa->sa_family == AF_INET) {
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, text, sizeof text);
        return std::string(text);
    }
    if (sa->sa_family == AF_INET6) {
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, text, sizeof text);
        return std::string(text);
    }
    return std::nullopt;
}
}  // namespace

HostInfo Network::hostInfoNative(const std::string& host) {
    HostInfo info;
    info.hostName = host;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Fixing the socket type and protocol keeps getaddrinfo from returning the same address once
    // per socket type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_CANONNAME | AI_V4MAPPED;
    addrinfo* res = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &res);
    if (rc != 0) {
        info.success = false;
        // This is a getaddrinfo code (EAI_...), not an errno value; entries stays unset.
        info.errorCode = rc;
        return info;
    }
    std::vector<HostInfoEntry> entries;
    for (addrinfo* p = res; p; p = p->ai_next) {
        HostInfoEntry e;
        auto text = addressText(p->ai_addr);
        if (p->ai_family == AF_INET6) e.ipv6 = text.value_or("");
        else e.ipv4 = text.value_or("");
        // getaddrinfo sets the canonical name on the first result, so later entries usually have
        // none.
        if (p->ai_canonname) e.canonicalName = std::string(p->ai_canonname);
        entries.push_back(std::move(e));
    }
    ::freeaddrinfo(res);
    info.success = true;
    info.errorCode = 0;
    info.entries = std::move(entries);
    return info;
}

RawInterfaceList Network::networkInterfacesNative(bool skipLoopback) {
    RawInterfaceList out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        out.errorCode = 2;
        return out;
    }
    std::vector<RawInterfaceItem> items;
    // An interface with one IPv4 and two IPv6 addresses appears here at least three times;
    // mergeAndFilter joins the items by name.
    for (ifaddrs* p = list; p; p = p->ifa_next) {
        RawInterfaceItem item;
        item.name = p->ifa_name ? p->ifa_name : "";
        item.flags = p->ifa_flags;
        item.enabled = (p->ifa_flags & IFF_UP) != 0;
        item.loopback = (p->ifa_flags & IFF_LOOPBACK) != 0;
        // An item of another family, such as a link-layer address, keeps its name and flags
        // without address text, so an interface without an IP address is still listed.
        if (p->ifa_addr && p->ifa_addr->sa_family == AF_INET6) {
            item.ipv6 = addressText(p->ifa_addr);
            item.ipv6netmask = addressText(p->ifa_netmask);
        } else if (p->ifa_addr && p->ifa_addr->sa_family == AF_INET) {
            item.ipv4 = addressText(p->ifa_addr);
            item.ipv4netmask = addressText(p->ifa_netmask);
        }
        if (skipLoopback && item.loopback) continue;
        items.push_back(std::move(item));
    }
    ::freeifaddrs(list);
    out.success = true;
    out.errorCode = 0;
    out.entries = std::move(items);
    return out;
}

NetworkInterfaceList Network::mergeAndFilter(const RawInterfaceList& raw, int filter) {
    NetworkInterfaceList result;
    if (!raw.success) {
        result.errorCode = raw.errorCode;
        return result;
    }
    // The result keeps its initial success = false and errorCode 1.
    if (!raw.entries || raw.entries->empty()) return result;  // nothing listed: stopped early
    std::map<std::string, NetworkInterfaceEntry> map;
    for (const auto& item : *raw.entries) {
        auto& e = map[item.name];
        e.name = item.name;
        e.enabled = item.enabled;
        e.loopback = item.loopback;
        e.flags = item.flags;
        // Copied only when set, so that an item of one family does not wipe out what an earlier
        // item gave for the other.
        if (item.ipv4netmask) e.ipv4netmask = item.ipv4netmask;
        if (item.ipv4) e.ipv4 = item.ipv4;
        if (item.ipv6netmask) e.ipv6netmask = item.ipv6netmask;
        if (item.ipv6) e.ipv6 = item.ipv6;
    }
    for (auto it = map.begin(); it != map.end();) {
        const auto& e = it->second;
        bool remove = false;
        // The tests run in order, and the loopback rule decides only when none before it removed
        // the entry. With filter 18 (Enabled and Loopback) an enabled lo stays and an enabled eth0
        // goes; with None = 1 no bit matches, so just loopback entries go.
        if ((filter & Enabled) && !e.enabled.value_or(false)) remove = true;
        else if ((filter & HasIpv4) && !e.ipv4) remove = true;
        else if ((filter & HasIpv6) && !e.ipv6) remove = true;
        else if (filter & Loopback) remove = !e.loopback.value_or(false);
        else remove = e.loopback.value_or(false);
        it = remove ? map.erase(it) : std::next(it);
    }
    result.entries = std::move(map);
    result.success = true;
    result.errorCode = 0;
    return result;
}

NetworkInterfaceList Network::getNetworkInterfaces(int filter) {
    // Loopback items must be in the raw list, or the Loopback filter would have nothing to keep.
    return mergeAndFilter(networkInterfacesNative(false), filter);
}

}  // namespace korvel::system::network

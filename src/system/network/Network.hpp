#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvel::system::network {

struct HostInfoEntry {
    std::optional<std::string> ipv4;
    std::optional<std::string> ipv6;
    std::optional<std::string> canonicalName;
};

struct HostInfo {
    std::string hostName;
    bool success = false;
    int errorCode = 0;
    std::optional<std::vector<HostInfoEntry>> entries;
};

// One interface address as the system lists it.
struct RawInterfaceItem {
    std::string name;
    unsigned flags = 0;
    bool enabled = false;
    bool loopback = false;
    std::optional<std::string> ipv4, ipv4netmask, ipv6, ipv6netmask;
};

struct RawInterfaceList {
    bool success = false;
    int errorCode = 1;
    std::optional<std::vector<RawInterfaceItem>> entries;
};

struct NetworkInterfaceEntry {
    std::string name;
    std::optional<bool> enabled, loopback;
    std::optional<unsigned> flags;
    std::optional<std::string> ipv4, ipv4netmask, ipv6, ipv6netmask;
    std::optional<bool> broadcast, running;
    std::optional<std::string> broadcastAddress;
};

struct NetworkInterfaceList {
    bool success = false;
    int errorCode = 1;  // 2: the system's list was unreadable; 1: stopped early
    std::optional<std::map<std::string, NetworkInterfaceEntry>> entries;
};

// Which addresses a name resolves to, and which interfaces the machine has.
class Network {
public:
    enum Filter { None = 1, Enabled = 2, HasIpv4 = 4, HasIpv6 = 8, Loopback = 16 };

    static HostInfo getHostInfo(const std::string& host) { return hostInfoNative(host); }
    // Interfaces merged by name (a later address of a family replaces an earlier one) and
    // filtered: bits 2, 4, 8 keep only enabled ones, ones with IPv4, ones with IPv6; bit 16
    // keeps only loopback interfaces, without it they are dropped.
    static NetworkInterfaceList getNetworkInterfaces(int filter = None);

    static HostInfo hostInfoNative(const std::string& host);
    static RawInterfaceList networkInterfacesNative(bool skipLoopback);
    // The merge and filter over a given raw listing.
    static NetworkInterfaceList mergeAndFilter(const RawInterfaceList& raw, int filter);
};

}  // namespace korvel::system::network

/*
 * Turns a JSON scenario into a checked Scenario object, or throws a ScenarioError that says which
 * entry is wrong. Scenario::load reads and parses the file and hands the document to fromJson,
 * which builds the sections in dependency order: firewalls first, then the web accounts and lists
 * whose items refer to them. The helpers pass along a path text such as accounts[2].firewalls[0],
 * so an error deep in the document can be located. List items are read in one step and resolved in
 * a second against the finished firewall set, which supplies missing users and passwords.
 */
#include "sim/Scenario.hpp"

#include <arpa/inet.h>

#include <fstream>
#include <regex>
#include <set>

#include <fmt/format.h>

namespace tools::sim {

using nlohmann::json;

namespace {

// One table serves both directions: firewallModeFromString looks a name up and toString searches
// for the value. A new FirewallMode needs a row here, otherwise no scenario can name it and
// toString gives "?".
const std::map<std::string, FirewallMode>& modeNames() {
    static const std::map<std::string, FirewallMode> names{
        {"accept", FirewallMode::Accept},
        {"refuse", FirewallMode::Refuse},
        {"refuse-verify", FirewallMode::RefuseVerify},
        {"silent", FirewallMode::Silent},
        {"close-after-request", FirewallMode::CloseAfterRequest},
        {"split", FirewallMode::Split},
        {"drop-after-keepalives", FirewallMode::DropAfterKeepAlives},
        {"wrong-certificate", FirewallMode::WrongCertificate},
    };
    return names;
}

// Reads an optional member with a clear message when it has the wrong type.
template <typename T>
std::optional<T> opt(const json& j, const char* key, const std::string& where) {
    if (!j.is_object()) throw ScenarioError(fmt::format("{}: expected an object", where));
    auto it = j.find(key);
    // An absent member and an explicit null count as the same thing, so "port": null keeps the
    // default port.
    if (it == j.end() || it->is_null()) return std::nullopt;
    // A type error from the JSON library becomes a ScenarioError that carries the path, for
    // example "firewalls[0].port: wrong type", so it reaches callers in the same form as other bad
    // input.
    try {
        return it->get<T>();
    } catch (const json::exception&) {
        throw ScenarioError(fmt::format("{}.{}: wrong type", where, key));
    }
}

// Builds on opt, so a null member is reported as missing just like an absent one. An empty string
// or a zero is a value and passes.
template <typename T>
T req(const json& j, const char* key, const std::string& where) {
    auto v = opt<T>(j, key, where);
    if (!v) throw ScenarioError(fmt::format("{}.{}: missing", where, key));
    return *v;
}

// Returns a reference into j, or to one shared empty array when the member is absent or null, so
// callers can loop without a test. The empty array is static because a local one would leave the
// caller with a dangling reference. A reference into j is valid only as long as j is.
const json& arrayAt(const json& j, const char* key, const std::string& where) {
    static const json empty = json::array();
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return empty;
    if (!it->is_array()) throw ScenarioError(fmt::format("{}.{}: expected an array", where, key));
    return *it;
}

std::uint32_t parseIpv4(const std::string& text, const std::string& where) {
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) {
        throw ScenarioError(fmt::format("{}: '{}' is not a dotted IPv4 address", where, text));
    }
    return ntohl(a.s_addr);
}

// Inverse of parseIpv4, taking the same host byte order: 0x7F000102 gives 127.0.1.2.
std::string formatIpv4(std::uint32_t v) {
    return fmt::format("{}.{}.{}.{}", v >> 24, (v >> 16) & 255, (v >> 8) & 255, v & 255);
}

// Values that end up inside CDATA sections of a list file may not close them.
void checkCdataSafe(const std::string& value, const std::string& where) {
    if (value.find("]]>") != std::string::npos) {
        throw ScenarioError(fmt::format("{}: may not contain \"]]>\"", where));
    }
}

// Takes the spec by value and overwrites just the members present in j, so whatever the caller put
// into f acts as the default. fromJson uses it for single firewalls, whose id and address are
// already set, and for the template of a firewallRange.
FirewallSpec parseFirewallFields(const json& j, const std::string& where, FirewallSpec f) {
    if (auto v = opt<int>(j, "port", where)) {
        if (*v < 0 || *v > 65535) throw ScenarioError(fmt::format("{}.port: out of range", where));
        f.port = static_cast<std::uint16_t>(*v);
    }
    if (auto v = opt<std::string>(j, "mode", where)) {
        // firewallModeFromString knows the bad text but not where it stood, so its error is caught
        // and thrown again with the path in front.
        try {
            f.mode = firewallModeFromString(*v);
        } catch (const ScenarioError& e) {
            throw ScenarioError(fmt::format("{}.mode: {}", where, e.what()));
        }
    }
    // contains is true for a null member as well, so both "accounts": null and "accounts": []
    // empty the list instead of keeping what f came with.
    if (j.contains("accounts")) {
        f.accounts.clear();
        const json& list = arrayAt(j, "accounts", where);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string w = fmt::format("{}.accounts[{}]", where, i);
            f.accounts.push_back({req<std::string>(list[i], "user", w), req<std::string>(list[i], "password", w)});
        }
    }
    if (auto v = opt<int>(j, "keepAlives", where)) f.keepAlives = *v;
    if (auto v = opt<int>(j, "chunkSize", where)) {
        // Tested while the value is still signed: after the cast to size_t, -1 would be a huge
        // chunk size.
        if (*v < 1) throw ScenarioError(fmt::format("{}.chunkSize: must be at least 1", where));
        f.chunkSize = std::size_t(*v);
    }
    if (auto v = opt<int>(j, "chunkDelayMs", where)) f.chunkDelayMs = std::max(0, *v);
    if (auto v = opt<int>(j, "authStatus", where)) f.authStatus = static_cast<std::int16_t>(*v);
    if (auto v = opt<std::int32_t>(j, "verifyCode", where)) f.verifyCode = *v;
    if (auto v = opt<std::string>(j, "certificateAddress", where)) {
        parseIpv4(*v, where + ".certificateAddress");
        f.certificateAddress = *v;
    }
    return f;
}

// An entry may be an object or a bare string, where "fw1" means the same as {"firewall": "fw1"}.
// password stays optional, unlike user, so that resolveItems can tell a password left out from an
// empty one. Whether the firewall exists is not tested until resolveItems runs.
std::vector<ListItem> parseItems(const json& list, const std::string& where) {
    std::vector<ListItem> items;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string w = fmt::format("{}[{}]", where, i);
        ListItem item;
        if (list[i].is_string()) {
            item.firewall = list[i].get<std::string>();
        } else {
            item.firewall = req<std::string>(list[i], "firewall", w);
            item.user = opt<std::string>(list[i], "user", w).value_or("");
            item.password = opt<std::string>(list[i], "password", w);
            item.desc = opt<std::string>(list[i], "desc", w).value_or("");
            item.bindWith = opt<std::string>(list[i], "bindWith", w).value_or("");
            item.unid = opt<std::string>(list[i], "unid", w);
            item.hostid = opt<std::string>(list[i], "hostid", w);
            item.room = opt<std::string>(list[i], "room", w);
            item.rack = opt<std::string>(list[i], "rack", w);
            item.vm = opt<std::string>(list[i], "vm", w);
        }
        for (const auto* v : {&item.user, &item.desc, &item.bindWith}) checkCdataSafe(*v, w);
        for (const auto* v : {&item.unid, &item.hostid, &item.room, &item.rack, &item.vm}) {
            if (*v) checkCdataSafe(**v, w);
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Fills in an item's account from its firewall and checks that the firewall exists.
void resolveItems(std::vector<ListItem>& items, const Scenario& s, const std::string& where) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto& item = items[i];
        const FirewallSpec* f = s.firewall(item.firewall);
        if (!f) throw ScenarioError(fmt::format("{}[{}]: no firewall '{}'", where, i, item.firewall));
        // The user has to be settled first because the password is looked up by user. With
        // firewall accounts a/1 and b/2, an item without a user becomes a with password 1, an item
        // for b gets 2, and an item for c ends up with an empty password.
        if (item.user.empty() && !f->accounts.empty()) item.user = f->accounts.front().user;
        if (!item.password) {
            // The loop does not stop at the first match, so if a firewall lists a user twice, the
            // last entry's password is used. A password given in the item itself, even an empty
            // one, never gets here.
            for (const auto& a : f->accounts) {
                if (a.user == item.user) item.password = a.password;
            }
        }
        if (!item.password) item.password = "";
    }
}

}  // namespace

std::string toString(FirewallMode mode) {
    for (const auto& [name, m] : modeNames()) {
        if (m == mode) return name;
    }
    return "?";
}

// The match is exact, including case. The message carries no path because this function does not
// know one.
FirewallMode firewallModeFromString(const std::string& text) {
    auto it = modeNames().find(text);
    if (it == modeNames().end()) throw ScenarioError(fmt::format("unknown firewall mode '{}'", text));
    return it->second;
}

// The pointer refers into the firewalls vector, so adding or removing firewalls can invalidate it.
// An unknown id gives nullptr, which resolveItems turns into an error.
const FirewallSpec* Scenario::firewall(const std::string& id) const {
    for (const auto& f : firewalls) {
        if (f.id == id) return &f;
    }
    return nullptr;
}

// Absent sections leave the defaults of Scenario in place, so {} is accepted and yields no
// firewalls, accounts or lists. The first bad entry ends the read with an exception, so a caller
// does not receive a half-built object.
Scenario Scenario::fromJson(const json& root) {
    if (!root.is_object()) throw ScenarioError("scenario: expected a JSON object");
    Scenario s;

    const json& fws = arrayAt(root, "firewalls", "scenario");
    for (std::size_t i = 0; i < fws.size(); ++i) {
        const std::string w = fmt::format("firewalls[{}]", i);
        FirewallSpec f;
        f.id = req<std::string>(fws[i], "id", w);
        f.address = req<std::string>(fws[i], "address", w);
        parseIpv4(f.address, w + ".address");
        s.firewalls.push_back(parseFirewallFields(fws[i], w, f));
    }
    if (root.contains("firewallRange")) {
        const json& r = root["firewallRange"];
        const std::string w = "firewallRange";
        const int count = req<int>(r, "count", w);
        if (count < 0 || count > 60000) throw ScenarioError("firewallRange.count: out of range");
        std::uint32_t address = parseIpv4(req<std::string>(r, "firstAddress", w), w + ".firstAddress");
        const std::string prefix = opt<std::string>(r, "idPrefix", w).value_or("fw");
        // One template is parsed for the whole range: the generated firewalls share mode, accounts
        // and port and differ in id and address. A fixed port can be shared because the addresses
        // differ.
        const FirewallSpec base = parseFirewallFields(r, w, FirewallSpec{});
        for (int i = 0; i < count; ++i) {
            // Skip the .0 and .255 ends of each block; they are legal on loopback but confusing.
            while ((address & 255) == 0 || (address & 255) == 255) ++address;
            FirewallSpec f = base;
            f.id = fmt::format("{}{}", prefix, i + 1);
            f.address = formatIpv4(address++);
            s.firewalls.push_back(std::move(f));
        }
    }
    // Runs once single and generated firewalls are in one vector, so a clash between the two kinds
    // is found as well. Port 0 is exempt because the real port is not known yet; several firewalls
    // may share an address that way.
    std::set<std::string> ids;
    std::set<std::pair<std::string, int>> endpoints;
    for (const auto& f : s.firewalls) {
        if (!ids.insert(f.id).second) throw ScenarioError(fmt::format("firewall id '{}' used twice", f.id));
        if (f.port != 0 && !endpoints.insert({f.address, f.port}).second) {
            throw ScenarioError(fmt::format("firewall address {}:{} used twice", f.address, f.port));
        }
    }

    const json& accounts = arrayAt(root, "accounts", "scenario");
    // Collects the sign-in names while accounts are read. The lists further down check their
    // account names against it, so accounts must be read before lists.
    std::set<std::string> users;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const std::string w = fmt::format("accounts[{}]", i);
        WebAccount a;
        a.user = req<std::string>(accounts[i], "user", w);
        a.password = req<std::string>(accounts[i], "password", w);
        a.directoryName =
            opt<std::string>(accounts[i], "directoryName", w).value_or(fmt::format("CN={}/O=contactid-nab", a.user));
        a.ownFirewalls = parseItems(arrayAt(accounts[i], "firewalls", w), w + ".firewalls");
        resolveItems(a.ownFirewalls, s, w + ".firewalls");
        const json& services = arrayAt(accounts[i], "services", w);
        for (std::size_t k = 0; k < services.size(); ++k) {
            const std::string ws = fmt::format("{}.services[{}]", w, k);
            a.services.push_back({opt<std::string>(services[k], "description", ws).value_or(""),
                                  opt<std::string>(services[k], "ip", ws).value_or(""),
                                  req<std::string>(services[k], "host", ws),
                                  opt<int>(services[k], "port", ws).value_or(0)});
        }
        if (!users.insert(a.user).second) throw ScenarioError(fmt::format("{}: user '{}' used twice", w, a.user));
        s.accounts.push_back(std::move(a));
    }

    // regex_match has to consume the whole text, so 1-2-2024 is refused. The pattern tests the
    // count of digits, not whether the month and day exist.
    static const std::regex datePattern(R"(\d\d-\d\d-\d\d\d\d)");
    const json& lists = arrayAt(root, "lists", "scenario");
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const std::string w = fmt::format("lists[{}]", i);
        ReleasedList l;
        l.type = opt<std::string>(lists[i], "type", w).value_or("Main");
        l.date = req<std::string>(lists[i], "date", w);
        if (!std::regex_match(l.date, datePattern)) throw ScenarioError(w + ".date: expected MM-DD-YYYY");
        // Type and date are read before the title because its default is made of them: Main and
        // 01-31-2024 give Main-01-31-2024.zelq.
        l.title = opt<std::string>(lists[i], "title", w).value_or(l.type + "-" + l.date + ".zelq");
        for (const auto& u : arrayAt(lists[i], "accounts", w)) {
            // is_string comes first because get<std::string> throws on other types. dump can print
            // a value of whatever type for the message.
            if (!u.is_string() || !users.count(u.get<std::string>())) {
                throw ScenarioError(fmt::format("{}.accounts: unknown account {}", w, u.dump()));
            }
            l.accounts.push_back(u.get<std::string>());
        }
        l.items = parseItems(arrayAt(lists[i], "firewalls", w), w + ".firewalls");
        resolveItems(l.items, s, w + ".firewalls");
        s.lists.push_back(std::move(l));
    }

    const json& faults = arrayAt(root, "faults", "scenario");
    for (std::size_t i = 0; i < faults.size(); ++i) {
        const std::string w = fmt::format("faults[{}]", i);
        WebFault f;
        f.path = req<std::string>(faults[i], "path", w);
        // One leading slash is dropped, so "/servlet/GetIPAddress" and "servlet/GetIPAddress" are
        // stored as the same path.
        if (!f.path.empty() && f.path.front() == '/') f.path.erase(0, 1);
        const std::string kind = req<std::string>(faults[i], "kind", w);
        if (kind == "slow") f.kind = FaultKind::Slow;
        else if (kind == "html") f.kind = FaultKind::Html;
        else if (kind == "malformed") f.kind = FaultKind::Malformed;
        else if (kind == "answer") f.kind = FaultKind::Answer;
        else throw ScenarioError(fmt::format("{}.kind: unknown fault '{}'", w, kind));
        // The kind must be known by now because the default depends on it: without delayMs a slow
        // fault gets 5000 and the other kinds get 0. A negative delay becomes 0.
        f.delayMs = std::max(0, opt<int>(faults[i], "delayMs", w).value_or(f.kind == FaultKind::Slow ? 5000 : 0));
        f.status = opt<int>(faults[i], "status", w).value_or(200);
        if (f.status < 100 || f.status > 599) throw ScenarioError(w + ".status: not an HTTP status");
        f.skip = std::max(0, opt<int>(faults[i], "skip", w).value_or(0));
        f.count = opt<int>(faults[i], "count", w);
        // An answer fault has nothing to send without a body, so the member is required for that
        // kind. For the other kinds a body in the scenario is not read.
        if (f.kind == FaultKind::Answer) f.body = req<std::string>(faults[i], "body", w);
        s.faults.push_back(f);
    }

    s.sessionExpiresAfterCalls = opt<int>(root, "sessionExpiresAfterCalls", "scenario");
    // Zero is accepted and stays distinct from an absent member, which leaves the optional empty.
    if (s.sessionExpiresAfterCalls && *s.sessionExpiresAfterCalls < 0) {
        throw ScenarioError("sessionExpiresAfterCalls: must not be negative");
    }
    if (root.contains("publicIp")) {
        const json& p = root["publicIp"];
        for (const auto& a : arrayAt(p, "addresses", "publicIp")) {
            if (!a.is_string()) throw ScenarioError("publicIp.addresses: expected texts");
            s.publicIps.push_back(a.get<std::string>());
        }
        s.callsPerPublicIp = std::max(1, opt<int>(p, "callsPerAddress", "publicIp").value_or(1));
    }
    if (root.contains("update")) {
        // The presence of "update" is enough to switch the offer on: an empty object gives the
        // defaults of UpdateOffer. The default file name follows the version read just before it,
        // so version 3.1.0 gives Korvel-3.1.0.pkg.
        const json& u = root["update"];
        UpdateOffer offer;
        offer.version = opt<std::string>(u, "version", "update").value_or(offer.version);
        offer.description = opt<std::string>(u, "description", "update").value_or(offer.description);
        offer.fileName = opt<std::string>(u, "fileName", "update").value_or("Korvel-" + offer.version + ".pkg");
        // Applies to the derived name too: a version of "3/1" without a fileName is refused here,
        // and the message names fileName.
        if (offer.fileName.empty() || offer.fileName.find('/') != std::string::npos ||
            offer.fileName.find("..") != std::string::npos) {
            throw ScenarioError("update.fileName: must be a plain file name");
        }
        offer.packageSize = opt<std::size_t>(u, "packageSize", "update").value_or(offer.packageSize);
        s.update = offer;
    }
    const std::string escaping = opt<std::string>(root, "listEscaping", "scenario").value_or("once");
    if (escaping == "once") s.listEscaping = ListEscaping::Once;
    else if (escaping == "twice") s.listEscaping = ListEscaping::Twice;
    else throw ScenarioError(fmt::format("listEscaping: expected \"once\" or \"twice\", not '{}'", escaping));
    if (root.contains("crashReport")) {
        s.crashReportErrorMessage = opt<std::string>(root["crashReport"], "errorMessage", "crashReport").value_or("");
    }
    return s;
}

// Syntax errors are wrapped so that the message names the file. Errors thrown by fromJson pass
// through unchanged and name the entry but not the file.
Scenario Scenario::load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw ScenarioError(fmt::format("cannot read scenario {}", file.string()));
    json j;
    try {
        j = json::parse(in);
    } catch (const json::parse_error& e) {
        throw ScenarioError(fmt::format("scenario {} is not JSON: {}", file.string(), e.what()));
    }
    return fromJson(j);
}

}  // namespace tools::sim

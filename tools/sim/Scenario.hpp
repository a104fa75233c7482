#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tools::sim {

// Raised for a scenario that cannot be run; the text names the offending entry.
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FirewallAccount {
    std::string user;
    std::string password;
};

// How a firewall behaves towards every connection it accepts.
enum class FirewallMode {
    Accept,               // answers as a firewall does: status and code decided by its accounts
    Refuse,               // refuses every authentication request (status 1)
    RefuseVerify,         // lets the authentication pass and refuses the verify request (code 1)
    Silent,               // reads and records, never answers
    CloseAfterRequest,    // closes the connection (TLS close) as soon as one request has arrived
    Split,                // answers like Accept, each reply in small writes spaced apart in time
    DropAfterKeepAlives,  // answers like Accept and drops the connection after N keep-alive answers
    WrongCertificate,     // answers like Accept behind a certificate made out for another address
};

std::string toString(FirewallMode mode);
FirewallMode firewallModeFromString(const std::string& text);

struct FirewallSpec {
    std::string id;
    std::string address;     // dotted IPv4, normally 127.0.0.x
    std::uint16_t port = 0;  // 0: a free port chosen at start
    FirewallMode mode = FirewallMode::Accept;
    std::vector<FirewallAccount> accounts;
    int keepAlives = 3;                            // DropAfterKeepAlives
    std::size_t chunkSize = 16;                    // Split
    int chunkDelayMs = 20;                         // Split
    std::optional<std::int16_t> authStatus;        // forces the status of every authentication reply
    std::optional<std::int32_t> verifyCode;        // forces the code of every verify reply
    std::string certificateAddress = "192.0.2.1";  // WrongCertificate
};

// One firewall entry of a list file or of a user's own list.
struct ListItem {
    std::string firewall;                 // id of a FirewallSpec
    std::string user;                     // defaults to the firewall's first account
    std::optional<std::string> password;  // defaults to that account's password
    std::string desc;
    std::string bindWith;
    std::optional<std::string> unid, hostid, room, rack, vm;
};

struct ReleasedList {
    std::string type = "Main";
    std::string date;                   // MM-DD-YYYY
    std::string title;                  // fileListName inside the document; defaults to type-date.zelq
    std::vector<std::string> accounts;  // web accounts that see it; empty: every account
    std::vector<ListItem> items;
};

struct ServiceEntry {
    std::string description, ip, host;
    int port = 0;
};

struct WebAccount {
    std::string user;  // the sign-in e-mail address
    std::string password;
    std::string directoryName;  // the server's name for the user
    std::vector<ListItem> ownFirewalls;
    std::vector<ServiceEntry> services;
};

enum class FaultKind { Slow, Html, Malformed, Answer };

// A fault injected into the answers of one agent path ("servlet/GetIPAddress").
struct WebFault {
    std::string path;
    FaultKind kind = FaultKind::Html;
    int delayMs = 0;   // Slow
    int status = 200;  // Html, Answer: the HTTP status sent with the page
    std::string body;  // Answer: sent in place of the agent's answer, as XML
    int skip = 0;      // requests to that path answered normally before the fault starts
    std::optional<int> count;  // requests it applies to; all when absent
};

// How the list agent embeds a list file in its answer: as element text, escaped once by the
// answer's own XML writing, or with its "<" and ">" written as "&lt;" and "&gt;" first and then
// escaped once more. Servers of this kind are seen doing either.
enum class ListEscaping { Once, Twice };

struct UpdateOffer {
    std::string version = "3.0.0";
    std::string description = "Bug fixes.";
    std::string fileName = "Korvel-3.0.0.pkg";
    std::size_t packageSize = 4096;
};

struct Scenario {
    std::vector<WebAccount> accounts;
    std::vector<ReleasedList> lists;
    std::vector<FirewallSpec> firewalls;
    std::vector<WebFault> faults;
    std::optional<int> sessionExpiresAfterCalls;
    std::vector<std::string> publicIps;  // empty: the caller's own address
    int callsPerPublicIp = 1;
    std::optional<UpdateOffer> update;
    std::string crashReportErrorMessage;
    ListEscaping listEscaping = ListEscaping::Once;

    static Scenario fromJson(const nlohmann::json& json);
    static Scenario load(const std::filesystem::path& file);

    const FirewallSpec* firewall(const std::string& id) const;
};

}  // namespace tools::sim

#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sim/Recorder.hpp"
#include "sim/Scenario.hpp"

namespace tools::sim {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct WebRequest {
    std::string method;  // "GET", "POST"
    std::string path;    // without the query, starting with "/"
    std::string query;   // raw text after "?", still encoded
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string remoteAddress;

    std::string header(const std::string& name) const;  // case-insensitive; "" when absent
};

struct WebResponse {
    int status = 200;
    std::string contentType = "text/xml; charset=UTF-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    int delayMs = 0;  // the transport waits this long before answering
};

// Where a firewall of the scenario actually listens (its port may have been chosen at start).
struct FirewallEndpoint {
    std::string address;
    int port = 0;
};

// The service's web agents: sign-in with a session cookie, the authentication test, list
// configuration and list agent, the user's own list, the public-IP echo, the update descriptor
// and package, and the crash-report agent, with the scenario's faults. Independent of any
// transport; safe to call from several threads.
class WebAgents {
public:
    static constexpr const char* SESSION_COOKIE = "KorvelSession";
    static constexpr const char* LIST_AGENT = "Flex.nsf/XMLKorvelZELQList";

    WebAgents(const Scenario& scenario, std::string baseUrl, std::map<std::string, FirewallEndpoint> endpoints,
              Recorder& recorder);

    WebResponse handle(const WebRequest& request);
    // While this file exists, its first line is the public-IP echo's answer, whatever the scenario
    // says: a test changes the public address in the middle of a run by writing it.
    void setPublicIpFile(std::filesystem::path file) { publicIpFile_ = std::move(file); }

    static Fields parseFormEncoded(const std::string& text);
    static std::string percentDecode(const std::string& text);

private:
    struct Session {
        std::size_t account = 0;
        int calls = 0;
    };
    enum class SessionState { None, Valid, Expired, Unknown };

    WebResponse route(const WebRequest& request, const std::string& path, const Fields& query, nlohmann::json& entry);
    WebResponse signIn(const WebRequest& request, nlohmann::json& entry);
    WebResponse authenticationTest(const WebRequest& request);
    WebResponse configuration(const WebRequest& request, const Fields& query);
    WebResponse releasedLists(const WebRequest& request, const Fields& query);
    WebResponse ownList(const WebRequest& request);
    WebResponse publicIp(const WebRequest& request);
    WebResponse updateDescriptor();
    WebResponse updatePackage();
    WebResponse crashReport(const WebRequest& request, nlohmann::json& entry);

    // The session of the request's cookie, counting one call against its expiry when `count`.
    std::pair<SessionState, const Session*> session(const WebRequest& request, bool count);
    std::string redirectTarget(const std::string& redirectto) const;
    std::string zelqFor(const ReleasedList& list) const;

    const Scenario& scenario_;
    std::string baseUrl_;
    std::string origin_;
    std::map<std::string, FirewallEndpoint> endpoints_;
    Recorder& recorder_;
    std::filesystem::path publicIpFile_;

    std::mutex mutex_;
    std::map<std::string, Session> sessions_;
    std::map<std::size_t, int> faultHits_;
    int publicIpCalls_ = 0;
};

}  // namespace tools::sim

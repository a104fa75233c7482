#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tools::sim::testing {

class SimProcessError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Starts korvel-sim for an integration test with a scenario given as JSON, on free ports, and
// ends it with SIGTERM when the object goes. The sim's CA bundle, base URL and record are then at
// hand for the client under test:
//
//     tools::sim::testing::SimProcess sim(scenarioJson);
//     ::setenv("SSL_CERT_FILE", sim.caBundle().c_str(), 1);
//     ::setenv("KORVEL_BASE_URL", sim.baseUrl().c_str(), 1);
//     ... drive the client ...
//     auto lines = sim.waitForRecords([](const auto& r) { return SimProcess::ofKind(r, "rmc1").size() >= 2; });
//
// The sim ends by itself when the thread that started it ends (so a crashed test leaves nothing
// running); start it from the thread that outlives it, normally the test's main thread.
class SimProcess {
public:
    struct Options {
        std::chrono::milliseconds startTimeout{60000};
        // Folder for the sim's files; a new temporary one, removed afterwards, when empty.
        std::filesystem::path dir;
        std::string address = "127.0.0.1";
    };

    explicit SimProcess(const nlohmann::json& scenario);
    SimProcess(const nlohmann::json& scenario, Options options);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    const std::string& baseUrl() const { return baseUrl_; }
    const std::filesystem::path& caBundle() const { return caBundle_; }
    const std::filesystem::path& recordFile() const { return recordFile_; }
    pid_t pid() const { return pid_; }

    struct Endpoint {
        std::string address;
        int port = 0;
        std::string mode;
    };
    // Where a firewall of the scenario listens; throws for an unknown id.
    const Endpoint& firewall(const std::string& id) const;
    const std::map<std::string, Endpoint>& firewalls() const { return firewalls_; }

    // The environment a client needs to talk to this sim.
    std::vector<std::pair<std::string, std::string>> clientEnvironment() const;

    // Every record line written so far.
    std::vector<nlohmann::json> records() const;
    // From now on the public-IP echo answers this address (replaced whole, so that no call reads
    // half of it); empty: the scenario's answers again.
    void setPublicAddress(const std::string& address) const;
    // Reads the record until `done` holds for it or the time-out passes (then throws).
    std::vector<nlohmann::json> waitForRecords(const std::function<bool(const std::vector<nlohmann::json>&)>& done,
                                               std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

    // Sends SIGTERM and waits; returns the exit status (0 for a clean end). Idempotent.
    int stop();

    // Helpers for assertions on the record.
    static std::vector<nlohmann::json> ofKind(const std::vector<nlohmann::json>& records, const std::string& kind);

private:
    void start(const nlohmann::json& scenario, const Options& options);

    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    int stderrFd_ = -1;
    std::optional<int> exitStatus_;
    std::filesystem::path dir_;
    bool ownDir_ = false;
    std::string baseUrl_;
    std::filesystem::path caBundle_;
    std::filesystem::path recordFile_;
    std::map<std::string, Endpoint> firewalls_;
};

}  // namespace tools::sim::testing

#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/Recorder.hpp"
#include "sim/Scenario.hpp"
#include "sim/WebAgents.hpp"

namespace korvel::testing {
class TestPki;
}

namespace tools::sim {

// Every firewall of the scenario on its own address and port, served over TLS (OpenSSL) by one
// thread: non-blocking sockets and one poll over all listeners and connections, so that a
// thousand firewalls cost a thousand descriptors and nothing more.
class FirewallServer {
public:
    FirewallServer(const Scenario& scenario, Recorder& recorder, korvel::testing::TestPki& pki);
    ~FirewallServer();
    FirewallServer(const FirewallServer&) = delete;
    FirewallServer& operator=(const FirewallServer&) = delete;

    // Makes the certificates and binds every firewall; throws with the address that failed.
    void bind();
    const std::map<std::string, FirewallEndpoint>& endpoints() const { return endpoints_; }

    // Serves until stop(); returns after every connection and listener is closed.
    void run();
    // Safe from any thread and from a signal handler.
    void stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::map<std::string, FirewallEndpoint> endpoints_;
};

}  // namespace tools::sim

#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "sim/WebAgents.hpp"

namespace httplib {
class SSLServer;
}

namespace tools::sim {

// HTTPS in front of the web agents (cpp-httplib over OpenSSL), with a certificate made out for
// the address it listens on.
class WebServer {
public:
    // certificateFile and keyFile are PEM files; the key file should be readable by the owner only.
    WebServer(const std::filesystem::path& certificateFile, const std::filesystem::path& keyFile);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Binds address:port (0 for a free one) and returns the port.
    int bind(const std::string& address, int port);
    // Serves the agents until stop(); the agents must outlive the call.
    void run(WebAgents& agents);
    void stop();
    bool running() const;

private:
    std::unique_ptr<httplib::SSLServer> server_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace tools::sim

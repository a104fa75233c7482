#include "sim/WebServer.hpp"

#include <chrono>
#include <stdexcept>

#include <httplib.h>

namespace tools::sim {

WebServer::WebServer(const std::filesystem::path& certificateFile, const std::filesystem::path& keyFile)
    : server_(std::make_unique<httplib::SSLServer>(certificateFile.c_str(), keyFile.c_str())) {
    if (!server_->is_valid()) throw std::runtime_error("the web server cannot use its certificate or key");
    // An idle kept-alive connection holds up the end by this long.
    server_->set_keep_alive_timeout(1);
}

WebServer::~WebServer() = default;

int WebServer::bind(const std::string& address, int port) {
    const int bound = port == 0 ? server_->bind_to_any_port(address) : (server_->bind_to_port(address, port) ? port : -1);
    if (bound <= 0) throw std::runtime_error("the web server cannot listen on " + address + ":" + std::to_string(port));
    return bound;
}

void WebServer::run(WebAgents& agents) {
    auto handle = [this, &agents](const httplib::Request& req, httplib::Response& res, std::string body) {
        WebRequest request;
        request.method = req.method;
        request.path = req.path;
        const std::size_t q = req.target.find('?');
        if (q != std::string::npos) request.query = req.target.substr(q + 1);
        for (const auto& [k, v] : req.headers) request.headers.emplace_back(k, v);
        request.body = std::move(body);
        request.remoteAddress = req.remote_addr;

        const WebResponse response = agents.handle(request);
        if (response.delayMs > 0) {
            // A slow answer, cut short when the sim is asked to end.
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(response.delayMs), [this] { return stopping_; });
        }
        res.status = response.status;
        for (const auto& [k, v] : response.headers) res.set_header(k, v);
        res.set_content(response.body, response.contentType);
    };
    server_->Get(".*", [handle](const httplib::Request& req, httplib::Response& res) { handle(req, res, req.body); });
    // Posts read their body themselves: the library's own form reading refuses bodies over a few
    // kilobytes, and a crash report carries its whole log.
    server_->Post(".*", [handle](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& reader) {
        std::string body;
        reader([&](const char* data, std::size_t size) {
            body.append(data, size);
            return true;
        });
        handle(req, res, std::move(body));
    });
    server_->listen_after_bind();
}

bool WebServer::running() const { return server_->is_running(); }

void WebServer::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    server_->stop();
}

}  // namespace tools::sim

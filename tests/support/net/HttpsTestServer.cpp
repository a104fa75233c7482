/*
 * Serves fixed routes from a thread of its own, so that client code can be tested against real
 * connections. The constructor picks a TLS or plain server and installs the routes, start() binds
 * and spawns the thread, and stop() tells waiting and streaming handlers to end before it joins.
 * Handlers run on the library's threads, so stopping_, slowReleased_ and clientPorts_ are shared
 * under slowMutex_, and slowCv_ wakes handlers on a release or a stop.
 */
#include "support/net/HttpsTestServer.hpp"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

namespace korvel::testing {

HttpsTestServer::HttpsTestServer(Options options) : options_(std::move(options)) {
    if (options_.tls) {
        auto ssl = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
        if (!ssl->is_valid()) throw std::runtime_error("HTTPS test server: bad certificate or key");
        server_ = std::move(ssl);
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    installRoutes();
}

HttpsTestServer::~HttpsTestServer() { stop(); }

void HttpsTestServer::start() {
    // The port is known once this returns, before the thread starts, so url() is usable as soon as
    // start() is done.
    port_ = server_->bind_to_any_port(options_.address);
    if (port_ <= 0) throw std::runtime_error("HTTPS test server: cannot bind");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only reaches a server that runs; wait (bounded) until it does.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpsTestServer::stop() {
    {
        std::lock_guard lock(slowMutex_);
        // Set under the mutex so that a handler cannot test it, miss the notify and then sleep. It
        // stays true, so a later request to /slow would not wait.
        stopping_ = true;
    }
    slowCv_.notify_all();
    if (server_) server_->stop();
    // A second call finds nothing to join, so a test may call stop() before the destructor does.
    if (thread_.joinable()) thread_.join();
}

std::string HttpsTestServer::url(const std::string& path) const {
    return std::string(options_.tls ? "https://" : "http://") + options_.address + ":" + std::to_string(port_) + path;
}

int HttpsTestServer::connectionCount() {
    std::lock_guard lock(slowMutex_);
    // Connections are told apart by the client's port: three requests on one kept-alive connection
    // count as 1.
    return static_cast<int>(clientPorts_.size());
}

void HttpsTestServer::releaseSlow() {
    {
        std::lock_guard lock(slowMutex_);
        ++slowReleased_;
    }
    slowCv_.notify_all();
}

void HttpsTestServer::installRoutes() {
    auto& s = *server_;
    // One request per connection unless asked: a kept-alive connection holds stop() for up to its
    // idle time, which is kept short for that reason.
    if (options_.keepAlive) {
        s.set_keep_alive_timeout(1);
    } else {
        s.set_keep_alive_max_count(1);
    }
    s.set_logger([this](const httplib::Request& req, const httplib::Response&) {
        ++requests_;
        std::lock_guard lock(slowMutex_);
        clientPorts_.insert(req.remote_port);
    });
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.method + " " + req.target + "\n" + req.get_header_value("Content-Type") + "\n" + req.body,
                        "text/plain");
    };
    s.Get("/echo", echo);
    s.Post("/echo", echo);
    s.Get("/cookie/set", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Set-Cookie", "sid=" + req.get_param_value("v") + "; Path=/");
        res.set_content("set", "text/plain");
    });
    s.Get("/cookie/get", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Cookie"), "text/plain");
    });
    auto redirect = [](const httplib::Request& req, httplib::Response& res) {
        int code = req.has_param("code") ? std::stoi(req.get_param_value("code")) : 302;
        res.status = code;
        res.set_header("Location", req.get_param_value("to"));
    };
    s.Get("/redirect", redirect);
    s.Post("/redirect", redirect);
    s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        res.set_content("status " + std::string(req.matches[1]), "text/plain");
    });
    s.Get("/header", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value(req.get_param_value("name").c_str()), "text/plain");
    });
    s.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
        std::string body;
        // Each byte value once, zero included, so a client that cuts the body at a zero byte is
        // caught.
        for (int i = 0; i < 256; ++i) body.push_back(static_cast<char>(i));
        res.set_content(body, "application/octet-stream");
    });
    s.Get("/large", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(200000, 'x'), "application/octet-stream");
    });
    auto slow = [this](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(slowMutex_);
        // The mutex is held from here until the wait begins: a test that sees slowWaiting() at 1
        // and then calls releaseSlow() cannot raise the counter before the ticket is read.
        ++slowWaiting_;
        // Two requests waiting with ticket 0 are both freed when one release makes slowReleased_
        // 1; a request that comes later takes ticket 1 and waits for the next release.
        const int ticket = slowReleased_;
        // Bounded, so that a forgotten release cannot hang the suite.
        slowCv_.wait_for(lock, std::chrono::seconds(30), [&] { return stopping_ || slowReleased_ > ticket; });
        --slowWaiting_;
        res.set_content("slow", "text/plain");
    };
    s.Get("/slow", slow);
    s.Post("/slow", slow);
    // Both stop at the server's stop or when the client has gone (the write fails).
    s.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [this](std::size_t, httplib::DataSink& sink) {
            static const std::string block(16384, 'e');
            {
                std::lock_guard lock(slowMutex_);
                // Returning false makes the library drop the response, which frees the handler's
                // thread for the join.
                if (stopping_) return false;
            }
            return sink.write(block.data(), block.size());
        });
    });
    s.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [this](std::size_t, httplib::DataSink& sink) {
            {
                std::unique_lock lock(slowMutex_);
                // The wait is both the 10 ms pause between bytes and the stop check: it returns
                // true as soon as stopping_ is seen set, and false on timeout, after which one
                // byte goes out.
                if (slowCv_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stopping_; })) return false;
            }
            return sink.write("d", 1);
        });
    });
}

}  // namespace korvel::testing

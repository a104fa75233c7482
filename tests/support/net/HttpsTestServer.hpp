#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace korvel::testing {

// An HTTP(S) server on loopback for tests, over the HTTP server library with OpenSSL. Routes:
//   /echo            "<METHOD> <target>\n<Content-Type>\n<body>"
//   /cookie/set?v=X  sets the cookie sid=X;  /cookie/get answers the Cookie header it received
//   /redirect?to=URL&code=N   answers N (302 by default) with Location URL
//   /status/N        answers status N with the body "status N"
//   /header?name=H   answers the value of request header H
//   /bytes           256 bytes 0..255 (application/octet-stream)
//   /large           200000 bytes of 'x' with a Content-Length
//   /slow            answers "slow" only after releaseSlow() (or when the server stops)
//   /endless         200, no length: blocks of 16 KB of 'e' without end (until the client goes)
//   /drip            200, no length: one byte 'd' about every 10 ms without end
// Add routes through server() before start().
class HttpsTestServer {
public:
    struct Options {
        bool tls = true;
        std::filesystem::path certFile;
        std::filesystem::path keyFile;
        std::string address = "127.0.0.1";
        // Keeps connections open for further requests (a client that reuses them is seen).
        bool keepAlive = false;
    };

    explicit HttpsTestServer(Options options);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    httplib::Server& server() { return *server_; }
    // Binds a free port and starts serving on a thread.
    void start();
    void stop();

    int port() const { return port_; }
    // "https://127.0.0.1:PORT" + path
    std::string url(const std::string& path) const;

    void releaseSlow();
    int slowWaiting() const { return slowWaiting_.load(); }
    int requestCount() const { return requests_.load(); }
    // Connections that carried the requests answered so far (one per request unless kept alive).
    int connectionCount();

private:
    void installRoutes();

    Options options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex slowMutex_;
    std::condition_variable slowCv_;
    int slowReleased_ = 0;
    bool stopping_ = false;
    std::atomic<int> slowWaiting_{0};
    std::atomic<int> requests_{0};
    std::set<int> clientPorts_;
};

}  // namespace korvel::testing

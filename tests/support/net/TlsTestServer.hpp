#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace korvel::testing {

// A TLS server on a loopback address (127.0.0.1 or another 127.0.0.x) for tests and benches,
// run by one thread that polls every connection. Port 0 picks a free port.
class TlsTestServer {
public:
    enum class Mode {
        Echo,                 // sends back what it receives
        Hold,                 // completes the handshake, then sends only what sendToClients() gives
        NoHandshake,          // accepts the TCP connection and never answers
        CloseAfterHandshake,  // ends the stream right after the handshake
        ReplyThenClose,       // sends `reply` after the handshake, then ends the stream
        AbortAfterHandshake,  // resets the TCP connection right after the handshake
    };
    // The TLS versions the server accepts.
    enum class Versions { Tls12AndTls13, Tls12Only, Tls13Only };
    struct Options {
        std::string address = "127.0.0.1";
        int port = 0;
        Mode mode = Mode::Echo;
        Versions versions = Versions::Tls12AndTls13;
        std::string certPem;
        std::string keyPem;
        // Certificates sent after the server's own (its issuers), in PEM; none when empty.
        std::string chainPem;
        std::string reply;
    };

    explicit TlsTestServer(Options options);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    const std::string& address() const { return options_.address; }
    int port() const { return port_; }

    // Each call becomes its own TLS record(s), written to every client whose handshake is done.
    void sendToClients(const std::string& bytes);
    // Ends every client's stream in order (close_notify, then close).
    void closeClients();

    int connectionsAccepted() const { return accepted_.load(); }
    int handshakesCompleted() const { return handshakes_.load(); }
    int clientsOpen() const { return open_.load(); }
    // How many sendToClients() calls were written to every client then connected: a test that
    // must know the bytes are on their way (on loopback, already at the client) waits for it.
    int sendsWritten() const { return sendsWritten_.load(); }
    // Bytes received from all clients so far (Hold mode keeps them).
    std::string received() const;
    // The version of the latest completed handshake ("TLSv1.2", "TLSv1.3"), empty before one.
    std::string lastVersion() const;

private:
    struct Impl;
    void run();

    Options options_;
    int port_ = 0;
    std::unique_ptr<Impl> impl_;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::atomic<int> handshakes_{0};
    std::atomic<int> open_{0};
    std::atomic<int> sendsWritten_{0};
    std::thread thread_;
};

}  // namespace korvel::testing

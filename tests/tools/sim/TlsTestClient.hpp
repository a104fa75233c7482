#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tools::sim::testing {

// A plain OpenSSL client for driving the sim's firewalls byte by byte. It verifies the server
// against the sim's CA and the address it connected to (an iPAddress name).
class TlsTestClient {
public:
    TlsTestClient(const std::string& caFile, const std::string& address, int port);
    ~TlsTestClient();
    TlsTestClient(const TlsTestClient&) = delete;
    TlsTestClient& operator=(const TlsTestClient&) = delete;

    // True once the handshake is done; verifyResult() tells why a certificate was refused
    // (an X509_V_ERR_ code, X509_V_OK when it was not).
    bool handshake(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    long verifyResult() const;

    // One TLS record per call.
    void write(const std::vector<std::uint8_t>& bytes);

    enum class End { None, CloseNotify, Eof, Error };
    struct ReadResult {
        std::vector<std::uint8_t> bytes;
        int reads = 0;  // separate arrivals it took
        End end = End::None;
    };
    // Reads until `count` bytes have come, the connection ends, or the time-out passes.
    ReadResult read(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Whatever is readable right now, without waiting.
    ReadResult readNow();

private:
    struct Tls;
    int fd_ = -1;
    std::unique_ptr<Tls> tls_;
};

}  // namespace tools::sim::testing

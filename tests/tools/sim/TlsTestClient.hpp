#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

namespace tools::sim::testing {

// A plain Mbed TLS client for driving the sim's firewalls byte by byte. It verifies the server
// against the sim's CA and the address it connected to.
class TlsTestClient {
public:
    TlsTestClient(const std::string& caFile, const std::string& address, int port);
    ~TlsTestClient();
    TlsTestClient(const TlsTestClient&) = delete;
    TlsTestClient& operator=(const TlsTestClient&) = delete;

    // 0 on success, else the Mbed TLS error; verifyFlags() tells why a certificate was refused.
    int handshake(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    std::uint32_t verifyFlags() const;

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
    mbedtls_net_context net_;
    mbedtls_ssl_context ssl_;
    mbedtls_ssl_config conf_;
    mbedtls_x509_crt ca_;
    mbedtls_entropy_context entropy_;
    mbedtls_ctr_drbg_context drbg_;
};

}  // namespace tools::sim::testing

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <mbedtls/ssl.h>

#include "platform/net/Socket.hpp"

namespace platform::net {

class TrustStore;

// A TLS client over the non-blocking Socket. The handshake runs step by step in the polls and is
// bounded by the connect time-out. The server's chain is verified against the trusted roots
// (TrustStore) for the host given to connect(); an IP address matches an iPAddress name of the
// certificate, or a dNSName or CN equal to its dotted text. A chain or name that does not verify,
// or no certificate at all, raises "ioError" "Invalid certificate"; other handshake failures raise
// "ioError" with the TLS layer's text. Verification cannot be switched off.
class SecureSocket : public Socket {
public:
    static inline const std::string STATUS_UNKNOWN = "unknown";
    static inline const std::string STATUS_TRUSTED = "trusted";
    static inline const std::string STATUS_INVALID = "invalid";

    SecureSocket();
    ~SecureSocket() override;

    static bool isSupported() { return true; }

    // "unknown" from connect() on, then "trusted" or "invalid" once the handshake has ended.
    const std::string& serverCertificateStatus() const { return certificateStatus_; }
    // The DER form of the certificate the server presented, once it was trusted.
    const std::optional<std::vector<std::uint8_t>>& serverCertificate() const { return serverCertificate_; }

    std::string className() const override { return "SecureSocket"; }

protected:
    void beginTransport() override;
    StepResult handshakeStep() override;
    IoResult receive(std::uint8_t* buffer, std::size_t size) override;
    IoResult send(const std::uint8_t* data, std::size_t size) override;
    void endTransport(bool orderly) override;

private:
    static int bioSend(void* ctx, const unsigned char* buf, std::size_t len);
    static int bioRecv(void* ctx, unsigned char* buf, std::size_t len);
    void freeSsl();

    std::shared_ptr<TrustStore> store_;
    mbedtls_ssl_context ssl_;
    bool sslActive_ = false;
    bool handshakeComplete_ = false;
    // A record that the TLS layer has begun to send must be retried with the same length.
    std::size_t pendingWrite_ = 0;
    int fdHandle_ = -1;
    std::string certificateStatus_ = STATUS_UNKNOWN;
    std::optional<std::vector<std::uint8_t>> serverCertificate_;
};

}  // namespace platform::net

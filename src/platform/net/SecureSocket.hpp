#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/CertificateStatus.hpp"
#include "platform/net/Socket.hpp"

namespace platform::net {

class TrustStore;

// A TLS client (TLS 1.2 or 1.3) over the non-blocking Socket. The handshake runs on the TLS
// threads of TlsHandshaker, so that its key exchange and certificate checks never hold the frame
// loop; the polls start it and take its outcome, and it is bounded by the connect time-out. The
// server's chain is verified against the trusted roots (TrustStore) for the host given to
// connect(): an IP address must be an iPAddress name of the certificate, a host name a dNSName
// (or the CN of a certificate without any subjectAltName). A chain or name that does not verify,
// or no certificate at all, raises "ioError" "Invalid certificate"; other handshake failures
// raise "ioError" with the TLS layer's text. Verification cannot be switched off.
class SecureSocket : public Socket {
public:
    SecureSocket();
    ~SecureSocket() override;

    static bool isSupported() { return true; }

    // Unknown from connect() on, then Trusted or Invalid once the handshake has ended.
    CertificateStatus serverCertificateStatus() const { return certificateStatus_; }
    // The DER form of the certificate the server presented, once it was trusted.
    const std::optional<std::vector<std::uint8_t>>& serverCertificate() const;

    std::string className() const override { return "SecureSocket"; }

protected:
    // Run on a TLS thread when the handshake of the next connect ends, whatever the end; cheap,
    // touching atomics only (a pacer counts handshakes in flight with it).
    void setHandshakeEndHook(std::function<void()> hook);

    bool connectsItself() const override { return true; }
    bool beginTransport(const void* address, unsigned length) override;
    StepResult handshakeStep() override;
    IoResult receive(std::uint8_t* buffer, std::size_t size) override;
    IoResult send(const std::uint8_t* data, std::size_t size) override;
    void endTransport(bool orderly) override;

private:
    // The TLS layer's state for one connection; its types stay out of this header.
    struct Tls;
    // keepCertificate: the trusted certificate stays readable once the connection is gone.
    void endTls(bool notifyPeer, bool keepCertificate = true);
    StepResult startHandshake(const void* address, unsigned length);
    StepResult finishHandshake();

    std::shared_ptr<TrustStore> store_;
    std::shared_ptr<Tls> tls_;
    CertificateStatus certificateStatus_ = CertificateStatus::Unknown;
    // Encoded when first asked for or as the connection ends: while it is open the TLS state
    // holds the certificate anyway, and thousands of idle connections need no copy of it.
    mutable std::optional<std::vector<std::uint8_t>> serverCertificate_;
    void takeServerCertificate() const;
    std::function<void()> handshakeEndHook_;
};

}  // namespace platform::net

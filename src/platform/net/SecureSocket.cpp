#include "platform/net/SecureSocket.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include "platform/net/OpenSsl.hpp"
#include "platform/net/TrustStore.hpp"
#include "platform/runtime/Diagnostics.hpp"

namespace platform::net {

namespace {

bool isAddress(const std::string& host) {
    unsigned char buf[16];
    return ::inet_pton(AF_INET, host.c_str(), buf) == 1 || ::inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

// Stale errors of other users of the library on this thread (libcurl runs on it too) would be
// taken for this connection's; errno likewise.
void clearErrors() {
    ERR_clear_error();
    errno = 0;
}

constexpr std::size_t MAX_RECORD = 16384;

}  // namespace

struct SecureSocket::Tls {
    openssl::SslPtr ssl;
    bool handshakeComplete = false;
    // After a fatal error the connection may not be shut down in order.
    bool failed = false;
};

SecureSocket::SecureSocket() = default;

SecureSocket::~SecureSocket() {
    // The base closes the descriptor; the TLS state goes first, while the descriptor still exists.
    endTls(true);
}

void SecureSocket::endTls(bool notifyPeer) {
    if (tls_ && tls_->ssl && notifyPeer && tls_->handshakeComplete && !tls_->failed) {
        clearErrors();
        // Sends close_notify when the socket takes it; the answer is not awaited.
        SSL_shutdown(tls_->ssl.get());
        ERR_clear_error();
    }
    tls_.reset();
    store_.reset();
}

void SecureSocket::beginTransport() {
    endTls(false);
    certificateStatus_ = STATUS_UNKNOWN;
    serverCertificate_.reset();
    store_ = TrustStore::current();
    tls_ = std::make_unique<Tls>();
}

Socket::StepResult SecureSocket::handshakeStep() {
    if (!tls_) tls_ = std::make_unique<Tls>();
    if (!tls_->ssl) {
        if (!store_) store_ = TrustStore::current();
        clearErrors();
        tls_->ssl.reset(SSL_new(openssl::TrustStoreAccess::clientContext(*store_)));
        BIO* bio = tls_->ssl ? openssl::newSocketBio(fd()) : nullptr;
        bool ready = bio != nullptr;
        if (ready) {
            SSL* ssl = tls_->ssl.get();
            SSL_set_bio(ssl, bio, bio);
            SSL_set_connect_state(ssl);
            if (isAddress(host())) {
                ready = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host().c_str()) == 1;
            } else {
                SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
                // The server name goes out for host names only; an address is never sent as one.
                ready = SSL_set1_host(ssl, host().c_str()) == 1 && SSL_set_tlsext_host_name(ssl, host().c_str()) == 1;
            }
        }
        if (!ready) {
            tls_->failed = true;
            certificateStatus_ = STATUS_INVALID;
            return {Step::Failed, openssl::errorText("TLS set-up failed")};
        }
    }
    SSL* ssl = tls_->ssl.get();
    clearErrors();
    const int rc = SSL_do_handshake(ssl);
    if (rc != 1) {
        const int error = SSL_get_error(ssl, rc);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) return {Step::WouldBlock, {}};
        tls_->failed = true;
        certificateStatus_ = STATUS_INVALID;
        const long verified = SSL_get_verify_result(ssl);
        if (verified != X509_V_OK) {
            ERR_clear_error();
            runtime::diagnosticDebug("certificate of " + host() + " refused: " +
                                     X509_verify_cert_error_string(verified));
            return {Step::Failed, TEXT_INVALID_CERTIFICATE};
        }
        const std::string text = openssl::errorText("TLS handshake failed");
        runtime::diagnosticDebug("TLS handshake with " + host() + " failed: " + text);
        return {Step::Failed, text};
    }
    tls_->handshakeComplete = true;
    X509* peer = SSL_get0_peer_certificate(ssl);
    const long verified = SSL_get_verify_result(ssl);
    unsigned char* der = nullptr;
    const int length = peer && verified == X509_V_OK ? i2d_X509(peer, &der) : -1;
    if (length <= 0) {
        certificateStatus_ = STATUS_INVALID;
        runtime::diagnosticDebug("certificate of " + host() + " refused: " +
                                 (peer ? X509_verify_cert_error_string(verified) : "none presented"));
        return {Step::Failed, TEXT_INVALID_CERTIFICATE};
    }
    serverCertificate_ = std::vector<std::uint8_t>(der, der + length);
    OPENSSL_free(der);
    certificateStatus_ = STATUS_TRUSTED;
    return {};
}

Socket::IoResult SecureSocket::receive(std::uint8_t* buffer, std::size_t size) {
    if (!tls_ || !tls_->handshakeComplete || tls_->failed) return {Io::WouldBlock, 0, {}};
    SSL* ssl = tls_->ssl.get();
    clearErrors();
    std::size_t count = 0;
    if (SSL_read_ex(ssl, buffer, size, &count) == 1) return {Io::Data, count, {}};
    switch (SSL_get_error(ssl, 0)) {
        case SSL_ERROR_WANT_READ:
        case SSL_ERROR_WANT_WRITE:
            return {Io::WouldBlock, 0, {}};
        case SSL_ERROR_ZERO_RETURN:
            return {Io::End, 0, {}};
        default:
            tls_->failed = true;
            return {Io::Broken, 0, openssl::errorText("connection ended")};
    }
}

Socket::IoResult SecureSocket::send(const std::uint8_t* data, std::size_t size) {
    if (!tls_ || !tls_->handshakeComplete || tls_->failed) return {Io::WouldBlock, 0, {}};
    SSL* ssl = tls_->ssl.get();
    clearErrors();
    std::size_t written = 0;
    // A write that would block is retried from the same buffer with at least the same length,
    // which the buffer guarantees: it only drops bytes that were sent.
    if (SSL_write_ex(ssl, data, std::min(size, MAX_RECORD), &written) == 1) return {Io::Data, written, {}};
    switch (SSL_get_error(ssl, 0)) {
        case SSL_ERROR_WANT_READ:
        case SSL_ERROR_WANT_WRITE:
            return {Io::WouldBlock, 0, {}};
        default:
            tls_->failed = true;
            return {Io::Broken, 0, openssl::errorText("connection ended")};
    }
}

void SecureSocket::endTransport(bool orderly) {
    (void)orderly;
    endTls(true);
}

}  // namespace platform::net

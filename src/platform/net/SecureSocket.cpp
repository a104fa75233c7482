#include "platform/net/SecureSocket.hpp"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include <mbedtls/error.h>
#include <mbedtls/net_sockets.h>

#include "platform/net/TrustStore.hpp"
#include "platform/runtime/Diagnostics.hpp"

namespace platform::net {

namespace {

std::string tlsText(int code) {
    char buffer[200];
    mbedtls_strerror(code, buffer, sizeof buffer);
    return buffer;
}

bool isAddress(const std::string& host) {
    unsigned char buf[16];
    return ::inet_pton(AF_INET, host.c_str(), buf) == 1 || ::inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

constexpr std::size_t MAX_RECORD = 16384;
}  // namespace

SecureSocket::SecureSocket() { mbedtls_ssl_init(&ssl_); }

SecureSocket::~SecureSocket() {
    // The base closes the descriptor; the TLS state goes here, before the members it uses.
    freeSsl();
}

void SecureSocket::freeSsl() {
    if (sslActive_) {
        mbedtls_ssl_free(&ssl_);
        mbedtls_ssl_init(&ssl_);
    }
    sslActive_ = false;
    handshakeComplete_ = false;
    pendingWrite_ = 0;
    store_.reset();
}

void SecureSocket::beginTransport() {
    freeSsl();
    certificateStatus_ = STATUS_UNKNOWN;
    serverCertificate_.reset();
    store_ = TrustStore::current();
}

int SecureSocket::bioSend(void* ctx, const unsigned char* buf, std::size_t len) {
    int fd = *static_cast<int*>(ctx);
    ssize_t n = ::send(fd, buf, len, MSG_NOSIGNAL);
    if (n >= 0) return static_cast<int>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return MBEDTLS_ERR_SSL_WANT_WRITE;
    if (errno == EPIPE || errno == ECONNRESET) return MBEDTLS_ERR_NET_CONN_RESET;
    return MBEDTLS_ERR_NET_SEND_FAILED;
}

int SecureSocket::bioRecv(void* ctx, unsigned char* buf, std::size_t len) {
    int fd = *static_cast<int*>(ctx);
    ssize_t n = ::recv(fd, buf, len, 0);
    if (n >= 0) return static_cast<int>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return MBEDTLS_ERR_SSL_WANT_READ;
    if (errno == EPIPE || errno == ECONNRESET) return MBEDTLS_ERR_NET_CONN_RESET;
    return MBEDTLS_ERR_NET_RECV_FAILED;
}

Socket::StepResult SecureSocket::handshakeStep() {
    if (!sslActive_) {
        if (!store_) store_ = TrustStore::current();
        int rc = mbedtls_ssl_setup(&ssl_, store_->config());
        sslActive_ = true;
        if (rc == 0 && !isAddress(host())) rc = mbedtls_ssl_set_hostname(&ssl_, host().c_str());
        if (rc != 0) {
            certificateStatus_ = STATUS_INVALID;
            return {Step::Failed, tlsText(rc)};
        }
        fdHandle_ = fd();
        mbedtls_ssl_set_bio(&ssl_, &fdHandle_, bioSend, bioRecv, nullptr);
    }
    int rc = mbedtls_ssl_handshake(&ssl_);
    if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) return {Step::WouldBlock, {}};
    if (rc != 0) {
        certificateStatus_ = STATUS_INVALID;
        runtime::diagnosticDebug("TLS handshake with " + host() + " failed: " + tlsText(rc));
        return {Step::Failed, tlsText(rc)};
    }
    handshakeComplete_ = true;
    const mbedtls_x509_crt* peer = mbedtls_ssl_get_peer_cert(&ssl_);
    // The library's own name check only knows host names; the name is matched here for both.
    std::uint32_t flags = mbedtls_ssl_get_verify_result(&ssl_) & ~static_cast<std::uint32_t>(MBEDTLS_X509_BADCERT_CN_MISMATCH);
    if (!peer || flags != 0 || !certificateMatchesHost(*peer, host())) {
        certificateStatus_ = STATUS_INVALID;
        if (peer && flags != 0) {
            char info[512];
            mbedtls_x509_crt_verify_info(info, sizeof info, "", flags);
            runtime::diagnosticDebug("certificate of " + host() + " refused: " + info);
        } else {
            runtime::diagnosticDebug("certificate of " + host() +
                                     " refused: " + (peer ? "name does not match" : "none presented"));
        }
        mbedtls_ssl_send_alert_message(&ssl_, MBEDTLS_SSL_ALERT_LEVEL_FATAL, MBEDTLS_SSL_ALERT_MSG_BAD_CERT);
        return {Step::Failed, TEXT_INVALID_CERTIFICATE};
    }
    certificateStatus_ = STATUS_TRUSTED;
    serverCertificate_ = std::vector<std::uint8_t>(peer->raw.p, peer->raw.p + peer->raw.len);
    return {};
}

Socket::IoResult SecureSocket::receive(std::uint8_t* buffer, std::size_t size) {
    if (!handshakeComplete_) return {Io::WouldBlock, 0, {}};
    int rc = mbedtls_ssl_read(&ssl_, buffer, size);
    if (rc > 0) return {Io::Data, static_cast<std::size_t>(rc), {}};
    if (rc == 0 || rc == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY) return {Io::End, 0, {}};
    if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) return {Io::WouldBlock, 0, {}};
    return {Io::Broken, 0, tlsText(rc)};
}

Socket::IoResult SecureSocket::send(const std::uint8_t* data, std::size_t size) {
    if (!handshakeComplete_) return {Io::WouldBlock, 0, {}};
    std::size_t length = pendingWrite_ ? pendingWrite_ : std::min(size, MAX_RECORD);
    int rc = mbedtls_ssl_write(&ssl_, data, length);
    if (rc >= 0) {
        pendingWrite_ = 0;
        return {Io::Data, static_cast<std::size_t>(rc), {}};
    }
    if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) {
        pendingWrite_ = length;
        return {Io::WouldBlock, 0, {}};
    }
    return {Io::Broken, 0, tlsText(rc)};
}

void SecureSocket::endTransport(bool orderly) {
    (void)orderly;
    if (sslActive_ && handshakeComplete_) mbedtls_ssl_close_notify(&ssl_);
    freeSsl();
}

}  // namespace platform::net

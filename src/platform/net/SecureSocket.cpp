#include "platform/net/SecureSocket.hpp"

#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include "platform/net/OpenSsl.hpp"
#include "platform/net/TlsHandshaker.hpp"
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

// The certificates the server sent besides its own served the verification only, which took
// its issuers from the roots (or holds what it used from the sent ones itself). The session
// keeps the chain for as long as the connection lasts, each certificate a few kilobytes
// decoded: an idle connection sheds them. Its own certificate stays, first in the chain.
void dropSentIssuers(SSL* ssl) {
    STACK_OF(X509)* chain = SSL_get_peer_cert_chain(ssl);
    if (!chain || sk_X509_num(chain) < 2 || sk_X509_value(chain, 0) != SSL_get0_peer_certificate(ssl)) return;
    while (sk_X509_num(chain) > 1) X509_free(sk_X509_pop(chain));
}

}  // namespace

struct SecureSocket::Tls {
    openssl::SslPtr ssl;
    // The socket's descriptor, which this state owns from the connect on: it is closed when the
    // last holder lets go (on a TLS thread when a handshake was still running or the connection
    // was ended there), so a number is never reused while a TLS thread may still use it.
    int fd = -1;
    bool handshakeComplete = false;
    // After a fatal error the connection may not be shut down in order.
    bool failed = false;
    // The set-up of the handshake failed at the connect; the next poll reports it.
    std::optional<std::string> setUpFailure;
    // The handshake running on a TLS thread; the SSL is its thread's until it has ended.
    std::shared_ptr<TlsHandshaker::Job> job;
    // The TLS loop that ran the handshake: the connection ends there too.
    int loop = -1;
    // The roots and context the SSL is made from, on the TLS thread, while the socket may be
    // gone already.
    std::shared_ptr<TrustStore> store;

    ~Tls() {
        ssl.reset();
        if (fd >= 0) ::close(fd);
    }
};

SecureSocket::SecureSocket() = default;

SecureSocket::~SecureSocket() {
    // The TLS state owns the descriptor: it goes with it, and the base must not close it again.
    if (tls_) {
        abandonDescriptor();
        endTls(true, false);
    }
    store_.reset();
}

const std::optional<std::vector<std::uint8_t>>& SecureSocket::serverCertificate() const {
    takeServerCertificate();
    return serverCertificate_;
}

void SecureSocket::takeServerCertificate() const {
    if (serverCertificate_ || certificateStatus_ != CertificateStatus::Trusted || !tls_ || tls_->job || !tls_->ssl)
        return;
    X509* peer = SSL_get0_peer_certificate(tls_->ssl.get());
    unsigned char* der = nullptr;
    const int length = peer ? i2d_X509(peer, &der) : -1;
    if (length > 0) serverCertificate_ = std::vector<std::uint8_t>(der, der + length);
    OPENSSL_free(der);
}

void SecureSocket::endTls(bool notifyPeer, bool keepCertificate) {
    store_.reset();
    if (!tls_) return;
    if (keepCertificate) takeServerCertificate();
    if (tls_->job) {
        // Still on a TLS thread: that thread lets go of the SSL and closes the descriptor;
        // nothing here may touch either.
        TlsHandshaker::instance().cancel(tls_->job);
        tls_->job.reset();
        tls_.reset();
        return;
    }
    const bool notify = notifyPeer && tls_->ssl && tls_->handshakeComplete && !tls_->failed;
    // Ending the connection (close_notify, freeing the SSL and its chain, closing the
    // descriptor) runs on a TLS thread.
    const int loop = tls_->loop;
    TlsHandshaker::instance().run(
        [tls = std::move(tls_), notify]() mutable {
            if (notify) {
                clearErrors();
                // Sends close_notify when the socket takes it; the answer is not awaited.
                SSL_shutdown(tls->ssl.get());
                ERR_clear_error();
            }
            tls.reset();
        },
        loop);
}

bool SecureSocket::beginTransport(const void* address, unsigned length) {
    endTls(false, false);
    certificateStatus_ = CertificateStatus::Unknown;
    serverCertificate_.reset();
    store_ = TrustStore::current();
    tls_ = std::make_shared<Tls>();
    tls_->fd = fd();
    // The handshake starts now: its thread makes the TCP connect and waits for it itself, so no
    // poll of the socket stands between the connect and the first TLS flight.
    const StepResult started = startHandshake(address, length);
    if (started.step == Step::Failed) tls_->setUpFailure = started.text;
    return true;
}

void SecureSocket::setHandshakeEndHook(std::function<void()> hook) { handshakeEndHook_ = std::move(hook); }

Socket::StepResult SecureSocket::handshakeStep() {
    if (!tls_) return {Step::Failed, TEXT_CONNECTION_FAILED};
    if (tls_->setUpFailure) return {Step::Failed, *tls_->setUpFailure};
    // Every connect starts its handshake at once; without one there is nothing to wait for.
    if (!tls_->job) return {Step::Failed, TEXT_CONNECTION_FAILED};
    if (tls_->job->state.load(std::memory_order_acquire) == TlsHandshaker::State::Running)
        return {Step::WouldBlock, {}};
    return finishHandshake();
}

Socket::StepResult SecureSocket::startHandshake(const void* address, unsigned length) {
    if (!store_) store_ = TrustStore::current();
    tls_->store = store_;
    auto job = std::make_shared<TlsHandshaker::Job>();
    // Making the SSL (some kilobytes of the library's state, the verify parameters) is the TLS
    // thread's work: a list connects a hundred and more sockets in one frame.
    job->prepare = [tls = tls_.get(), host = host()](TlsHandshaker::Job& self) -> std::string {
        tls->ssl.reset(SSL_new(openssl::TrustStoreAccess::clientContext(*tls->store)));
        BIO* bio = tls->ssl ? openssl::newSocketBio(tls->fd) : nullptr;
        bool ready = bio != nullptr;
        if (ready) {
            SSL* ssl = tls->ssl.get();
            SSL_set_bio(ssl, bio, bio);
            SSL_set_connect_state(ssl);
            ready = openssl::expectPeerName(SSL_get0_param(ssl), host);
            // The server name goes out for host names only; an address is never sent as one.
            if (ready && !isAddress(host)) ready = SSL_set_tlsext_host_name(ssl, host.c_str()) == 1;
        }
        if (!ready) return openssl::errorText("TLS set-up failed");
        self.ssl = tls->ssl.get();
        return {};
    };
    job->owner = tls_;
    job->fd = tls_->fd;
    job->awaitConnect = true;
    if (address && length > 0 && length <= job->peer.size()) {
        std::memcpy(job->peer.data(), address, length);
        job->peerLength = length;
    }
    job->onEnd = handshakeEndHook_;
    job->deadlineMs = TlsHandshaker::nowMs() + timeout();
    tls_->job = job;
    TlsHandshaker::instance().submit(job);
    tls_->loop = job->loop;
    return {Step::WouldBlock, {}};
}

Socket::StepResult SecureSocket::finishHandshake() {
    const auto job = std::move(tls_->job);
    SSL* ssl = tls_->ssl.get();
    if (job->state.load(std::memory_order_acquire) == TlsHandshaker::State::Failed) {
        tls_->failed = true;
        if (job->connectFailed) {
            runtime::diagnosticDebug("connection to " + host() + " failed");
            return {Step::Failed, TEXT_CONNECTION_FAILED};
        }
        certificateStatus_ = CertificateStatus::Invalid;
        if (job->verifyResult != X509_V_OK) {
            runtime::diagnosticDebug("certificate of " + host() +
                                     " refused: " + X509_verify_cert_error_string(job->verifyResult));
            return {Step::Failed, TEXT_INVALID_CERTIFICATE};
        }
        runtime::diagnosticDebug("TLS handshake with " + host() + " failed: " + job->failureText);
        return {Step::Failed, job->failureText};
    }
    tls_->handshakeComplete = true;
    X509* peer = SSL_get0_peer_certificate(ssl);
    const long verified = job->verifyResult;
    // Its length only: the encoding itself is made when someone asks for it.
    const int length = peer && verified == X509_V_OK ? i2d_X509(peer, nullptr) : -1;
    if (length <= 0) {
        certificateStatus_ = CertificateStatus::Invalid;
        runtime::diagnosticDebug("certificate of " + host() +
                                 " refused: " + (peer ? X509_verify_cert_error_string(verified) : "none presented"));
        return {Step::Failed, TEXT_INVALID_CERTIFICATE};
    }
    certificateStatus_ = CertificateStatus::Trusted;
    dropSentIssuers(ssl);
    return {};
}

Socket::IoResult SecureSocket::receive(std::uint8_t* buffer, std::size_t size) {
    if (!tls_ || tls_->job || !tls_->handshakeComplete || tls_->failed) return {Io::WouldBlock, 0, {}};
    SSL* ssl = tls_->ssl.get();
    clearErrors();
    std::size_t count = 0;
    if (SSL_read_ex(ssl, buffer, size, &count) == 1) return {Io::Data, count, {}};
    switch (SSL_get_error(ssl, 0)) {
        case SSL_ERROR_WANT_READ:
        case SSL_ERROR_WANT_WRITE: return {Io::WouldBlock, 0, {}};
        case SSL_ERROR_ZERO_RETURN: return {Io::End, 0, {}};
        default: tls_->failed = true; return {Io::Broken, 0, openssl::errorText("connection ended")};
    }
}

Socket::IoResult SecureSocket::send(const std::uint8_t* data, std::size_t size) {
    if (!tls_ || tls_->job || !tls_->handshakeComplete || tls_->failed) return {Io::WouldBlock, 0, {}};
    SSL* ssl = tls_->ssl.get();
    clearErrors();
    std::size_t written = 0;
    // A write that would block is retried from the same buffer with at least the same length,
    // which the buffer guarantees: it only drops bytes that were sent.
    if (SSL_write_ex(ssl, data, std::min(size, MAX_RECORD), &written) == 1) return {Io::Data, written, {}};
    switch (SSL_get_error(ssl, 0)) {
        case SSL_ERROR_WANT_READ:
        case SSL_ERROR_WANT_WRITE: return {Io::WouldBlock, 0, {}};
        default: tls_->failed = true; return {Io::Broken, 0, openssl::errorText("connection ended")};
    }
}

void SecureSocket::endTransport(bool orderly) {
    (void)orderly;
    endTls(true);
}

}  // namespace platform::net

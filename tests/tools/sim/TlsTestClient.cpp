/*
 * Drives one TLS connection over a non-blocking IPv4 socket, with every wait bounded by a
 * deadline. The constructor connects TCP and prepares the TLS state; handshake() has to succeed
 * before write() and read() are of use. These three share one pattern: try the OpenSSL call, and
 * if it wants the socket, poll for that direction until the deadline and try again. read() also
 * reports how the connection ended.
 */
#include "TlsTestClient.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "platform/net/OpenSsl.hpp"

namespace tools::sim::testing {

namespace openssl = platform::net::openssl;
using Clock = std::chrono::steady_clock;

// Members are destroyed in reverse order, so the SSL object goes before the context it was made
// from.
struct TlsTestClient::Tls {
    openssl::SslCtxPtr context;
    openssl::SslPtr ssl;
};

TlsTestClient::TlsTestClient(const std::string& caFile, const std::string& address, int port)
    : tls_(std::make_unique<Tls>()) {
    tls_->context.reset(SSL_CTX_new(TLS_client_method()));
    SSL_CTX* ctx = tls_->context.get();
    if (!ctx || SSL_CTX_load_verify_locations(ctx, caFile.c_str(), nullptr) != 1) {
        throw std::runtime_error("TLS client setup failed: " + openssl::errorText("no context"));
    }
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    tls_->ssl.reset(SSL_new(ctx));
    if (!tls_->ssl || X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls_->ssl.get()), address.c_str()) != 1) {
        throw std::runtime_error("TLS client setup failed: " + openssl::errorText("no connection"));
    }

    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<std::uint16_t>(port));
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1 ||
        ::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        // The text is taken before close() can change errno. The destructor does not run for a
        // constructor that throws, so the descriptor has to be closed here.
        const std::string why = std::strerror(errno);
        if (fd_ >= 0) ::close(fd_);
        throw std::runtime_error(fmt::format("connect to {}:{} failed: {}", address, port, why));
    }
    // Sends small records at once instead of letting TCP hold them back to join them.
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Set only after connect(), which is therefore a plain blocking call; from here on a TLS call
    // returns instead of waiting.
    const int flags = ::fcntl(fd_, F_GETFL);
    ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    BIO* bio = openssl::newSocketBio(fd_);
    // One BIO serves both directions, and the SSL object takes ownership of it.
    SSL_set_bio(tls_->ssl.get(), bio, bio);
    SSL_set_connect_state(tls_->ssl.get());
}

TlsTestClient::~TlsTestClient() {
    // The BIO works on fd_, so the TLS state goes first and the descriptor is closed after it.
    tls_.reset();
    if (fd_ >= 0) ::close(fd_);
}

namespace {
// A passed deadline is clamped to 0, because a negative time-out would make poll() wait without
// end. The result of poll() is not needed: callers simply try their TLS call again.
void waitFor(int fd, short events, Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd, events, 0};
    ::poll(&p, 1, int(std::max<long long>(0, left)));
}
}  // namespace

bool TlsTestClient::handshake(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    SSL* ssl = tls_->ssl.get();
    for (;;) {
        // SSL_get_error() also looks at the thread's error queue, so entries left by earlier calls
        // have to be cleared first.
        ERR_clear_error();
        const int rc = SSL_do_handshake(ssl);
        if (rc == 1) return true;
        const int error = SSL_get_error(ssl, rc);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return false;
        // Checked after the attempt, so even a zero time-out gets one try.
        if (Clock::now() > deadline) return false;
        waitFor(fd_, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline);
    }
}

long TlsTestClient::verifyResult() const { return SSL_get_verify_result(tls_->ssl.get()); }

void TlsTestClient::write(const std::vector<std::uint8_t>& bytes) {
    SSL* ssl = tls_->ssl.get();
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    for (;;) {
        // Each retry passes the same buffer and length, as OpenSSL demands after a write that
        // could not finish.
        ERR_clear_error();
        std::size_t written = 0;
        // Without partial writes the whole buffer goes in one call, once it succeeds.
        const int rc = SSL_write_ex(ssl, bytes.data(), bytes.size(), &written);
        if (rc == 1) return;
        const int error = SSL_get_error(ssl, rc);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
            throw std::runtime_error("TLS write failed: " + openssl::errorText("connection ended"));
        }
        if (Clock::now() > deadline) throw std::runtime_error("TLS write timed out");
        waitFor(fd_, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline);
    }
}

// May return more than count, since each call takes up to 4096 bytes. A record of 5000 bytes needs
// two calls and so counts as two reads. End::None means that the count was reached or the time ran
// out.
TlsTestClient::ReadResult TlsTestClient::read(std::size_t count, std::chrono::milliseconds timeout) {
    ReadResult r;
    SSL* ssl = tls_->ssl.get();
    const auto deadline = Clock::now() + timeout;
    unsigned char buf[4096];
    while (r.bytes.size() < count) {
        ERR_clear_error();
        std::size_t n = 0;
        const int rc = SSL_read_ex(ssl, buf, sizeof buf, &n);
        if (rc == 1) {
            r.bytes.insert(r.bytes.end(), buf, buf + n);
            ++r.reads;
            continue;
        }
        const int error = SSL_get_error(ssl, rc);
        if (error == SSL_ERROR_WANT_READ) {
            if (Clock::now() > deadline) break;
            waitFor(fd_, POLLIN, deadline);
            continue;
        }
        // A clean close arrives as ZERO_RETURN. A stream cut without one is a SYSCALL error or an
        // SSL error with the unexpected EOF reason, depending on the OpenSSL release, so both map
        // to Eof. Peeking leaves the queue entry for the clear below.
        if (error == SSL_ERROR_ZERO_RETURN) {
            r.end = End::CloseNotify;
        } else if (error == SSL_ERROR_SYSCALL ||
                   (error == SSL_ERROR_SSL && ERR_GET_REASON(ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING)) {
            r.end = End::Eof;  // the stream ended, or was reset, without close_notify
        } else {
            r.end = End::Error;
        }
        ERR_clear_error();
        break;
    }
    return r;
}

// The count is out of reach, so the loop drains what has arrived and stops at the first call that
// would have to wait, or at the end of the connection.
TlsTestClient::ReadResult TlsTestClient::readNow() { return read(SIZE_MAX, std::chrono::milliseconds(0)); }

}  // namespace tools::sim::testing

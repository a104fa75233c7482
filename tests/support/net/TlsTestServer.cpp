/*
 * Serves TLS on a background thread that polls a listening socket, a wake pipe and the accepted
 * connections, all non-blocking. The constructor prepares the certificate, socket and pipe before
 * it starts the thread, and the destructor stops and joins it. Other threads never touch a
 * connection: they queue bytes or a close request under the mutex and write to the pipe, and the
 * loop picks both up on its next pass. Received bytes and the last TLS version travel back under
 * the same mutex.
 */
#include "support/net/TlsTestServer.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <list>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include "platform/net/OpenSsl.hpp"

namespace korvel::testing {

namespace {

namespace openssl = platform::net::openssl;

struct Client {
    int fd = -1;
    openssl::SslPtr ssl;
    bool handshaken = false;
    // Set by drop(); the entry stays in the list until the end of the pass, so loops over the
    // clients stay valid.
    bool dead = false;
    std::string pending;  // bytes still to write
};

// Must directly follow the failed call on the same thread. SSL_get_error also looks at the
// thread's error queue, which is why each TLS call is preceded by ERR_clear_error.
bool retry(SSL* ssl, int rc) {
    const int error = SSL_get_error(ssl, rc);
    return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
}

}  // namespace

struct TlsTestServer::Impl {
    int listenFd = -1;
    int wakeRead = -1, wakeWrite = -1;
    openssl::SslCtxPtr context;
    std::list<Client> clients;

    // Guards the four fields below. The client list needs no lock, since only the server thread
    // uses it until that thread is joined.
    mutable std::mutex mutex;
    std::deque<std::string> toSend;
    bool closeRequested = false;
    std::string received;
    std::string lastVersion;

    // Also runs when the server's constructor throws, so descriptors opened up to then are closed;
    // those still at -1 are skipped.
    ~Impl() {
        for (auto& c : clients) drop(c);
        if (listenFd >= 0) ::close(listenFd);
        if (wakeRead >= 0) ::close(wakeRead);
        if (wakeWrite >= 0) ::close(wakeWrite);
    }
    // Closes without a close_notify. The descriptor becomes -1, so a second call, such as the one
    // from the destructor, does not close it again.
    void drop(Client& c) {
        c.ssl.reset();
        if (c.fd >= 0) ::close(c.fd);
        c.fd = -1;
        c.dead = true;
    }
    // close_notify, then close.
    void endStream(Client& c) {
        ERR_clear_error();
        // Called once: it sends our close_notify and does not wait for the client's.
        SSL_shutdown(c.ssl.get());
        drop(c);
    }
    void wake() const {
        char b = 1;
        // The result can be ignored: if the pipe is full, the bytes already in it wake the poll
        // anyway.
        [[maybe_unused]] auto n = ::write(wakeWrite, &b, 1);
    }
};

TlsTestServer::TlsTestServer(Options options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    auto& m = *impl_;
    m.context.reset(SSL_CTX_new(TLS_server_method()));
    BIO* certBio = BIO_new_mem_buf(options_.certPem.data(), static_cast<int>(options_.certPem.size()));
    BIO* keyBio = BIO_new_mem_buf(options_.keyPem.data(), static_cast<int>(options_.keyPem.size()));
    X509* cert = certBio ? PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr) : nullptr;
    EVP_PKEY* key = keyBio ? PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr) : nullptr;
    const bool ok = m.context && cert && key && SSL_CTX_use_certificate(m.context.get(), cert) == 1 &&
                    SSL_CTX_use_PrivateKey(m.context.get(), key) == 1;
    // The context holds its own references by now, so these are released on success and failure
    // alike.
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(certBio);
    BIO_free(keyBio);
    if (!ok) throw std::runtime_error("TLS test server: bad certificate or key");
    SSL_CTX* ctx = m.context.get();
    if (!options_.chainPem.empty()) {
        BIO* chainBio = BIO_new_mem_buf(options_.chainPem.data(), static_cast<int>(options_.chainPem.size()));
        int added = 0;
        while (X509* issuer = chainBio ? PEM_read_bio_X509(chainBio, nullptr, nullptr, nullptr) : nullptr) {
            // The context takes the reference on success.
            if (SSL_CTX_add0_chain_cert(ctx, issuer) == 1) {
                ++added;
            } else {
                X509_free(issuer);
            }
        }
        // Reading past the last certificate leaves an error in the queue, as that is how the loop
        // ends.
        ERR_clear_error();
        BIO_free(chainBio);
        if (added == 0) throw std::runtime_error("TLS test server: bad chain");
    }
    SSL_CTX_set_min_proto_version(ctx, options_.versions == Versions::Tls13Only ? TLS1_3_VERSION : TLS1_2_VERSION);
    SSL_CTX_set_max_proto_version(ctx, options_.versions == Versions::Tls12Only ? TLS1_2_VERSION : TLS1_3_VERSION);
    // Pending bytes are erased and appended between attempts, so a retried write may find its
    // buffer at another address; without the second mode OpenSSL would refuse it.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);

    m.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(m.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(options_.port));
    if (::inet_pton(AF_INET, options_.address.c_str(), &addr.sin_addr) != 1 ||
        ::bind(m.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m.listenFd, 128) != 0) {
        throw std::runtime_error("TLS test server: cannot listen on " + options_.address);
    }
    socklen_t len = sizeof addr;
    ::getsockname(m.listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    // With port 0 the system chose the port, so the real one is read back from the socket.
    port_ = ntohs(addr.sin_port);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("TLS test server: pipe");
    m.wakeRead = pipeFds[0];
    m.wakeWrite = pipeFds[1];
    // Comes last because run() uses the context, the socket and the pipe at once.
    thread_ = std::thread([this] { run(); });
}

TlsTestServer::~TlsTestServer() {
    // Set before the wake, so the woken loop sees it. The join must finish before the members that
    // run() uses are destroyed.
    stop_ = true;
    impl_->wake();
    if (thread_.joinable()) thread_.join();
}

void TlsTestServer::sendToClients(const std::string& bytes) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->toSend.push_back(bytes);
    }
    impl_->wake();
}

void TlsTestServer::closeClients() {
    {
        std::lock_guard lock(impl_->mutex);
        // A flag, not a count: several requests before the next pass act as one.
        impl_->closeRequested = true;
    }
    impl_->wake();
}

std::string TlsTestServer::received() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

std::string TlsTestServer::lastVersion() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->lastVersion;
}

void TlsTestServer::run() {
    auto& m = *impl_;
    // Writes until nothing is pending, the socket takes no more, or the client fails. If 40000
    // bytes are pending and a write reports 16384, the remaining 23616 go to the next round; what
    // the socket refuses waits for a later pass.
    auto writeAll = [&](Client& c) {
        while (!c.pending.empty() && !c.dead) {
            ERR_clear_error();
            std::size_t written = 0;
            const int rc = SSL_write_ex(c.ssl.get(), c.pending.data(), c.pending.size(), &written);
            if (rc == 1) {
                c.pending.erase(0, written);
            } else if (retry(c.ssl.get(), rc)) {
                break;
            } else {
                m.drop(c);
            }
        }
    };

    while (!stop_) {
        std::vector<pollfd> fds;
        fds.push_back({m.listenFd, POLLIN, 0});
        fds.push_back({m.wakeRead, POLLIN, 0});
        for (auto& c : m.clients) {
            short events = POLLIN;
            // Asked for only while bytes wait, since an idle socket is nearly always writable and
            // poll would return at once each time.
            if (!c.pending.empty()) events |= POLLOUT;
            fds.push_back({c.fd, events, 0});
        }
        ::poll(fds.data(), fds.size(), 100);
        char drain[64];
        // Emptied before the queue is taken below, so a wake that arrives later stays in the pipe
        // and triggers another pass.
        while (::read(m.wakeRead, drain, sizeof drain) > 0) {
        }
        if (stop_) break;

        for (;;) {
            int fd = ::accept4(m.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) break;
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            ++accepted_;
            ++open_;
            auto& c = m.clients.emplace_back();
            c.fd = fd;
            c.ssl.reset(SSL_new(m.context.get()));
            BIO* bio = c.ssl ? openssl::newSocketBio(fd) : nullptr;
            if (!bio) {
                m.drop(c);
                continue;
            }
            SSL_set_bio(c.ssl.get(), bio, bio);
            SSL_set_accept_state(c.ssl.get());
        }

        std::deque<std::string> sends;
        bool closeAll = false;
        {
            std::lock_guard lock(m.mutex);
            // Takes the whole queue in one step, so the lock is not held during socket work.
            sends.swap(m.toSend);
            closeAll = m.closeRequested;
            m.closeRequested = false;
        }

        for (auto& c : m.clients) {
            if (c.dead) continue;
            if (options_.mode == Mode::NoHandshake) {
                char sink[512];
                // Reads and discards, only to notice that the client has closed (0). A result of
                // -1, such as when nothing has arrived, leaves the connection open.
                ssize_t n = ::recv(c.fd, sink, sizeof sink, 0);
                if (n == 0) m.drop(c);
                if (closeAll && !c.dead) m.drop(c);
                continue;
            }
            SSL* ssl = c.ssl.get();
            if (!c.handshaken) {
                ERR_clear_error();
                const int rc = SSL_do_handshake(ssl);
                if (rc != 1) {
                    if (!retry(ssl, rc)) m.drop(c);
                    // An unfinished handshake goes on in a later pass; this pass's sends are not
                    // kept for that client.
                    continue;
                }
                c.handshaken = true;
                ++handshakes_;
                {
                    std::lock_guard lock(m.mutex);
                    m.lastVersion = SSL_get_version(ssl);
                }
                if (options_.mode == Mode::CloseAfterHandshake) {
                    m.endStream(c);
                    continue;
                }
                if (options_.mode == Mode::AbortAfterHandshake) {
                    // Lingering for zero seconds makes close() send a reset instead of an orderly
                    // end.
                    linger hard{1, 0};
                    ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                    m.drop(c);
                    continue;
                }
                if (options_.mode == Mode::ReplyThenClose) {
                    c.pending = options_.reply;
                    writeAll(c);
                    if (!c.dead) m.endStream(c);
                    continue;
                }
            }
            for (const auto& s : sends) {
                // Separate sends must reach the client separately; give each its own write.
                c.pending += s;
                writeAll(c);
            }
            if (c.dead) continue;
            char buf[4096];
            // Reads until OpenSSL has no more, because decrypted bytes it still holds would not
            // show up in poll. A record of 10000 bytes takes three reads: 4096, 4096 and 1808.
            for (;;) {
                ERR_clear_error();
                std::size_t n = 0;
                const int rc = SSL_read_ex(ssl, buf, sizeof buf, &n);
                if (rc == 1) {
                    if (options_.mode == Mode::Echo) {
                        c.pending.append(buf, n);
                    } else {
                        std::lock_guard lock(m.mutex);
                        m.received.append(buf, n);
                    }
                    continue;
                }
                if (retry(ssl, rc)) break;
                // The client sent close_notify, so it gets one back; other failures just close the
                // socket.
                if (SSL_get_error(ssl, rc) == SSL_ERROR_ZERO_RETURN) {
                    m.endStream(c);
                } else {
                    m.drop(c);
                }
                break;
            }
            if (c.dead) continue;
            // Sends the echo gathered above and anything left over from earlier passes.
            writeAll(c);
            if (closeAll && !c.dead) m.endStream(c);
        }
        for (auto it = m.clients.begin(); it != m.clients.end();) {
            if (it->dead) {
                // The only place the open count falls, so each accepted client is subtracted once,
                // including one whose TLS setup failed.
                --open_;
                it = m.clients.erase(it);
            } else {
                ++it;
            }
        }
        // Added after all clients were served, and counts calls, not deliveries: two sends to
        // three clients add 2.
        sendsWritten_ += static_cast<int>(sends.size());
    }
}

}  // namespace korvel::testing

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

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/pk.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

namespace korvel::testing {

namespace {

int bioSend(void* ctx, const unsigned char* buf, std::size_t len) {
    int fd = *static_cast<int*>(ctx);
    ssize_t n = ::send(fd, buf, len, MSG_NOSIGNAL);
    if (n >= 0) return static_cast<int>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return MBEDTLS_ERR_SSL_WANT_WRITE;
    return MBEDTLS_ERR_NET_SEND_FAILED;
}

int bioRecv(void* ctx, unsigned char* buf, std::size_t len) {
    int fd = *static_cast<int*>(ctx);
    ssize_t n = ::recv(fd, buf, len, 0);
    if (n >= 0) return static_cast<int>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return MBEDTLS_ERR_SSL_WANT_READ;
    return MBEDTLS_ERR_NET_RECV_FAILED;
}

struct Client {
    int fd = -1;
    mbedtls_ssl_context ssl;
    bool handshaken = false;
    bool dead = false;
    std::string pending;  // bytes still to write
};

}  // namespace

struct TlsTestServer::Impl {
    int listenFd = -1;
    int wakeRead = -1, wakeWrite = -1;
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    mbedtls_x509_crt cert;
    mbedtls_pk_context key;
    mbedtls_ssl_config config;
    std::list<Client> clients;

    mutable std::mutex mutex;
    std::deque<std::string> toSend;
    bool closeRequested = false;
    std::string received;

    Impl() {
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&drbg);
        mbedtls_x509_crt_init(&cert);
        mbedtls_pk_init(&key);
        mbedtls_ssl_config_init(&config);
    }
    ~Impl() {
        for (auto& c : clients) drop(c);
        if (listenFd >= 0) ::close(listenFd);
        if (wakeRead >= 0) ::close(wakeRead);
        if (wakeWrite >= 0) ::close(wakeWrite);
        mbedtls_ssl_config_free(&config);
        mbedtls_pk_free(&key);
        mbedtls_x509_crt_free(&cert);
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
    }
    void drop(Client& c) {
        if (c.fd >= 0) {
            mbedtls_ssl_free(&c.ssl);
            ::close(c.fd);
        }
        c.fd = -1;
        c.dead = true;
    }
    void wake() const {
        char b = 1;
        [[maybe_unused]] auto n = ::write(wakeWrite, &b, 1);
    }
};

TlsTestServer::TlsTestServer(Options options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    auto& m = *impl_;
    if (mbedtls_ctr_drbg_seed(&m.drbg, mbedtls_entropy_func, &m.entropy, nullptr, 0) != 0 ||
        mbedtls_x509_crt_parse(&m.cert, reinterpret_cast<const unsigned char*>(options_.certPem.c_str()),
                               options_.certPem.size() + 1) != 0 ||
        mbedtls_pk_parse_key(&m.key, reinterpret_cast<const unsigned char*>(options_.keyPem.c_str()),
                             options_.keyPem.size() + 1, nullptr, 0) != 0 ||
        mbedtls_ssl_config_defaults(&m.config, MBEDTLS_SSL_IS_SERVER, MBEDTLS_SSL_TRANSPORT_STREAM,
                                    MBEDTLS_SSL_PRESET_DEFAULT) != 0) {
        throw std::runtime_error("TLS test server: bad certificate or key");
    }
    mbedtls_ssl_conf_rng(&m.config, mbedtls_ctr_drbg_random, &m.drbg);
    mbedtls_ssl_conf_authmode(&m.config, MBEDTLS_SSL_VERIFY_NONE);
    if (mbedtls_ssl_conf_own_cert(&m.config, &m.cert, &m.key) != 0) throw std::runtime_error("TLS test server: own cert");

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
    port_ = ntohs(addr.sin_port);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("TLS test server: pipe");
    m.wakeRead = pipeFds[0];
    m.wakeWrite = pipeFds[1];
    thread_ = std::thread([this] { run(); });
}

TlsTestServer::~TlsTestServer() {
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
        impl_->closeRequested = true;
    }
    impl_->wake();
}

std::string TlsTestServer::received() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

void TlsTestServer::run() {
    auto& m = *impl_;
    auto writeAll = [&](Client& c) {
        while (!c.pending.empty() && !c.dead) {
            int rc = mbedtls_ssl_write(&c.ssl, reinterpret_cast<const unsigned char*>(c.pending.data()), c.pending.size());
            if (rc > 0) {
                c.pending.erase(0, static_cast<std::size_t>(rc));
            } else if (rc == MBEDTLS_ERR_SSL_WANT_WRITE || rc == MBEDTLS_ERR_SSL_WANT_READ) {
                break;
            } else {
                m.drop(c);
            }
        }
    };
    auto endStream = [&](Client& c) {
        mbedtls_ssl_close_notify(&c.ssl);
        m.drop(c);
    };

    while (!stop_) {
        std::vector<pollfd> fds;
        fds.push_back({m.listenFd, POLLIN, 0});
        fds.push_back({m.wakeRead, POLLIN, 0});
        for (auto& c : m.clients) {
            short events = POLLIN;
            if (!c.pending.empty()) events |= POLLOUT;
            fds.push_back({c.fd, events, 0});
        }
        ::poll(fds.data(), fds.size(), 100);
        char drain[64];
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
            mbedtls_ssl_init(&c.ssl);
            mbedtls_ssl_setup(&c.ssl, &m.config);
            mbedtls_ssl_set_bio(&c.ssl, &c.fd, bioSend, bioRecv, nullptr);
        }

        std::deque<std::string> sends;
        bool closeAll = false;
        {
            std::lock_guard lock(m.mutex);
            sends.swap(m.toSend);
            closeAll = m.closeRequested;
            m.closeRequested = false;
        }

        for (auto& c : m.clients) {
            if (c.dead) continue;
            if (options_.mode == Mode::NoHandshake) {
                char sink[512];
                ssize_t n = ::recv(c.fd, sink, sizeof sink, 0);
                if (n == 0) m.drop(c);
                if (closeAll && !c.dead) m.drop(c);
                continue;
            }
            if (!c.handshaken) {
                int rc = mbedtls_ssl_handshake(&c.ssl);
                if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) continue;
                if (rc != 0) {
                    m.drop(c);
                    continue;
                }
                c.handshaken = true;
                ++handshakes_;
                if (options_.mode == Mode::CloseAfterHandshake) {
                    endStream(c);
                    continue;
                }
                if (options_.mode == Mode::AbortAfterHandshake) {
                    linger hard{1, 0};
                    ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                    m.drop(c);
                    continue;
                }
                if (options_.mode == Mode::ReplyThenClose) {
                    c.pending = options_.reply;
                    writeAll(c);
                    if (!c.dead) endStream(c);
                    continue;
                }
            }
            for (const auto& s : sends) {
                c.pending += s;
                writeAll(c);
                // Separate sends must reach the client separately; give each its own write.
            }
            unsigned char buf[4096];
            for (;;) {
                int rc = mbedtls_ssl_read(&c.ssl, buf, sizeof buf);
                if (rc > 0) {
                    if (options_.mode == Mode::Echo) {
                        c.pending.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(rc));
                    } else {
                        std::lock_guard lock(m.mutex);
                        m.received.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(rc));
                    }
                    continue;
                }
                if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) break;
                if (rc == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY) {
                    endStream(c);
                } else {
                    m.drop(c);
                }
                break;
            }
            if (c.dead) continue;
            writeAll(c);
            if (closeAll && !c.dead) endStream(c);
        }
        for (auto it = m.clients.begin(); it != m.clients.end();) {
            if (it->dead) {
                --open_;
                it = m.clients.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace korvel::testing

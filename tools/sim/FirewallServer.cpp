#include "sim/FirewallServer.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>

#include <fmt/format.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/error.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/pk.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include "sim/FirewallSession.hpp"
#include "support/net/TestPki.hpp"

namespace tools::sim {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

std::string tlsError(int rc) {
    char buf[160];
    mbedtls_strerror(rc, buf, sizeof buf);
    return fmt::format("{} (-0x{:04x})", buf, -rc);
}

// A certificate, its key and the TLS configuration that presents them.
struct TlsIdentity {
    mbedtls_x509_crt chain;
    mbedtls_pk_context key;
    mbedtls_ssl_config conf;
    TlsIdentity() {
        mbedtls_x509_crt_init(&chain);
        mbedtls_pk_init(&key);
        mbedtls_ssl_config_init(&conf);
    }
    ~TlsIdentity() {
        mbedtls_ssl_config_free(&conf);
        mbedtls_pk_free(&key);
        mbedtls_x509_crt_free(&chain);
    }
    TlsIdentity(const TlsIdentity&) = delete;
    TlsIdentity& operator=(const TlsIdentity&) = delete;
};

struct Listener {
    int fd = -1;
    const FirewallSpec* firewall = nullptr;
    std::string endpoint;
    TlsIdentity* identity = nullptr;
};

struct Pending {
    FirewallAction action;
    Clock::time_point due;
};

struct Connection {
    int fd = -1;
    mbedtls_net_context net{};
    mbedtls_ssl_context ssl;
    Listener* listener = nullptr;
    std::string peer;
    bool handshaken = false;
    bool wantWrite = false;
    bool dead = false;
    std::unique_ptr<FirewallSession> session;
    std::deque<Pending> out;
    std::size_t written = 0;  // of out.front() while a Send is half done
    Connection() { mbedtls_ssl_init(&ssl); }
    ~Connection() {
        mbedtls_ssl_free(&ssl);
        if (fd >= 0) ::close(fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

struct FirewallServer::Impl {
    const Scenario& scenario;
    Recorder& recorder;
    korvel::testing::TestPki& pki;

    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    std::map<std::string, std::unique_ptr<TlsIdentity>> identities;  // by certificate address
    std::vector<Listener> listeners;
    std::vector<std::unique_ptr<Connection>> connections;
    int wake[2] = {-1, -1};
    std::atomic<bool> stopping{false};

    Impl(const Scenario& s, Recorder& r, korvel::testing::TestPki& p) : scenario(s), recorder(r), pki(p) {
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&drbg);
        if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    }
    ~Impl() {
        connections.clear();
        for (auto& l : listeners) {
            if (l.fd >= 0) ::close(l.fd);
        }
        identities.clear();
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
        ::close(wake[0]);
        ::close(wake[1]);
    }

    void makeIdentities() {
        static const char personal[] = "korvel-sim-firewalls";
        int rc = mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy,
                                       reinterpret_cast<const unsigned char*>(personal), sizeof personal);
        if (rc != 0) throw std::runtime_error("random generator: " + tlsError(rc));
        for (const auto& f : scenario.firewalls) {
            const std::string& address = f.mode == FirewallMode::WrongCertificate ? f.certificateAddress : f.address;
            if (identities.count(address)) continue;
            // Made out for the address in every form a client may compare: iPAddress, dNSName, CN.
            korvel::testing::CertificateNames names;
            names.commonName = address;
            names.ipAddresses = {address};
            names.dnsNames = {address};
            const auto issued = pki.issue("firewall-" + address, names);
            auto id = std::make_unique<TlsIdentity>();
            const auto parse = [&](const std::string& pem) {
                return mbedtls_x509_crt_parse(&id->chain, reinterpret_cast<const unsigned char*>(pem.c_str()),
                                              pem.size() + 1);
            };
            rc = parse(issued.certPem);
            if (rc == 0) rc = parse(pki.ca().certPem);
            if (rc == 0) {
                rc = mbedtls_pk_parse_key(&id->key, reinterpret_cast<const unsigned char*>(issued.keyPem.c_str()),
                                          issued.keyPem.size() + 1, nullptr, 0);
            }
            if (rc == 0) {
                rc = mbedtls_ssl_config_defaults(&id->conf, MBEDTLS_SSL_IS_SERVER, MBEDTLS_SSL_TRANSPORT_STREAM,
                                                 MBEDTLS_SSL_PRESET_DEFAULT);
            }
            if (rc == 0) {
                mbedtls_ssl_conf_rng(&id->conf, mbedtls_ctr_drbg_random, &drbg);
                mbedtls_ssl_conf_authmode(&id->conf, MBEDTLS_SSL_VERIFY_NONE);
                // The library's default order starts with the costliest curve, which would make a
                // thousand handshakes take minutes; P-256 first, the others still on offer.
                static const mbedtls_ecp_group_id curves[] = {
                    MBEDTLS_ECP_DP_SECP256R1, MBEDTLS_ECP_DP_CURVE25519, MBEDTLS_ECP_DP_SECP384R1,
                    MBEDTLS_ECP_DP_SECP521R1, MBEDTLS_ECP_DP_NONE};
                mbedtls_ssl_conf_curves(&id->conf, curves);
                rc = mbedtls_ssl_conf_own_cert(&id->conf, &id->chain, &id->key);
            }
            if (rc != 0) throw std::runtime_error(fmt::format("certificate for {}: {}", address, tlsError(rc)));
            identities[address] = std::move(id);
        }
    }

    FirewallEndpoint listen(const FirewallSpec& f) {
        Listener l;
        l.firewall = &f;
        l.identity = identities.at(f.mode == FirewallMode::WrongCertificate ? f.certificateAddress : f.address).get();
        l.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (l.fd < 0) throw std::runtime_error(fmt::format("firewall {}: socket: {}", f.id, std::strerror(errno)));
        const int one = 1;
        ::setsockopt(l.fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(f.port);
        ::inet_pton(AF_INET, f.address.c_str(), &sa.sin_addr);
        if (::bind(l.fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(l.fd, 128) != 0) {
            const std::string why = std::strerror(errno);
            ::close(l.fd);
            throw std::runtime_error(fmt::format("firewall {}: cannot listen on {}:{}: {}", f.id, f.address, f.port, why));
        }
        socklen_t len = sizeof sa;
        ::getsockname(l.fd, reinterpret_cast<sockaddr*>(&sa), &len);
        FirewallEndpoint ep{f.address, ntohs(sa.sin_port)};
        l.endpoint = fmt::format("{}:{}", ep.address, ep.port);
        listeners.push_back(std::move(l));
        return ep;
    }

    void record(const Connection& c, const char* event, const std::string& detail = {}) {
        json entry{{"kind", "tls"}, {"event", event}, {"firewall", c.listener->firewall->id},
                   {"endpoint", c.listener->endpoint}, {"peer", c.peer}};
        if (!detail.empty()) entry["detail"] = detail;
        recorder.record(std::move(entry));
    }

    void accept(Listener& l) {
        for (;;) {
            sockaddr_in peer{};
            socklen_t len = sizeof peer;
            const int fd = ::accept4(l.fd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;  // EAGAIN, or a connection that went away before we took it
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            c->net.fd = fd;
            c->listener = &l;
            char text[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
            c->peer = fmt::format("{}:{}", text, ntohs(peer.sin_port));
            if (mbedtls_ssl_setup(&c->ssl, &l.identity->conf) != 0) continue;
            mbedtls_ssl_set_bio(&c->ssl, &c->net, mbedtls_net_send, mbedtls_net_recv, nullptr);
            c->session = std::make_unique<FirewallSession>(*l.firewall, recorder, l.endpoint, c->peer);
            connections.push_back(std::move(c));
        }
    }

    void schedule(Connection& c, std::vector<FirewallAction> actions) {
        Clock::time_point due = c.out.empty() ? Clock::now() : c.out.back().due;
        for (auto& a : actions) {
            due += std::chrono::milliseconds(a.delayMs);
            c.out.push_back({std::move(a), due});
        }
    }

    void step(Connection& c) {
        c.wantWrite = false;
        if (!c.handshaken) {
            const int rc = mbedtls_ssl_handshake(&c.ssl);
            if (rc == MBEDTLS_ERR_SSL_WANT_READ) return;
            if (rc == MBEDTLS_ERR_SSL_WANT_WRITE) {
                c.wantWrite = true;
                return;
            }
            if (rc != 0) {
                record(c, "handshake-failed", tlsError(rc));
                c.dead = true;
                return;
            }
            c.handshaken = true;
            record(c, "handshake");
        }
        unsigned char buf[4096];
        for (;;) {
            const int rc = mbedtls_ssl_read(&c.ssl, buf, sizeof buf);
            if (rc > 0) {
                schedule(c, c.session->onData(buf, std::size_t(rc)));
                if (c.session->finished()) break;
                continue;
            }
            if (rc == MBEDTLS_ERR_SSL_WANT_READ) break;
            if (rc == MBEDTLS_ERR_SSL_WANT_WRITE) {
                c.wantWrite = true;
                break;
            }
            record(c, "closed", rc == 0 || rc == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY ? "by client" : tlsError(rc));
            c.dead = true;
            return;
        }
        flush(c);
    }

    void flush(Connection& c) {
        const auto now = Clock::now();
        while (!c.dead && !c.out.empty() && c.out.front().due <= now) {
            FirewallAction& a = c.out.front().action;
            if (a.kind == FirewallAction::Kind::Send) {
                while (c.written < a.bytes.size()) {
                    const int rc = mbedtls_ssl_write(&c.ssl, a.bytes.data() + c.written, a.bytes.size() - c.written);
                    if (rc == MBEDTLS_ERR_SSL_WANT_WRITE || rc == MBEDTLS_ERR_SSL_WANT_READ) {
                        c.wantWrite = rc == MBEDTLS_ERR_SSL_WANT_WRITE;
                        return;
                    }
                    if (rc < 0) {
                        record(c, "closed", tlsError(rc));
                        c.dead = true;
                        return;
                    }
                    c.written += std::size_t(rc);
                }
                c.written = 0;
            } else {
                if (a.kind == FirewallAction::Kind::Close) mbedtls_ssl_close_notify(&c.ssl);
                record(c, "closed", a.kind == FirewallAction::Kind::Close ? "by firewall" : "dropped by firewall");
                c.dead = true;
            }
            c.out.pop_front();
        }
    }

    void run() {
        std::vector<pollfd> fds;
        while (!stopping) {
            fds.clear();
            fds.push_back({wake[0], POLLIN, 0});
            for (const auto& l : listeners) fds.push_back({l.fd, POLLIN, 0});
            int timeout = -1;
            const auto now = Clock::now();
            for (const auto& c : connections) {
                short events = POLLIN;
                if (c->wantWrite) events |= POLLOUT;
                fds.push_back({c->fd, events, 0});
                if (!c->out.empty() && !c->wantWrite) {
                    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(c->out.front().due - now).count();
                    const int ms = int(std::max<long long>(0, wait));
                    timeout = timeout < 0 ? ms : std::min(timeout, ms);
                }
            }
            if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
            if (fds[0].revents) {
                char drain[64];
                while (::read(wake[0], drain, sizeof drain) > 0) {
                }
            }
            if (stopping) break;
            for (std::size_t i = 0; i < listeners.size(); ++i) {
                if (fds[1 + i].revents & POLLIN) accept(listeners[i]);
            }
            // Only the connections that were polled; those accepted just now wait for the next round.
            const std::size_t polled = fds.size() - 1 - listeners.size();
            for (std::size_t i = 0; i < polled; ++i) {
                Connection& c = *connections[i];
                if (fds[1 + listeners.size() + i].revents) step(c);
                else flush(c);
            }
            std::erase_if(connections, [](const auto& c) { return c->dead; });
        }
        for (auto& c : connections) {
            if (c->handshaken) mbedtls_ssl_close_notify(&c->ssl);
        }
        connections.clear();
    }
};

FirewallServer::FirewallServer(const Scenario& scenario, Recorder& recorder, korvel::testing::TestPki& pki)
    : impl_(std::make_unique<Impl>(scenario, recorder, pki)) {}

FirewallServer::~FirewallServer() = default;

void FirewallServer::bind() {
    raiseDescriptorLimit();
    impl_->makeIdentities();
    for (const auto& f : impl_->scenario.firewalls) endpoints_[f.id] = impl_->listen(f);
}

void FirewallServer::run() { impl_->run(); }

void FirewallServer::stop() {
    impl_->stopping = true;
    const char b = 1;
    [[maybe_unused]] auto n = ::write(impl_->wake[1], &b, 1);
}

}  // namespace tools::sim

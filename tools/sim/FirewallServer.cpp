/*
 * Plays a scenario's firewalls as TLS servers on a single thread. Binding issues the certificates
 * and opens one listening socket per firewall; after that the poll loop accepts clients, drives
 * each handshake and passes decrypted bytes to that connection's session. The session answers with
 * actions, which are queued with due times and carried out by flush, so a delayed reply never
 * blocks other connections. Bind has to finish before the loop starts, because connections keep
 * pointers into the listener list. Stopping works from outside the loop through an atomic flag and
 * a pipe that wakes the poll.
 */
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
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include "platform/net/OpenSsl.hpp"
#include "sim/FirewallSession.hpp"
#include "support/net/TestPki.hpp"

namespace tools::sim {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

namespace openssl = platform::net::openssl;

// A certificate and its key, presented by every firewall of one address.
struct TlsIdentity {
    X509* certificate = nullptr;
    EVP_PKEY* key = nullptr;
    TlsIdentity() = default;
    ~TlsIdentity() {
        // Both free functions accept null, so an identity that got only its certificate or only
        // its key is still released properly when makeIdentities throws.
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
    TlsIdentity(const TlsIdentity&) = delete;
    TlsIdentity& operator=(const TlsIdentity&) = delete;
};

// Returns null when the text cannot be parsed; otherwise the caller owns the result. The BIO reads
// straight from the string without copying it, so it must be freed before the string goes.
X509* readCertificate(const std::string& pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509* cert = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    return cert;
}

EVP_PKEY* readKey(const std::string& pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    return key;
}

// Borrows its firewall and identity. It has no destructor that closes fd, so moving it into the
// listener list is harmless; Impl's destructor closes the socket instead.
struct Listener {
    int fd = -1;
    const FirewallSpec* firewall = nullptr;
    std::string endpoint;
    TlsIdentity* identity = nullptr;
};

// The due time is absolute, fixed when the action is queued, so a late flush does not push back
// the actions behind it.
struct Pending {
    FirewallAction action;
    Clock::time_point due;
};

// Owns the socket and the TLS state, hence no copying. The TLS state is released before the
// descriptor it works on is closed.
struct Connection {
    int fd = -1;
    openssl::SslPtr ssl;
    Listener* listener = nullptr;
    std::string peer;
    bool handshaken = false;
    // Set when OpenSSL could not go on until the socket takes more data; the poll loop then also
    // asks for POLLOUT.
    bool wantWrite = false;
    // Only a mark: the object stays in the list until the end of the poll round, so that indices
    // and references remain valid while connections are served.
    bool dead = false;
    std::unique_ptr<FirewallSession> session;
    std::deque<Pending> out;
    std::size_t written = 0;  // of out.front() while a Send is half done
    Connection() = default;
    ~Connection() {
        ssl.reset();
        if (fd >= 0) ::close(fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

// Raises the soft limit to the hard one, as every listener and every connection takes a
// descriptor. Failure is ignored; the old limit then simply stays in force.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

struct FirewallServer::Impl {
    // The scenario is held by reference and listeners point at its firewalls, so it must outlive
    // the server and its firewall list must not change.
    const Scenario& scenario;
    Recorder& recorder;
    korvel::testing::TestPki& pki;

    // One server set-up for every firewall; each connection presents its firewall's certificate.
    openssl::SslCtxPtr context;
    STACK_OF(X509)* chain = nullptr;  // the CA, sent after each firewall's certificate
    std::map<std::string, std::unique_ptr<TlsIdentity>> identities;  // by certificate address
    // Must be complete before the first accept: connections store the address of their element,
    // and growing the vector would move it.
    std::vector<Listener> listeners;
    std::vector<std::unique_ptr<Connection>> connections;
    // The loop polls the read end, wake[0]; stop() writes to wake[1].
    int wake[2] = {-1, -1};
    std::atomic<bool> stopping{false};

    Impl(const Scenario& s, Recorder& r, korvel::testing::TestPki& p) : scenario(s), recorder(r), pki(p) {
        // Non-blocking at both ends: the drain loop ends when the pipe is empty, and stop() cannot
        // hang on a full one.
        if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    }
    ~Impl() {
        // Connections go first, since they point at the listeners and their sessions use the
        // firewalls.
        connections.clear();
        for (auto& l : listeners) {
            if (l.fd >= 0) ::close(l.fd);
        }
        identities.clear();
        sk_X509_pop_free(chain, X509_free);
        ::close(wake[0]);
        ::close(wake[1]);
    }

    void makeIdentities() {
        context.reset(SSL_CTX_new(TLS_server_method()));
        if (!context) throw std::runtime_error("TLS server set-up: " + openssl::errorText("failed"));
        SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
        // A client that goes without close_notify has closed all the same.
        SSL_CTX_set_options(context.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
        // Partial writes let a long reply go out in portions, with Connection::written keeping the
        // place; the other mode allows a repeated write to come from a different buffer address.
        SSL_CTX_set_mode(context.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        chain = sk_X509_new_null();
        X509* ca = readCertificate(pki.ca().certPem);
        // Once pushed, the certificate belongs to the chain and is freed with it. Before that it
        // is freed here by hand.
        if (!chain || !ca || !sk_X509_push(chain, ca)) {
            X509_free(ca);
            throw std::runtime_error("CA certificate: " + openssl::errorText("unreadable"));
        }
        std::string lastKeyPem;
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> lastKey(nullptr, EVP_PKEY_free);
        for (const auto& f : scenario.firewalls) {
            const std::string& address = f.mode == FirewallMode::WrongCertificate ? f.certificateAddress : f.address;
            // Firewalls with the same certificate address share one identity, so a certificate is
            // issued once per address.
            if (identities.count(address)) continue;
            // Made out for the address in every form a client may compare: iPAddress, dNSName, CN.
            korvel::testing::CertificateNames names;
            names.commonName = address;
            names.ipAddresses = {address};
            names.dnsNames = {address};
            const auto issued = pki.issue("firewall-" + address, names);
            auto id = std::make_unique<TlsIdentity>();
            id->certificate = readCertificate(issued.certPem);
            // The firewalls share one key: it is read once, since reading a key costs the library
            // more than a handshake.
            if (issued.keyPem != lastKeyPem || !lastKey) {
                lastKey.reset(readKey(issued.keyPem));
                lastKeyPem = issued.keyPem;
            }
            // Each identity frees its key on destruction, so each needs a reference of its own
            // besides the one lastKey holds.
            if (lastKey && EVP_PKEY_up_ref(lastKey.get()) == 1) id->key = lastKey.get();
            if (!id->certificate || !id->key) {
                throw std::runtime_error(fmt::format("certificate for {}: {}", address, openssl::errorText("unreadable")));
            }
            identities[address] = std::move(id);
        }
    }

    // Opens one firewall's socket and returns the address actually bound. makeIdentities must have
    // run, or the identity lookup throws.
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
            // Saved before close, which may overwrite errno.
            const std::string why = std::strerror(errno);
            ::close(l.fd);
            throw std::runtime_error(fmt::format("firewall {}: cannot listen on {}:{}: {}", f.id, f.address, f.port, why));
        }
        // Port 0 lets the kernel choose a free port, so the real one is read back; both the
        // returned endpoint and the recorded text use it.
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
        // One readiness event can stand for several waiting clients, so it takes them until
        // accept4 fails.
        for (;;) {
            sockaddr_in peer{};
            socklen_t len = sizeof peer;
            const int fd = ::accept4(l.fd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;  // EAGAIN, or a connection that went away before we took it
            // Without this the kernel could hold back small writes and merge them, which would
            // blur the separate pieces of a split reply.
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            c->listener = &l;
            char text[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
            c->peer = fmt::format("{}:{}", text, ntohs(peer.sin_port));
            c->ssl.reset(SSL_new(context.get()));
            // The SSL object takes its own references to certificate, key and chain. On failure
            // the Connection goes out of scope and closes the socket, and the other clients are
            // still accepted.
            if (!c->ssl ||
                SSL_use_cert_and_key(c->ssl.get(), l.identity->certificate, l.identity->key, chain, 1) != 1) {
                ERR_clear_error();
                continue;
            }
            BIO* bio = openssl::newSocketBio(fd);
            if (!bio) continue;
            // Ownership of the BIO passes to the SSL object, which uses it for both reading and
            // writing.
            SSL_set_bio(c->ssl.get(), bio, bio);
            SSL_set_accept_state(c->ssl.get());
            c->session = std::make_unique<FirewallSession>(*l.firewall, recorder, l.endpoint, c->peer);
            connections.push_back(std::move(c));
        }
    }

    void schedule(Connection& c, std::vector<FirewallAction> actions) {
        // Delays count from the last queued action, or from now if none is waiting. With an empty
        // queue at time t, delays of 0, 50 and 50 ms fall due at t, t+50 and t+100.
        Clock::time_point due = c.out.empty() ? Clock::now() : c.out.back().due;
        for (auto& a : actions) {
            due += std::chrono::milliseconds(a.delayMs);
            c.out.push_back({std::move(a), due});
        }
    }

    // Whether an SSL call that returned rc must be repeated later; it notes a wish to write.
    static bool retry(Connection& c, int rc) {
        const int error = SSL_get_error(c.ssl.get(), rc);
        if (error == SSL_ERROR_WANT_WRITE) c.wantWrite = true;
        return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
    }

    // Runs when poll reports something on the connection. It continues the handshake, then reads
    // all there is, then flushes; a client's first message may arrive together with the end of its
    // handshake, so a finished handshake goes straight on to reading.
    void step(Connection& c) {
        c.wantWrite = false;
        SSL* ssl = c.ssl.get();
        if (!c.handshaken) {
            // SSL_get_error also looks at the thread's error queue, which all connections share
            // here. A leftover error from one would make another's harmless retry look fatal, so
            // the queue is cleared before each TLS call.
            ERR_clear_error();
            const int rc = SSL_do_handshake(ssl);
            if (rc != 1) {
                if (retry(c, rc)) return;
                record(c, "handshake-failed", openssl::errorText("connection ended"));
                c.dead = true;
                return;
            }
            c.handshaken = true;
            record(c, "handshake");
        }
        unsigned char buf[4096];
        // Reads until OpenSSL wants more input, because it may hold decrypted bytes that poll
        // cannot see: a TLS record can carry 16384 bytes, four times this buffer.
        for (;;) {
            ERR_clear_error();
            std::size_t n = 0;
            const int rc = SSL_read_ex(ssl, buf, sizeof buf, &n);
            if (rc == 1) {
                schedule(c, c.session->onData(buf, n));
                if (c.session->finished()) break;
                continue;
            }
            if (retry(c, rc)) break;
            // Because of SSL_OP_IGNORE_UNEXPECTED_EOF, a plain end of stream counts as "by client"
            // too; other failures, such as a reset, record the error text.
            const bool byClient = SSL_get_error(ssl, rc) == SSL_ERROR_ZERO_RETURN;
            record(c, "closed", byClient ? "by client" : openssl::errorText("connection ended"));
            c.dead = true;
            return;
        }
        flush(c);
    }

    // Carries out the queued actions that are due, in order. When a write cannot proceed it
    // returns with the action still in front and `written` marking how far it got, so the next
    // call resumes there.
    void flush(Connection& c) {
        const auto now = Clock::now();
        while (!c.dead && !c.out.empty() && c.out.front().due <= now) {
            FirewallAction& a = c.out.front().action;
            if (a.kind == FirewallAction::Kind::Send) {
                while (c.written < a.bytes.size()) {
                    ERR_clear_error();
                    std::size_t n = 0;
                    const int rc = SSL_write_ex(c.ssl.get(), a.bytes.data() + c.written, a.bytes.size() - c.written, &n);
                    if (rc != 1) {
                        if (retry(c, rc)) return;
                        record(c, "closed", openssl::errorText("connection ended"));
                        c.dead = true;
                        return;
                    }
                    c.written += n;
                }
                c.written = 0;
            } else {
                // Close sends the TLS close_notify first, Drop skips it. Either way the socket is
                // closed when the dead connection is erased, and actions queued behind it are not
                // carried out.
                if (a.kind == FirewallAction::Kind::Close) SSL_shutdown(c.ssl.get());
                record(c, "closed", a.kind == FirewallAction::Kind::Close ? "by firewall" : "dropped by firewall");
                c.dead = true;
            }
            // Comes last, because `a` refers to the element being removed.
            c.out.pop_front();
        }
    }

    void run() {
        std::vector<pollfd> fds;
        while (!stopping) {
            fds.clear();
            // The order of fds is fixed: the wake pipe, then the listeners, then the connections.
            // With 2 listeners, connection 0 sits at fds[3].
            fds.push_back({wake[0], POLLIN, 0});
            for (const auto& l : listeners) fds.push_back({l.fd, POLLIN, 0});
            int timeout = -1;
            const auto now = Clock::now();
            for (const auto& c : connections) {
                short events = POLLIN;
                if (c->wantWrite) events |= POLLOUT;
                fds.push_back({c->fd, events, 0});
                // A connection blocked on writing sets no timer: its action is already due, so the
                // timeout would be 0 and the loop would spin. POLLOUT wakes it instead.
                if (!c->out.empty() && !c->wantWrite) {
                    // Rounded up, since 0.4 ms cut to 0 would make poll return early again and
                    // again. Overdue actions give 0, as a negative timeout would mean waiting
                    // without limit.
                    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(c->out.front().due - now).count();
                    const int ms = int(std::max<long long>(0, wait));
                    timeout = timeout < 0 ? ms : std::min(timeout, ms);
                }
            }
            // After a signal interrupts poll, the revents are still 0, so the round only flushes
            // what is due.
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
                // A quiet connection may still have a delayed action that has come due, so it is
                // flushed as well.
                if (fds[1 + listeners.size() + i].revents) step(c);
                else flush(c);
            }
            std::erase_if(connections, [](const auto& c) { return c->dead; });
        }
        for (auto& c : connections) {
            // OpenSSL does not allow a shutdown in the middle of a handshake, so unfinished
            // connections are just closed.
            if (c->handshaken) SSL_shutdown(c->ssl.get());
        }
        connections.clear();
    }
};

FirewallServer::FirewallServer(const Scenario& scenario, Recorder& recorder, korvel::testing::TestPki& pki)
    : impl_(std::make_unique<Impl>(scenario, recorder, pki)) {}

FirewallServer::~FirewallServer() = default;

void FirewallServer::bind() {
    // The limit is raised before any socket is opened, and the identities are made before listen
    // looks them up.
    raiseDescriptorLimit();
    impl_->makeIdentities();
    for (const auto& f : impl_->scenario.firewalls) endpoints_[f.id] = impl_->listen(f);
}

void FirewallServer::run() { impl_->run(); }

void FirewallServer::stop() {
    // The flag is set before the byte is written, so the woken loop sees it. A byte written just
    // before poll starts stays in the pipe and ends that poll at once. A failed write on a full
    // pipe does no harm, because the pipe is readable already.
    impl_->stopping = true;
    const char b = 1;
    [[maybe_unused]] auto n = ::write(impl_->wake[1], &b, 1);
}

}  // namespace tools::sim

#include "platform/net/Socket.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <unordered_map>
#include <vector>

#include "platform/net/NetContext.hpp"
#include "platform/net/NetErrors.hpp"
#include "platform/net/NetEvents.hpp"
#include "platform/runtime/Diagnostics.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/Secret.hpp"

namespace platform::net {

namespace {

// Bounds one poll's reading so that a peer that sends without pause cannot hold the frame.
constexpr std::size_t MAX_READ_PER_POLL = 1 << 20;

double nowMs() { return runtime::FrameLoop::instance().nowMs(); }
}  // namespace

// The connected sockets of the main thread in one epoll set, each armed once for readability.
// At the start of each frame (a frame listener, before the polls) it takes what became readable
// and tells those sockets, so a connection with nothing to read is neither read nor, if it sleeps
// while idle, even called. Main thread only.
class Readiness {
public:
    // The live network part's. The process's own is never destroyed: sockets held by
    // process-wide owners may close while the process ends.
    static Readiness& instance() {
        auto& slot = NetContext::current().socketReadiness();
        if (!slot) slot = std::shared_ptr<Readiness>(new Readiness());
        return *static_cast<Readiness*>(slot.get());
    }
    ~Readiness() {
        if (loop_ && !loopLife_.expired()) loop_->removeEventListener(token_);
        if (epoll_ >= 0) ::close(epoll_);
    }

    // True when the socket is watched from now on.
    bool watch(Socket& socket) {
        if (epoll_ < 0) return false;
        const std::uint64_t id = nextId_++;
        epoll_event e{};
        e.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
        e.data.u64 = id;
        if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, socket.fd_, &e) != 0) return false;
        sockets_.emplace(id, &socket);
        socket.watchId_ = id;
        listen();
        return true;
    }
    void rearm(Socket& socket) {
        epoll_event e{};
        e.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
        e.data.u64 = socket.watchId_;
        if (::epoll_ctl(epoll_, EPOLL_CTL_MOD, socket.fd_, &e) != 0) socket.readable_ = true;
    }
    void unwatch(Socket& socket) {
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, socket.fd_, nullptr);
        // A socket watched under an earlier part may carry the id of one watched here.
        if (auto it = sockets_.find(socket.watchId_); it != sockets_.end() && it->second == &socket) sockets_.erase(it);
        socket.watchId_ = 0;
    }

private:
    Readiness() : epoll_(::epoll_create1(EPOLL_CLOEXEC)), events_(512) {}

    // On the frame loop in force (tests replace it), while any socket is watched.
    void listen() {
        auto& loop = runtime::FrameLoop::instance();
        if (&loop == loop_ && !loopLife_.expired()) return;
        loop_ = &loop;
        loopLife_ = loop.lifeToken();
        token_ = loop.addEventListener(runtime::Event::ENTER_FRAME, [this](runtime::Event&) { refresh(); });
    }

    void refresh() {
        if (sockets_.empty()) {
            if (loop_ && !loopLife_.expired()) loop_->removeEventListener(token_);
            loop_ = nullptr;
            loopLife_.reset();
            return;
        }
        for (;;) {
            const int n = ::epoll_wait(epoll_, events_.data(), static_cast<int>(events_.size()), 0);
            for (int i = 0; i < n; ++i) {
                // A copy: the kernel's event structure is packed, its number not aligned.
                const std::uint64_t id = events_[static_cast<std::size_t>(i)].data.u64;
                auto it = sockets_.find(id);
                if (it == sockets_.end()) continue;
                Socket& socket = *it->second;
                socket.readable_ = true;
                try {
                    socket.workArrived();
                } catch (const std::exception& e) {
                    runtime::diagnosticError(std::string("Socket wake-up failed: ") + e.what());
                }
            }
            if (n < static_cast<int>(events_.size())) break;
        }
    }

    int epoll_;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::uint64_t, Socket*> sockets_;
    std::vector<epoll_event> events_;
    runtime::FrameLoop* loop_ = nullptr;
    std::weak_ptr<void> loopLife_;
    runtime::ListenerToken token_;
};

void Socket::watchReadable() {
    readable_ = true;
    moreToRead_ = false;
    // Without a watch the socket reads at every poll, as it always may.
    if (!Readiness::instance().watch(*this)) watchId_ = 0;
}

void Socket::unwatchReadable() {
    if (watchId_ != 0) Readiness::instance().unwatch(*this);
    readable_ = false;
    moreToRead_ = false;
}

bool Socket::pollHasWork() {
    if (fd_ < 0) return false;
    if (!connected_ || watchId_ == 0 || moreToRead_ || !output_.bytes().empty()) return true;
    return readable_;
}

Socket::Socket() : hook_([this] { onEnterFrame(); }) {}

Socket::~Socket() {
    hook_.detach();
    unwatchReadable();
    // A transport that owns the descriptor let go of it in its own destructor.
    if (fd_ >= 0 && !transportOwnsFd_) ::close(fd_);
}

void Socket::abandonDescriptor() {
    unwatchReadable();
    fd_ = -1;
}

void Socket::connect(const std::string& host, int port) {
    if (port < 0 || port > 65535) throw SecurityError(TEXT_INVALID_PORT);
    if (fd_ >= 0) cleanUp();
    host_ = host;
    port_ = port;
    ++generation_;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (host.empty() || ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        dispatchIoError(TEXT_INVALID_HOST);
        return;
    }
    const addrinfo* target = found;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            target = a;
            break;
        }
    }

    connectTimeMs_ = nowMs();
    input_ = runtime::ByteArray();
    output_ = runtime::ByteArray();
    connected_ = false;
    handshakeDone_ = false;

    fd_ = ::socket(target->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ >= 0) {
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(fd_, target->ai_addr, target->ai_addrlen) != 0 && errno != EINPROGRESS) {
            // Refused at once (or unroutable): the next poll finds the socket's error and
            // reports the attempt as failed.
            runtime::diagnosticDebug("connect to " + host + ":" + service + " failed: " + std::strerror(errno));
        }
    } else {
        runtime::diagnosticWarning(std::string("socket() failed: ") + std::strerror(errno));
    }
    ::freeaddrinfo(found);
    if (fd_ < 0) {
        // Without a descriptor there is nothing to poll; report the failure from the next frame.
        auto life = std::weak_ptr<void>(lifeToken());
        const auto generation = generation_;
        runtime::FrameLoop::instance().post([this, life, generation] {
            if (life.expired() || generation != generation_) return;
            dispatchIoError(TEXT_CONNECTION_FAILED);
        });
        return;
    }
    transportOwnsFd_ = beginTransport();
    startPollingHook();
}

void Socket::startPollingHook() { hook_.attach(); }

void Socket::close() {
    if (fd_ < 0) throw IOError(TEXT_INVALID_SOCKET);
    cleanUp();
}

void Socket::cleanUp(bool orderly) {
    ++generation_;
    if (fd_ >= 0) connectionEnds();
    // Out of the readiness set before the descriptor goes to its transport or is closed.
    unwatchReadable();
    hook_.detach();
    if (fd_ >= 0) {
        endTransport(orderly);
        if (!transportOwnsFd_) ::close(fd_);
    }
    fd_ = -1;
    transportOwnsFd_ = false;
    connected_ = false;
    handshakeDone_ = false;
}

void Socket::dispatchIoError(const std::string& text) {
    dispatchEvent(std::make_shared<IOErrorEvent>(text, true, false));
}

void Socket::requireOpen() const {
    if (fd_ < 0) throw IOError(TEXT_INVALID_SOCKET);
}

void Socket::writeByte(int v) {
    requireOpen();
    output_.writeByte(v);
}
void Socket::writeShort(int v) {
    requireOpen();
    output_.writeShort(v);
}
void Socket::writeInt(std::int32_t v) {
    requireOpen();
    output_.writeInt(v);
}
void Socket::writeUnsignedInt(std::uint32_t v) {
    requireOpen();
    output_.writeUnsignedInt(v);
}
void Socket::writeUTFBytes(const std::string& text) {
    requireOpen();
    output_.writeUTFBytes(text);
}
void Socket::writeBytes(const runtime::ByteArray& bytes, std::size_t offset, std::size_t length) {
    requireOpen();
    output_.writeBytes(bytes, offset, length);
}

std::string Socket::readUTFBytes(std::size_t length) { return input_.readUTFBytes(length); }

void Socket::readBytes(runtime::ByteArray& target, std::size_t offset, std::size_t length) {
    if (length > input_.bytesAvailable()) throw runtime::EOFError();
    input_.readBytes(target, offset, length);
}

bool Socket::sendPending(std::string& error) {
    auto& bytes = output_.bytes();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        IoResult r = send(bytes.data() + sent, bytes.size() - sent);
        if (r.io == Io::Data) {
            sent += r.count;
            continue;
        }
        if (r.io == Io::WouldBlock) break;
        error = r.text.empty() ? TEXT_CONNECTION_FAILED : r.text;
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(sent));
        output_.setPosition(bytes.size());
        return false;
    }
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(sent));
    // The bytes moved out of its end (a firewall request holds a password) do not stay in it.
    runtime::wipe(bytes.data() + bytes.size(), sent);
    // Sent in full: an idle connection holds no buffer between its requests, which come seconds
    // apart (the block goes back wiped, as every freed block does).
    if (bytes.empty()) std::vector<std::uint8_t>().swap(bytes);
    output_.setPosition(bytes.size());
    return true;
}

void Socket::flush() {
    requireOpen();
    // Until the connection is reported the bytes wait in the buffer; the poll sends them.
    if (!handshakeDone_) return;
    std::string error;
    if (!sendPending(error)) throw IOError(error);
    // What the socket would not take now goes at the next poll.
    if (!output_.bytes().empty()) workArrived();
}

Socket::IoResult Socket::receive(std::uint8_t* buffer, std::size_t size) {
    ssize_t n = ::recv(fd_, buffer, size, 0);
    if (n > 0) return {Io::Data, static_cast<std::size_t>(n), {}};
    if (n == 0) return {Io::End, 0, {}};
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return {Io::WouldBlock, 0, {}};
    return {Io::Broken, 0, std::strerror(errno)};
}

Socket::IoResult Socket::send(const std::uint8_t* data, std::size_t size) {
    ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
    if (n >= 0) return {Io::Data, static_cast<std::size_t>(n), {}};
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return {Io::WouldBlock, 0, {}};
    return {Io::Broken, 0, std::strerror(errno)};
}

void Socket::onEnterFrame() {
    try {
        if (pollHasWork()) poll();
    } catch (const std::exception& e) {
        runtime::diagnosticError(std::string("Socket poll failed: ") + e.what());
    } catch (...) {
        runtime::diagnosticError("Socket poll failed");
    }
}

void Socket::poll() {
    if (fd_ < 0) return;
    const auto generation = generation_;
    const bool timedOut = nowMs() - connectTimeMs_ > timeoutMs_;
    bool report = false;

    if (!connected_) {
        // A transport that owns the descriptor (TLS) watches the TCP connect itself, on its own
        // thread: its step says how the connect went, and the poll costs no system call.
        if (!handshakeDone_ && !transportOwnsFd_) {
            pollfd p{fd_, POLLOUT, 0};
            int ready = ::poll(&p, 1, 0);
            if (ready < 0) throw IOError(std::string("readiness test failed: ") + std::strerror(errno));
            bool writable = ready > 0 && (p.revents & (POLLOUT | POLLERR | POLLHUP));
            if (writable) {
                int soError = 0;
                socklen_t len = sizeof soError;
                ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soError, &len);
                if (soError != 0 || (p.revents & (POLLERR | POLLHUP)) != 0) {
                    runtime::diagnosticDebug("connection to " + host_ + " failed: " + std::strerror(soError));
                    cleanUp();
                    dispatchIoError(TEXT_CONNECTION_FAILED);
                    return;
                }
            }
            if (!writable) {
                if (timedOut) {
                    cleanUp();
                    dispatchIoError(TEXT_CONNECTION_FAILED);
                }
                return;
            }
        }
        if (!handshakeDone_) {
            StepResult step = handshakeStep();
            if (step.step == Step::WouldBlock) {
                // A peer that accepts and never finishes the handshake is bounded by the
                // connect time-out.
                if (timedOut) {
                    cleanUp();
                    dispatchIoError(TEXT_CONNECTION_FAILED);
                }
                return;
            }
            if (step.step == Step::Failed) {
                cleanUp();
                dispatchIoError(step.text);
                return;
            }
            handshakeDone_ = true;
        }
        if (timedOut) {
            cleanUp();
            dispatchIoError(TEXT_CONNECTION_FAILED);
            return;
        }
        report = true;
    }

    // Reading, when connected or about to be reported as connected.
    std::vector<std::uint8_t> collected;
    bool toClose = false;
    bool orderly = false;
    bool drained = false;
    std::uint8_t chunk[READ_CHUNK];
    while (collected.size() < MAX_READ_PER_POLL) {
        IoResult r = receive(chunk, sizeof chunk);
        if (r.io == Io::Data) {
            collected.insert(collected.end(), chunk, chunk + r.count);
            continue;
        }
        if (r.io == Io::End) {
            toClose = true;
            orderly = true;
        } else if (r.io == Io::Broken) {
            runtime::diagnosticDebug("connection to " + host_ + " broke: " + r.text);
            toClose = true;
        } else {
            drained = true;
        }
        break;
    }
    if (watchId_ != 0 && !toClose) {
        // Read to its end: watched again for the next bytes; stopped early: read again at the
        // next poll whatever the watch says.
        moreToRead_ = !drained;
        if (readable_ && drained) {
            readable_ = false;
            Readiness::instance().rearm(*this);
        }
    }

    // A peer that ends the stream in the poll that completes the connection still had a working
    // connection: it is reported, then its data, then the close.
    if (report && (!toClose || orderly)) {
        connected_ = true;
        if (!toClose) watchReadable();
        dispatchEvent(CONNECT);
        if (generation != generation_) return;  // a listener closed or reconnected the socket
    }

    if (!collected.empty()) {
        runtime::ByteArray fresh;
        const auto& old = input_.bytes();
        fresh.bytes().assign(old.begin() + static_cast<std::ptrdiff_t>(std::min(input_.position(), old.size())),
                             old.end());
        fresh.bytes().insert(fresh.bytes().end(), collected.begin(), collected.end());
        fresh.setPosition(0);
        input_ = std::move(fresh);
        dispatchEvent(std::make_shared<ProgressEvent>(SOCKET_DATA, collected.size(), collected.size()));
        if (generation != generation_) return;
        // Read in full by the listeners, as a reply is: the buffer goes until the next one.
        if (input_.bytesAvailable() == 0) input_ = runtime::ByteArray();
    }

    if (toClose) {
        const bool wasConnected = connected_;
        cleanUp(orderly);
        if (wasConnected) {
            dispatchEvent(CLOSE);
        } else {
            dispatchIoError(TEXT_CONNECTION_FAILED);
        }
        return;
    }

    if (fd_ >= 0 && handshakeDone_) {
        std::string error;
        if (!sendPending(error)) dispatchIoError(error);
    }
}

}  // namespace platform::net

/*
 * Wraps the POSIX socket calls that an ICMP echo over IPv4 needs: opening, waiting, sending,
 * receiving, closing and host lookup. A handle from either open function goes into the other
 * socket calls, which first pass it through one validity check. Opening reports refusal as a null
 * handle, while waiting, sending, receiving and lookup throw IcmpSocketError. Calls that a signal
 * interrupts are repeated, except close. Nothing here locks, so callers must not close a handle
 * while another thread still uses it.
 */
#include "system/network/native/IcmpSocket.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "system/network/PingPacket.hpp"

namespace korvel::system::network::native {

namespace {

// Closing keeps the number in the handle, so this test catches a null or unopened handle but
// cannot recognise a closed one.
const ICMPSocketWrapper& check(const IcmpSocketHandle& socket) {
    if (!socket || socket->fd < 0) throw IcmpSocketError("Invalid socket handle");
    return *socket;
}

// Folds errno into two texts: "Blocking" means the call may succeed later, "EOF" covers the rest.
// Callers handle EINTR themselves before coming here.
[[noreturn]] void blockError(int err) {
    if (err == EAGAIN || err == EWOULDBLOCK || err == EINPROGRESS || err == EALREADY)
        throw IcmpSocketError("Blocking");
    throw IcmpSocketError("EOF");
}

IcmpSocketHandle wrap(int fd, bool raw) {
    int one = 1;
    (void)one;
#ifdef SO_NOSIGPIPE
    ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
    // Close-on-exec keeps a program started by this process from inheriting the socket. The
    // existing flags are read first so that they survive the update.
    int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    auto h = std::make_shared<ICMPSocketWrapper>();
    h->fd = fd;
    h->raw = raw;
    return h;
}

}  // namespace

IcmpSocketHandle icmpSocketNew(bool, bool) {
    int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0) return nullptr;
    return wrap(fd, false);
}

IcmpSocketHandle icmpSocketNewRaw() {
    int fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (fd < 0) return nullptr;
    return wrap(fd, true);
}

void icmpSocketSetBlocking(const IcmpSocketHandle& socket, bool blocking) {
    const int fd = check(socket).fd;
    // Only O_NONBLOCK changes; the other status flags are written back as read.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return;
    ::fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

SelectResult icmpSocketSelect(const std::optional<std::vector<IcmpSocketHandle>>& read,
                              const std::optional<std::vector<IcmpSocketHandle>>& write,
                              const std::optional<std::vector<IcmpSocketHandle>>& other,
                              std::optional<double> timeoutSeconds) {
    // All three lists share one poll array in the order read, write, other. A handle named in two
    // lists gets two entries.
    std::vector<pollfd> fds;
    auto add = [&](const std::optional<std::vector<IcmpSocketHandle>>& list, short events) {
        if (!list) return;
        if (list->size() > 1024) throw IcmpSocketError("Too many sockets in select");
        for (const auto& h : *list) fds.push_back({check(h).fd, events, 0});
    };
    add(read, POLLIN);
    add(write, POLLOUT);
    add(other, POLLPRI);

    using Clock = std::chrono::steady_clock;
    const bool forever = !timeoutSeconds || *timeoutSeconds < 0;
    // A fixed deadline keeps repeated interruptions from stretching the wait, as each round polls
    // only for the time left.
    const auto deadline =
        Clock::now() + std::chrono::microseconds(forever ? 0 : static_cast<long long>(*timeoutSeconds * 1e6));
    for (;;) {
        int ms = -1;
        if (!forever) {
            auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
            // Rounds up so that poll does not return before the deadline: 1500 µs left gives (1500
            // + 999) / 1000 = 2 ms, where plain division would give 1.
            ms = left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
        }
        int rc = ::poll(fds.data(), fds.size(), ms);
        if (rc >= 0) break;
        if (errno != EINTR) throw IcmpSocketError("Select error " + std::to_string(errno));
    }

    SelectResult result;
    std::size_t index = 0;
    // The running index pairs each handle with its poll entry, so the lists must be collected in
    // the order they were added.
    auto collect = [&](const std::optional<std::vector<IcmpSocketHandle>>& list, short ready) {
        if (!list) return std::optional<std::vector<IcmpSocketHandle>>();
        std::vector<IcmpSocketHandle> out;
        for (const auto& h : *list) {
            if (fds[index++].revents & ready) out.push_back(h);
        }
        return std::optional<std::vector<IcmpSocketHandle>>(std::move(out));
    };
    // poll reports hang-ups and errors unasked. Counting them as ready lets the caller's next read
    // or write meet the failure.
    result.read = collect(read, POLLIN | POLLHUP | POLLERR);
    result.write = collect(write, POLLOUT | POLLHUP | POLLERR);
    result.other = collect(other, POLLPRI);
    return result;
}

std::uint16_t icmpSocketSendEcho(const IcmpSocketHandle& socket, std::vector<std::uint8_t>& request,
                                 const IcmpAddress& address, int sequence, int identifier) {
    const int fd = check(socket).fd;
    if (request.empty()) request.resize(1);
    const std::size_t length = request.size();
    if (request.size() < 8) request.resize(8);
    // The checksum field must be zero while the sum is computed, and a reused request still holds
    // its previous sum.
    request[2] = 0;
    request[3] = 0;
    // Only the low 16 bits travel: identifier 0x1234 becomes the bytes 0x34, 0x12.
    request[4] = static_cast<std::uint8_t>(identifier & 0xFF);
    request[5] = static_cast<std::uint8_t>((identifier >> 8) & 0xFF);
    request[6] = static_cast<std::uint8_t>(sequence & 0xFF);
    request[7] = static_cast<std::uint8_t>((sequence >> 8) & 0xFF);
    const std::uint16_t sum = icmpChecksum(request.data(), length);
    request[2] = static_cast<std::uint8_t>(sum & 0xFF);
    request[3] = static_cast<std::uint8_t>(sum >> 8);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(address.port));
    // The host is already in network order, so unlike the port it is not converted.
    to.sin_addr.s_addr = address.host;
    for (;;) {
        ssize_t n = ::sendto(fd, request.data(), request.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to),
                             sizeof to);
        if (n >= 0) break;
        if (errno != EINTR) blockError(errno);
    }
    return sum;
}

std::size_t icmpSocketReceive(const IcmpSocketHandle& socket, std::uint8_t* buffer, std::size_t size, bool dontWait) {
    const int fd = check(socket).fd;
    std::uint8_t one = 0;
    // A zero size reads into a local byte, leaving the caller's buffer untouched; a waiting
    // datagram is still consumed.
    if (size == 0) buffer = &one, size = 1;
    for (;;) {
        ssize_t n = ::recv(fd, buffer, size, dontWait ? MSG_DONTWAIT : 0);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) blockError(errno);
    }
}

void icmpSocketClose(const IcmpSocketHandle& socket) {
    const int fd = check(socket).fd;
    // Linux releases the descriptor even when close reports EINTR; retrying could close a
    // descriptor another thread has opened since.
    ::close(fd);
}

IcmpAddress icmpHostResolve(const std::string& host) {
    IcmpAddress out;
    in_addr a{};
    if (::inet_pton(AF_INET, host.c_str(), &a) == 1) {
        out.host = a.s_addr;
        return out;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    int rc;
    // errno is meaningful only when the lookup returns EAI_SYSTEM, hence the paired test.
    do {
        rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &res);
    } while (rc == EAI_SYSTEM && errno == EINTR);
    if (rc != 0 || res == nullptr) throw IcmpSocketError("Unknown host:" + host);
    for (addrinfo* p = res; p; p = p->ai_next) {
        if (p->ai_family == AF_INET) {
            // The address is copied out before the result list is freed.
            out.host = reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr.s_addr;
            ::freeaddrinfo(res);
            return out;
        }
    }
    ::freeaddrinfo(res);
    throw IcmpSocketError("Unknown host:" + host);
}

std::string icmpHostToString(std::uint32_t host) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = host;
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

}  // namespace korvel::system::network::native

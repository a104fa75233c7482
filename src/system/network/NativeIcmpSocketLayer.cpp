/*
 * Gives the echo engine ICMP over real sockets, preferring the unprivileged datagram kind and
 * falling back to a raw one. A raw socket delivers IP headers and other programs' traffic, so
 * receive() filters and reshapes its datagrams until both kinds look alike to the caller. Each
 * wait polls the socket together with an eventfd, which interrupt() makes readable to end the wait
 * early.
 */
#include "system/network/NativeIcmpSocketLayer.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "core/logging/Logger.hpp"
#include "system/network/PingPacket.hpp"

namespace korvel::system::network {

namespace {
// Shared by all instances, so the warning is logged once per process however often open() fails.
std::atomic<bool> warnedUnavailable{false};

// Reads the low byte first: 0x34 0x12 gives 0x1234.
std::uint16_t low16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// An echo message of ours: long enough for the id text and separator, whose identifier field
// equals the id in its data.
bool isOurEcho(const std::uint8_t* icmp, std::size_t n) {
    // The 8-byte ICMP header and 4 bytes of id text put the separator at index 12, hence at least
    // 13 bytes.
    if (n < 13 || icmp[12] != '|') return false;
    return PingPacket::embeddedIdOf(icmp + 8, 4) == low16(icmp + 4);
}
}  // namespace

// Non-blocking, so that clearInterrupt() returns at once when no interrupt is pending. If the
// eventfd can't be made, waits poll the socket alone and interrupt() has no effect.
NativeIcmpSocketLayer::NativeIcmpSocketLayer() { wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

NativeIcmpSocketLayer::~NativeIcmpSocketLayer() {
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

IcmpSocketHandle NativeIcmpSocketLayer::open() {
    auto socket = native::icmpSocketNew(true, false);
    if (!socket) socket = native::icmpSocketNewRaw();
    if (!socket) {
        if (!warnedUnavailable.exchange(true)) {
            core::logging::Logger::warning(
                "Pinging is disabled: the system allows neither an unprivileged ICMP socket "
                "(net.ipv4.ping_group_range) nor a raw one (root or CAP_NET_RAW).");
        }
        return nullptr;
    }
    if (socket->raw) {
        // The raw socket also reads every request we send to loopback, so give it room.
        int size = 1 << 20;
        ::setsockopt(socket->fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    return socket;
}

void NativeIcmpSocketLayer::setBlocking(const IcmpSocketHandle& socket, bool blocking) {
    native::icmpSocketSetBlocking(socket, blocking);
}

// A wake-up through the eventfd returns false, just like a time-out. An error or hang-up on the
// socket counts as ready, so the caller goes on to the call that reports it.
bool NativeIcmpSocketLayer::wait(const IcmpSocketHandle& socket, short events, double timeoutSeconds) {
    if (!socket || socket->fd < 0) throw IcmpSocketError("Invalid socket handle");
    pollfd fds[2] = {{socket->fd, events, 0}, {wakeFd_, POLLIN, 0}};
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::microseconds(static_cast<long long>(timeoutSeconds * 1e6));
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
        // Rounds up to whole milliseconds: 1500 µs left becomes 2 ms, and 1 µs becomes 1 rather
        // than a poll that returns too early. After a signal the loop comes back here with only
        // the time still left.
        int ms = left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
        int rc = ::poll(fds, wakeFd_ >= 0 ? 2 : 1, ms);
        if (rc >= 0) return (fds[0].revents & (events | POLLERR | POLLHUP)) != 0;
        if (errno != EINTR) throw IcmpSocketError("Select error " + std::to_string(errno));
    }
}

bool NativeIcmpSocketLayer::waitWritable(const IcmpSocketHandle& socket, double timeoutSeconds) {
    return wait(socket, POLLOUT, timeoutSeconds);
}

bool NativeIcmpSocketLayer::waitReadable(const IcmpSocketHandle& socket, double timeoutSeconds) {
    return wait(socket, POLLIN, timeoutSeconds);
}

void NativeIcmpSocketLayer::sendEcho(const IcmpSocketHandle& socket, std::vector<std::uint8_t>& request,
                                     const IcmpAddress& address, int sequence, int identifier) {
    native::icmpSocketSendEcho(socket, request, address, sequence, identifier);
}

// Strips the IPv4 header and keeps only answers to our own echoes; 0 means the datagram is to be
// dropped. Each length is checked before the bytes behind it are read, and the copy is cut to
// outSize.
std::size_t NativeIcmpSocketLayer::normaliseRawDatagram(const std::uint8_t* in, std::size_t length,
                                                        std::uint8_t* out, std::size_t outSize) {
    if (length < 20) return 0;
    // The low four bits count 32-bit words: 0x45 gives 5, so a header of 20 bytes.
    const std::size_t ihl = static_cast<std::size_t>(in[0] & 0x0F) * 4;
    if (ihl < 20 || length < ihl + 8) return 0;
    const std::uint8_t* icmp = in + ihl;
    const std::size_t n = length - ihl;
    const std::uint8_t type = icmp[0];
    // Type 0 is an echo reply. Our own requests, read back on loopback, have type 8 and fall
    // through to the final return.
    if (type == 0) {
        if (!isOurEcho(icmp, n)) return 0;
        const std::size_t take = std::min(n, outSize);
        std::memcpy(out, icmp, take);
        return take;
    }
    // Destination unreachable, time exceeded and parameter problem.
    if (type == 3 || type == 11 || type == 12) {
        // The error quotes the offending datagram: its IPv4 header, then our echo request.
        const std::uint8_t* inner = icmp + 8;
        const std::size_t innerLength = n - 8;
        if (innerLength < 20) return 0;
        const std::size_t innerIhl = static_cast<std::size_t>(inner[0] & 0x0F) * 4;
        // Byte 9 of the quoted IPv4 header is the protocol, and 1 is ICMP.
        if (innerIhl < 20 || innerLength < innerIhl + 8 || inner[9] != 1) return 0;
        const std::uint8_t* request = inner + innerIhl;
        const std::size_t requestLength = innerLength - innerIhl;
        if (request[0] != 8 || !isOurEcho(request, requestLength)) return 0;
        const std::size_t take = std::min(requestLength, outSize);
        std::memcpy(out, request, take);
        // The result is our request with the error's type and code on top, so its identifier and
        // sequence still tell which ping failed. A time-exceeded error (11, code 0) for sequence 7
        // comes out as 11, 0 with sequence 7. The checksum bytes stay those of the request.
        if (take >= 2) out[0] = type, out[1] = icmp[1];
        return take;
    }
    return 0;
}

std::size_t NativeIcmpSocketLayer::receive(const IcmpSocketHandle& socket, std::uint8_t* buffer, std::size_t size,
                                           bool dontWait) {
    // Only raw sockets need the filter; the rest goes straight to the caller's buffer.
    if (!socket || !socket->raw) return native::icmpSocketReceive(socket, buffer, size, dontWait);
    std::uint8_t datagram[1500];
    for (;;) {
        // With a foreign datagram first and nothing behind it, even a call without dontWait ends
        // in the "Blocking" error.
        const std::size_t n = native::icmpSocketReceive(socket, datagram, sizeof datagram, dontWait);
        const std::size_t kept = normaliseRawDatagram(datagram, n, buffer, size);
        if (kept > 0) return kept;
        // Not for us: look at the next one, but never block once the queue is empty.
        dontWait = true;
    }
}

void NativeIcmpSocketLayer::close(const IcmpSocketHandle& socket) { native::icmpSocketClose(socket); }

IcmpAddress NativeIcmpSocketLayer::resolve(const std::string& host) { return native::icmpHostResolve(host); }

// Polling doesn't consume the eventfd's counter, so it stays readable for all waiting threads
// until clearInterrupt() reads it.
void NativeIcmpSocketLayer::interrupt() {
    if (wakeFd_ >= 0) {
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
    }
}

void NativeIcmpSocketLayer::clearInterrupt() {
    if (wakeFd_ >= 0) {
        std::uint64_t value = 0;
        // One read sets the counter back to zero, however many interrupts were added.
        [[maybe_unused]] auto n = ::read(wakeFd_, &value, sizeof value);
    }
}

// Probes in the same order as open(), closing each socket at once and logging no warning.
std::string NativeIcmpSocketLayer::availableKind() {
    if (auto s = native::icmpSocketNew(true, false)) {
        native::icmpSocketClose(s);
        return "datagram";
    }
    if (auto s = native::icmpSocketNewRaw()) {
        native::icmpSocketClose(s);
        return "raw";
    }
    return "none";
}

}  // namespace korvel::system::network

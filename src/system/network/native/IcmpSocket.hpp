#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvel::system::network::native {

// The failures of this layer; what() is one of the layer's short texts ("Invalid socket handle",
// "Blocking", "EOF", "Too many sockets in select", "Select error N", "Unknown host:NAME").
class IcmpSocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The handle of one ICMP socket. Closing leaves the descriptor in place; the owner drops the
// handle after closing it.
struct ICMPSocketWrapper {
    int fd = -1;
    // A raw socket (the kernel refused an unprivileged datagram one): datagrams arrive with their
    // IPv4 header and the socket sees every ICMP message of the host.
    bool raw = false;
};
using IcmpSocketHandle = std::shared_ptr<ICMPSocketWrapper>;

// An IPv4 address as the resolver gives it: the four bytes in memory are the address in network
// order. The port is 0 for ICMP.
struct IcmpAddress {
    std::uint32_t host = 0;
    std::int32_t port = 0;
};

// An unprivileged ICMP datagram socket; null when the system refuses it.
IcmpSocketHandle icmpSocketNew(bool datagram = true, bool ipv6 = false);
// A raw ICMP socket (root or CAP_NET_RAW); null when the system refuses it.
IcmpSocketHandle icmpSocketNewRaw();
void icmpSocketSetBlocking(const IcmpSocketHandle& socket, bool blocking);

// Waits until handles are ready: read (readable or hung up), write (writable), other (urgent
// data). A null list gives a null entry in the result; a null time-out or a negative one waits
// without limit. Uses poll, so descriptors of 1024 and above work; lists longer than 1024 are
// still refused, as callers of the select form expect.
struct SelectResult {
    std::optional<std::vector<IcmpSocketHandle>> read, write, other;
};
SelectResult icmpSocketSelect(const std::optional<std::vector<IcmpSocketHandle>>& read,
                              const std::optional<std::vector<IcmpSocketHandle>>& write,
                              const std::optional<std::vector<IcmpSocketHandle>>& other,
                              std::optional<double> timeoutSeconds);

// Stamps identifier and sequence number (low byte first) and the checksum into the request in
// place, then sends it as one datagram. Raises "Blocking" or "EOF" on failure.
std::uint16_t icmpSocketSendEcho(const IcmpSocketHandle& socket, std::vector<std::uint8_t>& request,
                                 const IcmpAddress& address, int sequence, int identifier);

// Receives one datagram into buffer[0..size), cutting a longer one; returns its length. Raises
// "Blocking" when nothing waits on a non-blocking socket, "EOF" on other errors. With `dontWait`
// the call never blocks, whatever the socket's mode.
std::size_t icmpSocketReceive(const IcmpSocketHandle& socket, std::uint8_t* buffer, std::size_t size,
                              bool dontWait = false);
void icmpSocketClose(const IcmpSocketHandle& socket);

// IPv4 address of a name: dotted form first, else the system's lookup (first IPv4 result).
// Raises "Unknown host:NAME".
IcmpAddress icmpHostResolve(const std::string& host);
std::string icmpHostToString(std::uint32_t host);

}  // namespace korvel::system::network::native

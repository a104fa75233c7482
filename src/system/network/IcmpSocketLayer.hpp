#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/network/native/IcmpSocket.hpp"

namespace korvel::system::network {

using native::IcmpAddress;
using native::IcmpSocketError;
using native::IcmpSocketHandle;

// What the echo engine needs of the network. The native layer sits on real sockets; tests give
// the engine a fake. Failures are raised as IcmpSocketError with the layer's texts.
class IcmpSocketLayer {
public:
    virtual ~IcmpSocketLayer() = default;

    // A new ICMP socket, or null when the system allows none.
    virtual IcmpSocketHandle open() = 0;
    virtual void setBlocking(const IcmpSocketHandle& socket, bool blocking) = 0;
    // Whether the socket became writable (readable) within the time-out.
    virtual bool waitWritable(const IcmpSocketHandle& socket, double timeoutSeconds) = 0;
    virtual bool waitReadable(const IcmpSocketHandle& socket, double timeoutSeconds) = 0;
    virtual void sendEcho(const IcmpSocketHandle& socket, std::vector<std::uint8_t>& request,
                          const IcmpAddress& address, int sequence, int identifier) = 0;
    // One datagram, starting with its ICMP header, into buffer[0..size); returns its length.
    // Raises "Blocking" when none is waiting (always so with dontWait).
    virtual std::size_t receive(const IcmpSocketHandle& socket, std::uint8_t* buffer, std::size_t size,
                                bool dontWait) = 0;
    virtual void close(const IcmpSocketHandle& socket) = 0;
    virtual IcmpAddress resolve(const std::string& host) = 0;
    // Makes every current and later wait return at once, so that the engine can end promptly.
    virtual void interrupt() {}
    // Undoes interrupt() before the engine starts new threads.
    virtual void clearInterrupt() {}
};

}  // namespace korvel::system::network

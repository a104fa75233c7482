// Arbitrary datagrams through the reply parser in each layout, the raw-socket filter, and the
// read loop's handling of a datagram shorter or longer than its receive buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "system/network/NativeIcmpSocketLayer.hpp"
#include "system/network/PingPacket.hpp"

using namespace korvel::system::network;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (auto layout :
         {PingPacket::Layout::IcmpFirst, PingPacket::Layout::IpHeaderFirst, PingPacket::Layout::WindowsIp}) {
        auto packet = PingPacket::fromBytes(data, size, layout);
        if (packet && packet->header) (void)packet->header->getSourceIP();
    }
    std::uint8_t buffer[PingPacket::kReceiveSize];
    const std::size_t kept = NativeIcmpSocketLayer::normaliseRawDatagram(data, size, buffer, sizeof buffer);
    if (kept > sizeof buffer) __builtin_trap();
    const std::size_t n = size < sizeof buffer ? size : sizeof buffer;
    std::memcpy(buffer, data, n);
    std::memset(buffer + n, 0, sizeof buffer - n);
    (void)PingPacket::fromBytes(buffer, sizeof buffer);
    (void)PingPacket::embeddedIdOf(data, size);
    return 0;
}

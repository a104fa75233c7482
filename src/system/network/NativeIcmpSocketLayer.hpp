#pragma once

#include <string>

#include "system/network/IcmpSocketLayer.hpp"

namespace korvel::system::network {

// The real layer: an unprivileged ICMP datagram socket where the kernel allows it
// (net.ipv4.ping_group_range), else a raw ICMP socket (root or CAP_NET_RAW). Where neither is
// allowed, open() gives null and one WARNING per run says why.
//
// A raw socket sees every ICMP message of the host, with its IPv4 header: receive() strips the
// header, drops echo requests (on loopback the socket reads its own), passes on echo replies
// whose identifier field matches the identifier in their data, and rewrites an error message
// (unreachable, time exceeded) about one of our requests into the same form, so that the engine
// sees what a datagram socket would give it.
class NativeIcmpSocketLayer : public IcmpSocketLayer {
public:
    NativeIcmpSocketLayer();
    ~NativeIcmpSocketLayer() override;

    IcmpSocketHandle open() override;
    void setBlocking(const IcmpSocketHandle& socket, bool blocking) override;
    bool waitWritable(const IcmpSocketHandle& socket, double timeoutSeconds) override;
    bool waitReadable(const IcmpSocketHandle& socket, double timeoutSeconds) override;
    void sendEcho(const IcmpSocketHandle& socket, std::vector<std::uint8_t>& request, const IcmpAddress& address,
                  int sequence, int identifier) override;
    std::size_t receive(const IcmpSocketHandle& socket, std::uint8_t* buffer, std::size_t size,
                        bool dontWait) override;
    void close(const IcmpSocketHandle& socket) override;
    IcmpAddress resolve(const std::string& host) override;
    void interrupt() override;
    void clearInterrupt() override;

    // Which kind of socket this machine allows: "datagram", "raw" or "none" (opens and closes
    // one of each kind as needed).
    static std::string availableKind();

    // The raw-socket filter on its own: turns one raw datagram (IPv4 header first) into the form
    // a datagram socket gives, into out[0..outSize); returns its length, or 0 to drop it.
    static std::size_t normaliseRawDatagram(const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                                            std::size_t outSize);

private:
    bool wait(const IcmpSocketHandle& socket, short events, double timeoutSeconds);
    int wakeFd_ = -1;
};

}  // namespace korvel::system::network

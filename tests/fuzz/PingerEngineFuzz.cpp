// Datagrams of any content driven through the echo engine itself, not only the packet parser:
// three targets are awaiting replies, and the input is a series of chunks, each a head byte and
// up to 127 bytes. With the head's top bit set the chunk is laid over a genuine reply to one of
// the requests sent (so that mutations reach the matching of ids, types and sequence numbers);
// otherwise it is a datagram of its own. Between datagrams time passes, so that time-outs,
// re-sends and late replies mix. Every result must name one of the three targets, and none may be
// lost or finish.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "system/network/FakeIcmpLayer.hpp"
#include "system/network/PingerEngine.hpp"

using korvel::testing::FakeIcmpLayer;
using namespace korvel::system::network;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> hosts = {"10.0.0.1", "10.0.0.2", "10.0.0.3"};
    auto layer = std::make_shared<FakeIcmpLayer>();
    double clock = 1000;
    PingerEngine engine({layer, [&clock] { return clock; }, [] { return 3; }, false});
    engine.init({.keepThreadsAlive = true});
    bool foreign = false;
    engine.addPingListener([&foreign](const std::string& address, PingEvent) {
        if (std::find(hosts.begin(), hosts.end(), address) == hosts.end()) foreign = true;
    });
    engine.startPings(hosts, 0, 2000, 300);
    for (std::size_t i = 0; i < hosts.size(); ++i) engine.writePass();

    for (std::size_t at = 0; at < size;) {
        const std::uint8_t head = data[at++];
        const std::size_t n = std::min<std::size_t>(head & 0x7f, size - at);
        std::vector<std::uint8_t> datagram;
        if ((head & 0x80) && !layer->sent.empty()) {
            datagram = FakeIcmpLayer::replyFor(layer->sent[n % layer->sent.size()]);
            if (datagram.size() < n) datagram.resize(n);
            for (std::size_t i = 0; i < n; ++i) datagram[i] ^= data[at + i];
        } else {
            datagram.assign(data + at, data + at + n);
        }
        at += n;
        layer->queue(std::move(datagram));
        engine.readPass();
        clock += 250 * (head & 0x0f);
        engine.limboPass();
        for (std::size_t i = 0; i < hosts.size(); ++i) engine.writePass();
        while (engine.queuedEvents() > 0) engine.eventPass();
    }
    if (foreign || engine.liveTargets() != hosts.size()) std::abort();
    return 0;
}

/*
 * Runs the ping engine and the native socket layer against the machine's own kernel. The tests
 * that open an ICMP socket skip themselves where none is allowed; resolving addresses needs no
 * such socket. In the engine test the listeners collect events under one mutex, and the test waits
 * on a condition variable until the stop is announced.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "system/network/NativeIcmpSocketLayer.hpp"
#include "system/network/PingerEngine.hpp"

using namespace korvel::system::network;

namespace {
// GTEST_SKIP returns from this function only, so each caller has to ask IsSkipped and return by
// itself.
void skipWithoutIcmp() {
    if (NativeIcmpSocketLayer::availableKind() == "none")
        GTEST_SKIP() << "this machine allows neither an unprivileged ICMP socket (net.ipv4.ping_group_range) "
                        "nor a raw one (root or CAP_NET_RAW)";
}
}  // namespace

// Real echo requests to loopback through whichever ICMP socket the machine allows.
TEST(LivePing, LoopbackAnswersThroughTheEngine) {
    skipWithoutIcmp();
    if (::testing::Test::IsSkipped()) return;
    PingerEngine engine({});
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::pair<std::string, PingEvent>> got;
    bool stopped = false;
    engine.addPingListener([&](const std::string& a, PingEvent e) {
        std::lock_guard lock(m);
        got.emplace_back(a, e);
        cv.notify_all();
    });
    engine.addStopListener([&] {
        std::lock_guard lock(m);
        stopped = true;
        cv.notify_all();
    });
    engine.startPings({"127.0.0.1", "127.0.0.2", "127.0.0.3"}, 1, 2000, 1000);
    std::unique_lock lock(m);
    // The predicate also covers a stop that was announced before the wait began.
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return stopped; }));
    // One ping to each of three addresses gives a Ping and a PingStop apiece, six events in all.
    ASSERT_EQ(got.size(), 6u);
    int pings = 0;
    for (const auto& [address, e] : got) {
        if (e.kind == PingEventKind::Ping) {
            ++pings;
            EXPECT_GE(e.value, 0) << address;
            EXPECT_LT(e.value, 1000) << address;
        } else {
            EXPECT_EQ(e.kind, PingEventKind::PingStop) << address << " " << e.toString();
        }
    }
    EXPECT_EQ(pings, 3) << "kind " << NativeIcmpSocketLayer::availableKind();
}

TEST(LivePing, SocketLayerBasics) {
    skipWithoutIcmp();
    if (::testing::Test::IsSkipped()) return;
    NativeIcmpSocketLayer layer;
    auto socket = layer.open();
    ASSERT_TRUE(socket);
    layer.setBlocking(socket, false);
    std::uint8_t buffer[84];
    // A marker value, so that a receive that wrote anything would show in the check below.
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    // Nothing waiting: "Blocking", buffer untouched.
    try {
        (void)native::icmpSocketReceive(socket, buffer, sizeof buffer);
        // A raw socket may have something of the host's own traffic; only a datagram one is quiet.
        if (!socket->raw) ADD_FAILURE() << "expected Blocking";
    } catch (const IcmpSocketError& e) {
        EXPECT_STREQ(e.what(), "Blocking");
        EXPECT_EQ(buffer[0], 0xEE);
    }

    // poll, not select: a descriptor above 1023 is waited on like any other.
    const int high = ::fcntl(socket->fd, F_DUPFD_CLOEXEC, 1500);
    ASSERT_GE(high, 1500);
    auto highHandle = std::make_shared<native::ICMPSocketWrapper>(native::ICMPSocketWrapper{high, socket->raw});
    auto ready = native::icmpSocketSelect(std::nullopt, std::vector<IcmpSocketHandle>{highHandle}, std::nullopt, 1.0);
    ASSERT_TRUE(ready.write);
    EXPECT_EQ(ready.write->size(), 1u);
    // A list that was not asked for comes back absent, not empty.
    EXPECT_FALSE(ready.read);

    // One socket repeated is enough: the length of the list counts, not the number of different
    // descriptors.
    std::vector<IcmpSocketHandle> tooMany(1025, socket);
    try {
        native::icmpSocketSelect(tooMany, std::nullopt, std::nullopt, 0.0);
        ADD_FAILURE();
    } catch (const IcmpSocketError& e) {
        EXPECT_STREQ(e.what(), "Too many sockets in select");
    }
    EXPECT_THROW(native::icmpSocketSelect(std::vector<IcmpSocketHandle>{nullptr}, std::nullopt, std::nullopt, 0.0),
                 IcmpSocketError);
    native::icmpSocketClose(highHandle);
    layer.close(socket);
}

TEST(SocketLayer, ResolvesDottedAddressesWithoutLookup) {
    auto a = native::icmpHostResolve("10.0.0.1");
    EXPECT_EQ(native::icmpHostToString(a.host), "10.0.0.1");
    EXPECT_EQ(a.port, 0);
    // The .invalid domain is reserved and never resolves, so the failure does not hang on the
    // network's name server.
    EXPECT_THROW(native::icmpHostResolve("no-such-host.invalid"), IcmpSocketError);
}

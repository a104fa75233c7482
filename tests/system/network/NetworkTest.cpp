/*
 * Checks host lookup and the listing of network interfaces. Merging and filtering run on a raw
 * list made by hand, so their results do not depend on the machine. The last test reads the real
 * interfaces and needs a loopback named lo.
 */
#include <gtest/gtest.h>

#include "system/network/Network.hpp"

using namespace korvel::system::network;

TEST(Network, HostInfoOfALiteralAndOfAnUnknownName) {
    auto info = Network::getHostInfo("127.0.0.1");
    ASSERT_TRUE(info.success);
    ASSERT_TRUE(info.entries);
    ASSERT_FALSE(info.entries->empty());
    EXPECT_EQ(info.entries->front().ipv4.value_or(""), "127.0.0.1");

    auto none = Network::getHostInfo("no-such-host.invalid");
    EXPECT_FALSE(none.success);
    EXPECT_NE(none.errorCode, 0);
    EXPECT_FALSE(none.entries);
}

namespace {
RawInterfaceItem item(std::string name, bool up, bool lo, std::optional<std::string> v4 = {},
                      std::optional<std::string> v6 = {}) {
    RawInterfaceItem i;
    i.name = std::move(name);
    i.enabled = up;
    i.loopback = lo;
    i.ipv4 = v4;
    i.ipv6 = v6;
    return i;
}
}  // namespace

TEST(Network, MergesByNameAndFilters) {
    RawInterfaceList raw;
    raw.success = true;
    raw.errorCode = 0;
    // The entries differ so that each filter has something to drop: eth0 comes three times, eth1
    // is down, and only lo is loopback.
    raw.entries = std::vector<RawInterfaceItem>{
        item("lo", true, true, "127.0.0.1"),
        item("eth0", true, false),  // link-level item
        item("eth0", true, false, std::nullopt, "fe80::1"),
        item("eth0", true, false, std::nullopt, "fe80::2"),
        item("eth1", false, false, "192.0.2.9"),
        item("wlan0", true, false, "198.51.100.4"),
    };
    // The vectors are compared in order, so the expected names must stand as the entries are
    // walked.
    auto names = [](const NetworkInterfaceList& l) {
        std::vector<std::string> out;
        if (l.entries)
            for (auto& [n, e] : *l.entries) out.push_back(n);
        return out;
    };
    struct Case {
        int filter;
        std::vector<std::string> expected;
    } cases[] = {
        {1, {"eth0", "eth1", "wlan0"}},
        {16, {"lo"}},
        {6, {"wlan0"}},
        {8, {"eth0"}},
        {2, {"eth0", "wlan0"}},
    };
    // Filter 1 drops lo but keeps eth1, which is down; 2 drops both. 8 keeps eth0, which has only
    // IPv6 addresses, and 6 keeps wlan0, which has only an IPv4 one.
    for (const auto& c : cases) {
        auto l = Network::mergeAndFilter(raw, c.filter);
        EXPECT_TRUE(l.success);
        EXPECT_EQ(names(l), c.expected) << "filter " << c.filter;
    }
    auto all = Network::mergeAndFilter(raw, 1);
    // Of two IPv6 addresses under one name, the later entry wins.
    EXPECT_EQ(all.entries->at("eth0").ipv6.value_or(""), "fe80::2");

    RawInterfaceList failed;
    failed.errorCode = 2;
    EXPECT_EQ(Network::mergeAndFilter(failed, 1).errorCode, 2);
    RawInterfaceList empty;
    empty.success = true;
    empty.errorCode = 0;
    empty.entries = std::vector<RawInterfaceItem>{};
    // A listing that succeeded but holds nothing is turned into a failure with code 1, while the
    // failed one above kept its own code.
    auto e = Network::mergeAndFilter(empty, 1);
    EXPECT_FALSE(e.success);
    EXPECT_EQ(e.errorCode, 1);
}

TEST(Network, ThisMachineListsItsLoopback) {
    auto lo = Network::getNetworkInterfaces(Network::Loopback);
    ASSERT_TRUE(lo.success);
    ASSERT_TRUE(lo.entries);
    ASSERT_TRUE(lo.entries->contains("lo"));
    EXPECT_EQ(lo.entries->at("lo").ipv4.value_or(""), "127.0.0.1");
    auto def = Network::getNetworkInterfaces();
    // The entries may be absent on a machine that has nothing but loopback, so they are looked
    // into only when present.
    if (def.entries) {
        EXPECT_FALSE(def.entries->contains("lo"));
    }
}

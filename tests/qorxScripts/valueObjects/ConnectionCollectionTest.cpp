// The loaded list as a flat list and as a tree of sites, locations and firewalls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "qorxScripts/valueObjects/ConnectionCollection.hpp"
#include "support/Observed.hpp"

namespace {

using qorxScripts::valueObjects::ConnectionCollection;
using shared::qorxScripts::valueObjects::ConnectionVO;
using shared::qorxScripts::valueObjects::ConnectionVOPtr;
using shared::qorxScripts::valueObjects::PingState;
using Text = std::optional<std::string>;

// The defaults put records into the same room, rack and host, so a test names just the fields in
// which its records differ. The labels are optional because a missing one and an empty one are
// different cases.
ConnectionVOPtr rec(const std::string& host, Text unid, Text room = std::string("R1"), Text rack = std::string("K1"),
                    Text hostId = std::string("H1"), const std::string& user = "admin", int port = 443,
                    const std::string& desc = "") {
    auto r = std::make_shared<ConnectionVO>();
    r->hostIP = host;
    r->unid = std::move(unid);
    r->room = std::move(room);
    r->rack = std::move(rack);
    r->hostId = std::move(hostId);
    r->userName = user;
    r->hostPort = port;
    r->description = desc;
    return r;
}

// Labels of the direct children of one branch. A location is the path of child indexes from the
// root: {} lists the sites, {0} the locations of the first site, {0, 0} the firewalls of its first
// location.
std::vector<std::string> labels(const ConnectionCollection::Tree& tree,
                                const platform::collections::Location& parent = {}) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < tree.length(parent); ++i) {
        auto location = parent;
        location.push_back(i);
        out.push_back(tree.get(location)->data->label);
    }
    return out;
}

// Shows what the current filter and sort let through, in list order.
std::vector<std::string> hosts(const ConnectionCollection& c) {
    std::vector<std::string> out;
    for (const auto& r : c.toArray()) out.push_back(*r->hostIP);
    return out;
}

// The site is the part of the unid before the dash, or the whole unid without one: "A1-01" goes to
// A1, "B7" to B7. Sites stand in the order in which they first appear.
TEST(ConnectionCollection, RecordsArePlacedBySiteAndLocation) {
    ConnectionCollection c;
    c.add(rec("10.0.0.1", std::string("A1-01")));
    c.add(rec("10.0.0.2", std::string("A1-02")));
    c.add(rec("10.0.0.3", std::string("B7")));
    c.add(rec("10.0.0.4", std::string(""), std::nullopt, std::nullopt, std::nullopt));
    c.add(rec("10.0.0.5", std::string("a1-03")));
    const auto& tree = *c.treeCollection;
    EXPECT_EQ(labels(tree), (std::vector<std::string>{"A1", "B7", "", "a1"}))
        << "a site per unid prefix, case-sensitive";
    EXPECT_EQ(labels(tree, {0}), std::vector<std::string>{"Room R1, Rack K1, Host H1"});
    EXPECT_EQ(labels(tree, {0, 0}), (std::vector<std::string>{"A1-01, ", "A1-02, "}));
    EXPECT_EQ(labels(tree, {2}), std::vector<std::string>{"Room null, Rack null, Host null"})
        << "a hand-made record without labels goes under the empty site and a location of nulls";

    // Four sites exist already, so the new site C has index 4 in the locations below.
    auto twice = rec("10.0.0.9", std::string("C"));
    c.add(twice);
    c.add(twice);
    EXPECT_EQ(tree.length({4, 0}), 2u) << "the same record twice gives two leaves";
    EXPECT_EQ(c.leafOf(twice), (*tree.get({4, 0})->children)[1]) << "the map refers to the second";
    // One removal takes one leaf, so the record added twice is still in the tree once.
    c.remove(twice);
    EXPECT_EQ(tree.length({4, 0}), 1u);
    EXPECT_EQ(tree.length({4}), 1u) << "branches are never pruned";
}

// The search looks for a plain fragment, not a prefix: "10.0" is found in the middle of
// 192.168.10.0. The fields are joined with blanks, so "443 admin" matches the end of port 8443
// together with the user name behind it.
TEST(ConnectionCollection, FiltersBySearchTextAndState) {
    ConnectionCollection c;
    auto a = rec("10.0.0.1", std::string("A1-01"), std::string("Blue"), std::string("K1"), std::string("H1"), "abc",
                 443, "office");
    auto b =
        rec("192.168.10.0", std::string("B7"), std::string("R1"), std::string("K1"), std::string("H1"), "admin", 8443);
    auto d = rec("172.16.0.1", std::string("C3"), std::string("R1"), std::string("K1"), std::string("H1"), "zed", 22);
    for (const auto& r : {a, b, d}) c.add(r);
    struct Row {
        const char* story;
        Text state, search;
        std::vector<std::string> shown;
    } rows[] = {
        {"an address fragment matches address and unid fields",
         std::nullopt,
         std::string("10.0"),
         {"10.0.0.1", "192.168.10.0"}},
        {"case does not matter", std::nullopt, std::string("ABC"), {"10.0.0.1"}},
        {"a blank can match across two fields", std::nullopt, std::string("443 admin"), {"192.168.10.0"}},
        {"the location is not searched in the flat list", std::nullopt, std::string("Blue"), {}},
        {"no search text keeps every record",
         std::nullopt,
         std::string(""),
         {"10.0.0.1", "192.168.10.0", "172.16.0.1"}},
    };
    for (const auto& row : rows) {
        // Each call replaces the filter before it: the row that shows nothing is followed by one
        // that shows all three records again.
        c.filter(row.state, row.search, std::string("Default"));
        EXPECT_EQ(hosts(c), row.shown) << row.story;
    }

    // One record is connected and another is still on its way, so the two state filters below have
    // to agree on which side the second one falls.
    a->setIsConnected(true);
    b->setIsConnecting(true);
    c.filter(std::string("Connected"), std::string(""), std::string("Default"));
    EXPECT_EQ(hosts(c), std::vector<std::string>{"10.0.0.1"});
    c.filter(std::string("Disconnected"), std::string(""), std::string("Default"));
    EXPECT_EQ(hosts(c), (std::vector<std::string>{"192.168.10.0", "172.16.0.1"}))
        << "records being connected count as disconnected";

    // The third argument picks the view that is filtered. Only the first record has the room Blue,
    // and the sites without a match disappear from the tree.
    c.filter(std::nullopt, std::string("Blue"), std::string("By Location"));
    EXPECT_EQ(labels(*c.treeCollection), std::vector<std::string>{"A1"}) << "the tree searches the location too";
    c.filter(std::nullopt, std::string("zed"), std::string("Default"));
    EXPECT_EQ(labels(*c.treeCollection), std::vector<std::string>{"A1"}) << "another view leaves the tree's filter";

    // The arguments are the search text and then the state, the reverse of `filter`. Both views
    // are reset: the flat list has its three records back and the tree its three sites.
    c.resetFilter(std::string(""), std::nullopt);
    EXPECT_EQ(c.length(), 3u);
    EXPECT_FALSE(c.lastFilterSearchString());
    EXPECT_EQ(labels(*c.treeCollection).size(), 3u);
    c.resetFilter(std::string(""), std::string("Connected"));
    EXPECT_EQ(hosts(c), std::vector<std::string>{"10.0.0.1"}) << "an empty search text with a state filters by state";

    // Listening starts right before the call, so the three lines are those of this filter, one for
    // each record.
    korvel::testing::TraceLines traces;
    c.filter(std::string("Sleeping"), std::string(""), std::string("Default"));
    EXPECT_EQ(c.length(), 3u) << "an unknown state applies no test";
    EXPECT_EQ(traces.lines(), std::vector<std::string>(3, "do nothing"));
}

// Sorting by a state moves it ahead of the others: Packet-loss is added third but comes out before
// Disabled, X-failures and Normal. Records without a state still precede it.
TEST(ConnectionCollection, PingStateOrder) {
    ConnectionCollection c;
    const std::vector<std::optional<PingState>> states = {PingState::Normal, PingState::Disabled, PingState::PacketLoss,
                                                          PingState::XFailures, std::nullopt};
    for (std::size_t i = 0; i < states.size(); ++i) {
        auto r = rec("10.0.0." + std::to_string(i + 1), std::string("S"));
        r->setPingState(states[i]);
        c.add(r);
    }
    c.sortByPingState(PingState::PacketLoss, std::string("Default"));
    std::vector<std::string> order;
    for (const auto& r : c.toArray()) order.push_back(r->pingState() ? std::string(toText(*r->pingState())) : "none");
    EXPECT_EQ(order, (std::vector<std::string>{"none", "Packet-loss", "Disabled", "X-failures", "Normal"}))
        << "a record without a state first, then by priority, equal ones in list order";
    // The priorities belong to the latest sort, so they are asked for again after each call, the
    // last time with no state chosen.
    c.sortByPingState(PingState::XFailures, std::string("Default"));
    EXPECT_EQ(c.getCurrentPingSortPriority(PingState::Disabled), 1);
    c.sortByPingState(std::nullopt, std::string("Default"));
    EXPECT_EQ(c.getCurrentPingSortPriority(PingState::Normal), 1);
}

// The flag must stay right when firewalls change in any sequence. A shortcut that remembers one
// disconnected firewall and searches onwards from it would miss those before it, so the steps jump
// back and forth.
TEST(ConnectionCollection, ALocationTellsWhetherAnyOfItsFirewallsIsDisconnectedWhateverTheOrder) {
    ConnectionCollection c;
    std::vector<ConnectionVOPtr> records;
    for (int i = 0; i < 5; ++i) {
        records.push_back(rec("10.0.0." + std::to_string(i + 1), "A1-0" + std::to_string(i + 1)));
        c.add(records.back());
    }
    // Updates have no effect on the tree until this is set. The call with a null record then works
    // out the values of the whole tree, the starting point for the single updates.
    c.enableTreeUpdate = true;
    c.updateConnectedValueInTreeView(nullptr);
    // Each step connects (+) or disconnects (-) one firewall, in an order that goes back behind
    // the one found disconnected last.
    const std::vector<std::pair<int, bool>> steps{{0, true},  {1, true},  {3, true},  {4, true},  {2, true},
                                                  {1, false}, {1, true},  {4, false}, {0, false}, {4, true},
                                                  {0, true},  {3, false}, {3, true}};
    for (std::size_t n = 0; n < steps.size(); ++n) {
        const auto [index, connected] = steps[n];
        // The record gets its new state before the collection is told, so that the record and the
        // reported value agree.
        records[index]->setIsConnected(connected);
        c.updateConnectedValueInTreeView(records[index], connected);
        // The expected value is worked out afresh from the five records. After step 3 firewall 2
        // is still off and the flag holds; step 4 connects it and the flag must drop. After step 9
        // firewall 4 is back, but 0 keeps the flag up.
        bool anyDisconnected = false;
        for (const auto& r : records) anyDisconnected = anyDisconnected || !r->isConnected();
        const auto location = c.treeCollection->get({0, 0})->data;
        EXPECT_EQ(location->hasDisconnection, anyDisconnected) << "after step " << n;
        // The site has this one location, so its flag has to follow the location's.
        EXPECT_EQ(c.treeCollection->get({0})->data->hasDisconnection, anyDisconnected) << "after step " << n;
    }
}

// Two records share a location and the third lies in room R2 of the same site, so the site's
// counts and flags can differ from those of the location.
TEST(ConnectionCollection, BranchesCountTheirConnectedFirewalls) {
    ConnectionCollection c;
    auto a = rec("10.0.0.1", std::string("A1-01"));
    auto b = rec("10.0.0.2", std::string("A1-02"));
    auto other = rec("10.0.0.3", std::string("A1-03"), std::string("R2"));
    for (const auto& r : {a, b, other}) c.add(r);
    a->setIsConnected(true);
    c.updateConnectedValueInTreeView(a, true);
    // This object is kept and read again after the recount, which therefore has to change the
    // branch data in place instead of replacing it.
    auto siteData = c.treeCollection->get({0})->data;
    EXPECT_EQ(siteData->connectedTotal, 0) << "nothing is counted while the tree is not shown";

    c.enableTreeUpdate = true;
    // The recount catches up with what was ignored before: the first record, connected while
    // updates were off, now gives the site 1 of 3.
    c.updateConnectedValueInTreeView(nullptr);
    auto locationData = c.treeCollection->get({0, 0})->data;
    EXPECT_EQ(siteData->connectionTotal, 3);
    EXPECT_EQ(siteData->connectedTotal, 1);
    EXPECT_EQ(locationData->connectionTotal, 2);

    b->setIsConnected(true);
    c.updateConnectedValueInTreeView(b, true);
    // The repeated report must not raise the count to 3, more than the two firewalls the location
    // has.
    c.updateConnectedValueInTreeView(b, true);
    EXPECT_EQ(locationData->connectedTotal, 2) << "reported twice, counted once";
    EXPECT_FALSE(locationData->hasDisconnection) << "every firewall of the location is connected";

    // Subtracting for each report of a disconnection would bring the count down to 1, although
    // both counted firewalls are still connected.
    c.updateConnectedValueInTreeView(other, false);
    EXPECT_EQ(siteData->connectedTotal, 2) << "a record never counted changes no count";
    EXPECT_TRUE(siteData->hasDisconnection)
        << "but the flags are worked out: the site's other location is not connected";
    EXPECT_FALSE(locationData->hasDisconnection);
    // The state of the record outweighs the value passed in: `true` is reported, but a connection
    // still being made is not counted.
    other->setIsConnecting(true);
    c.updateConnectedValueInTreeView(other, true);
    EXPECT_EQ(siteData->connectedTotal, 2) << "a record being connected is passed over";

    // Disposing drops the tree and leaves the flat list readable.
    c.dispose();
    EXPECT_FALSE(c.treeCollection);
    EXPECT_EQ(c.length(), 3u) << "the flat list's items stay";
}

}  // namespace

// The connection manager and its watcher without a network: records, sockets, counters, the
// used-address store and the alerts, with the sockets' results raised by hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/logging/Trace.hpp"
#include "platform/fs/FileWorker.hpp"
#include "qorxScripts/managers/EngineFixture.hpp"
#include "qorxScripts/managers/KorvelSocketListener.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/qorxScripts/events/KorvelSocketListenerEvent.hpp"
#include "support/ThrownMessage.hpp"

namespace korvel::testing {
namespace {

using shared::qorxScripts::valueObjects::PingState;

using qorxScripts::managers::ConnectionsWatcher;
using qorxScripts::managers::ZELQUpdater;
using qorxScripts::socket::KorvelSocket;
using shared::qorxScripts::valueObjects::ConnectionVO;
using shared::qorxScripts::valueObjects::ConnectionVOPtr;

// Drives the manager through sockets whose results the tests raise by hand. The usual order is
// record(), a connect call that gives the record its socket, quiet() to close the transport, then
// setState() or dispatchEvent() for the result under test.
class ConnectionManagerTest : public EngineTest {
protected:
    // A record of the loaded list for a firewall where nothing listens.
    ConnectionVOPtr record(const std::string& host, int port = 1, const std::string& unid = "") {
        // The record only joins the list here; it has no socket until one of the manager's connect
        // calls is made.
        auto r = std::make_shared<ConnectionVO>();
        r->hostIP = host;
        r->hostPort = port;
        r->userName = "alice";
        r->userPass = platform::runtime::Secret("pw");
        r->unid = unid;
        manager->connectionAC()->add(r);
        return r;
    }
    // Null when the record has no socket, since casting an empty pointer gives an empty one. Tests
    // that use the result directly rely on a connect having succeeded.
    static std::shared_ptr<KorvelSocket> socketOf(const ConnectionVOPtr& r) {
        return std::dynamic_pointer_cast<KorvelSocket>(r->authClass);
    }
    // The socket's transport is let go without a word, so that only the states raised by hand
    // reach the watcher.
    static std::shared_ptr<KorvelSocket> quiet(const ConnectionVOPtr& r) {
        // Returns the socket so that a state can be raised in the same expression. A missing or
        // already closed socket is tolerated here, but a caller that chains setState needs a real
        // one.
        auto s = socketOf(r);
        if (s && s->isOpen()) s->close();
        return s;
    }
    // What the manager announced; members, since the manager outlives a test's body.
    std::vector<std::string> events;
    int serviceEvents = 0;
    // One entry per announced change, written as total/connected: "3/2" means three connections,
    // two of them authorised.
    std::vector<std::string> countEvents;
    void countCounts() {
        manager->addEventListener(ConnectionsWatcher::EVENT_FIREWALLS_CONNECT_COUNT_UPDATED,
                                  [this](platform::runtime::Event&) {
                                      countEvents.push_back(std::to_string(manager->totalConnection()) + "/" +
                                                            std::to_string(manager->connectedConnection()));
                                  });
    }
    std::vector<std::string> storedIPs() {
        // Pending file work is finished first, otherwise the text read could be older than the
        // last write. A missing or empty store then counts as an empty list instead of being
        // parsed.
        settleFiles();
        auto text = readText(storage.path() / "sharedObjects" / "KorvelUsedIPs.json");
        if (text.empty()) return {};
        const auto stored = platform::runtime::Value::parseJson(text);
        std::vector<std::string> ips;
        for (const auto& v : stored.get("listIPs").asList()) ips.push_back(v.asString());
        return ips;
    }
};

TEST_F(ConnectionManagerTest, OneManagerAndOneUpdaterWhicheverIsAskedFirst) {
    EXPECT_EQ(KorvelConnectionManager::getInstance(), manager);
    EXPECT_EQ(ZELQUpdater::getInstance()->connectionsManager, manager);
    // Starts again with neither object in place, so that this time the updater is asked for first.
    // Asking for it must bring the manager into being as well, and the two must refer to each
    // other without a second updater appearing.
    KorvelConnectionManager::resetForTests();
    auto updater = ZELQUpdater::getInstance();
    ASSERT_TRUE(KorvelConnectionManager::hasInstance());
    EXPECT_EQ(updater->connectionsManager, KorvelConnectionManager::getInstance());
    EXPECT_EQ(ZELQUpdater::getInstance(), updater) << "the updater asked for first is the one the manager made";
    EXPECT_EQ(updater->updaterPrefVO->pingFrequency->seconds, 60) << "the first ping choice is the default";
    // The fixture's pointer still refers to the manager from before the reset, so it is moved to
    // the new one.
    manager = KorvelConnectionManager::getInstance();
    ASSERT_TRUE(manager->settings().networkSettings);
    EXPECT_EQ(manager->settings().networkSettings->pingTimeout, 5000);
}

TEST_F(ConnectionManagerTest, OnlyAStrictDottedQuadAndAPortInRangeGetASocket) {
    // One row per way an address or port can be malformed, with a single good row first. That
    // makes the totals after the loop easy to read: exactly one connection and one ping target,
    // whatever the other seven rows did.
    struct Row {
        const char* host;
        int port;
        bool accepted;
        const char* why;
    } rows[] = {
        {"127.0.0.1", 40076, true, "a plain address"},
        {"10.0.0", 443, false, "three parts"},
        {"10..0.1", 443, false, "an empty part"},
        {"a.b.c.d", 443, false, "four parts that are not numbers would go to a name lookup"},
        {"010.0.0.1", 443, false, "a leading zero reads as octal in a name lookup: 8.0.0.1"},
        {"256.1.1.1", 443, false, "a part above 255"},
        {"127.0.0.1", 0, false, "port 0"},
        {"127.0.0.1", 70000, false, "a port above 65535"},
    };
    for (const auto& row : rows) {
        // Clears whatever the pass before left on show, so that the alerts taken below belong to
        // this row alone.
        alerts.take();
        alerts.answer();
        auto r = manager->connectNewFirewallItem(nullptr, std::string(row.host), row.port, std::string("alice"),
                                                 platform::runtime::Secret("pw"));
        // A refused address gives back no record at all, which is why the socket is looked up only
        // in the accepted branch.
        EXPECT_EQ(static_cast<bool>(r), row.accepted) << row.why;
        const auto shown = alerts.take();
        if (row.accepted) {
            EXPECT_TRUE(shown.empty()) << row.why;
            EXPECT_TRUE(socketOf(r)) << row.why;
        } else {
            ASSERT_EQ(shown.size(), 1u) << row.why;
            EXPECT_NE(shown[0].find("is not valid.\nPlease provide proper IP details."), std::string::npos) << shown[0];
            alerts.answer();
        }
    }
    EXPECT_EQ(manager->totalConnection(), 1);
    EXPECT_EQ(liveTargets(), 1u) << "the pinger is never given anything but a dotted quad";
    EXPECT_TRUE(log->at(1).empty()) << "bad records are no fatal errors";
}

TEST_F(ConnectionManagerTest, ABadRecordNeverStopsTheListAndOneAlertSpeaksForAll) {
    // Good and bad records are interleaved on purpose: the second good one stands behind two bad
    // ones, so it gets a socket only if the manager goes on after a failure.
    auto good1 = record("127.0.0.1");
    record("10.0.0");
    record("999.1.1.1");
    auto good2 = record("127.0.0.2");
    record("1.2.3.4", 99999);
    manager->connectCurrentFirewallList();
    EXPECT_TRUE(socketOf(good1));
    EXPECT_TRUE(socketOf(good2));
    EXPECT_EQ(manager->totalConnection(), 2);
    const auto shown = alerts.take();
    // Three records are bad. The alert names the first, 10.0.0, and counts the other two, while
    // the log checked below has a line for each of the three.
    ASSERT_EQ(shown.size(), 1u) << "one alert per load";
    EXPECT_EQ(shown[0],
              "Error!: The IP number for 10.0.0 is not valid.\nPlease provide proper IP details.\n"
              "(2 more records of this list have no valid IP number.)");
    const auto warnings = log->at(3);
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& w) { return w.find("is not valid") != std::string::npos; }),
              3)
        << "each bad record is logged, at WARNING";
}

TEST_F(ConnectionManagerTest, ANewRecordFromValues) {
    // Set before connecting, because the new record and its socket take their bind address from
    // this choice.
    manager->setLocalIP2Bind("10.9.8.7");
    // A null record asks the manager to build one from the values and add it to the list. No unid
    // is given, and the record ends up with an empty string for it.
    auto r = manager->connectNewFirewallItem(nullptr, std::string("192.168.1.20"), 443, std::string("bob"),
                                             platform::runtime::Secret("pw"), std::nullopt, std::string("Lab"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->unid, std::string());
    EXPECT_EQ(r->bindedIP, std::string("10.9.8.7"));
    EXPECT_EQ(std::vector<int>({r->ipPart1, r->ipPart2, r->ipPart3, r->ipPart4}), std::vector<int>({192, 168, 1, 20}));
    EXPECT_TRUE(manager->connectionAC()->contains(r));
    EXPECT_TRUE(r->isConnecting());
    EXPECT_EQ(socketOf(r)->localIp(), std::string("10.9.8.7"));
    EXPECT_NE(manager->omniTracer().debugOutput().find(
                  "CONNECTION REQUEST SENT FOR: 192.168.1.20\n==========================="),
              std::string::npos);
}

TEST_F(ConnectionManagerTest, ASecondConnectRetiresTheOldSocket) {
    auto r = record("127.0.0.1");
    manager->connectNewFirewallItem(r);
    auto first = socketOf(r);
    std::weak_ptr<KorvelSocket> gone = first;
    // The test's own reference has to go first, or it would keep the old socket alive and the weak
    // pointer could not expire.
    first.reset();
    // The same record is connected again, so its socket is exchanged: the list, the total and the
    // socket map must all stay at one entry.
    manager->connectNewFirewallItem(r);
    EXPECT_TRUE(gone.expired()) << "no record or map holds the retired socket";
    EXPECT_EQ(manager->totalConnection(), 1) << "a replaced socket is no new connection";
    EXPECT_EQ(manager->connectionAC()->length(), 1u);
    EXPECT_EQ(manager->socketDict().size(), 1u);
}

TEST_F(ConnectionManagerTest, BindAddresses) {
    manager->setLocalIP2Bind("10.0.0.5");
    auto plain = record("127.0.0.1");
    plain->bindedIP = std::string();
    manager->connectNewFirewallItem(plain);
    EXPECT_EQ(socketOf(plain)->localIp(), std::string("10.0.0.5")) << "an empty bind address keeps the chosen one";
    // Unlike an empty bind address, the placeholder text does replace the manager's chosen
    // address. It is filtered out only on the way to the socket, which is left without a local
    // address.
    auto placeholder = record("127.0.0.2");
    placeholder->bindedIP = std::string("Select an IP to bind");
    manager->connectNewFirewallItem(placeholder);
    EXPECT_EQ(manager->localIP2Bind(), std::string("Select an IP to bind"));
    EXPECT_FALSE(socketOf(placeholder)->localIp()) << "the placeholder binds nothing";
}

TEST_F(ConnectionManagerTest, TooLongACredentialRefusesTheRecordWithAnError) {
    auto r = record("127.0.0.1");
    // One byte over the limit of 128. The refusal must leave the record as it was, with no socket
    // and not connecting, and must be reported in the error console.
    r->userPass = platform::runtime::Secret(std::string(129, 'p'));
    EXPECT_FALSE(manager->connectNewFirewallItem(r));
    EXPECT_FALSE(r->authClass);
    EXPECT_FALSE(r->isConnecting());
    EXPECT_NE(shared::qorxScripts::ui::errorConsole::ErrorConsole::log().find(
                  "password for 127.0.0.1 is longer than 128 bytes"),
              std::string::npos);
}

TEST_F(ConnectionManagerTest, WhatAResetsSocketsDoBeforeTheirSilenceReachesNoRecordOrCount) {
    countCounts();
    auto a = record("127.0.0.1");
    auto b = record("127.0.0.2");
    manager->connectCurrentFirewallList();
    // These references keep both sockets alive after the reset, when the records have let go of
    // them, so that late results can still be raised.
    auto sa = quiet(a), sb = quiet(b);
    sa->setState(KorvelSocket::State::Authorised);
    manager->reset();
    EXPECT_FALSE(a->authClass) << "the records let go of their sockets at once";
    // The reset only queues the sockets; they are silenced and stopped in the next frame. The
    // events below fall into that gap, where the manager's listeners could still hear them.
    EXPECT_EQ(manager->pendingRetirements(), 2u);
    // Taken after the reset, so that the changes the reset itself announced are not mistaken for
    // late ones. The traces are emptied for the same reason.
    const auto counts = countEvents.size();
    traces.take();
    // Every result a socket can raise, before any frame has silenced them.
    for (const auto* type :
         {&KorvelSocket::AUTH_OK, &KorvelSocket::AUTH_TRYING_RECONNECT, &KorvelSocket::AUTH_STATUS_CHANGE,
          &KorvelSocket::AUTH_NETWORK_ERROR, &KorvelSocket::AUTH_REFUSED, &KorvelSocket::AUTH_KEEPALIVE_OK}) {
        sa->dispatchEvent(*type);
        sb->dispatchEvent(*type);
    }
    EXPECT_EQ(countEvents.size(), counts) << "no count moved";
    EXPECT_EQ(manager->connectedConnection(), 0);
    // The reset leaves the state of an old record alone: the first was authorised before it and
    // still reads as connected, the second never got that far.
    EXPECT_TRUE(a->isConnected()) << "the old record keeps the state it had";
    EXPECT_FALSE(b->isConnected());
    EXPECT_TRUE(log->at(1).empty() && log->at(2).empty()) << "no error for sockets let go of";
    EXPECT_TRUE(traces.take().empty());
    frame();
    EXPECT_EQ(manager->pendingRetirements(), 0u) << "silenced and stopped in the next frame";
    EXPECT_EQ(sa->getState(), KorvelSocket::State::UserClosed);
}

TEST_F(ConnectionManagerTest, SocketResultsBecomeRecordStatesAndCounts) {
    countCounts();
    auto a = record("127.0.0.1");
    auto b = record("127.0.0.2");
    manager->connectCurrentFirewallList();
    auto sa = quiet(a), sb = quiet(b);
    EXPECT_EQ(manager->totalConnection(), 2);
    EXPECT_TRUE(a->isConnecting());

    sa->setState(KorvelSocket::State::Authorised);
    sb->setState(KorvelSocket::State::Authorised);
    EXPECT_TRUE(a->isConnected() && b->isConnected());
    EXPECT_EQ(manager->connectedConnection(), 2);
    // A repeated authorisation and a keep-alive answer for a record already counted: the connected
    // count stays at 2, and only the reconnect counter of the first record moves, from 0 to 1.
    sa->setState(KorvelSocket::State::Authorised);
    sa->dispatchEvent(KorvelSocket::AUTH_KEEPALIVE_OK);
    EXPECT_EQ(manager->connectedConnection(), 2) << "a counted record counts once";
    EXPECT_EQ(a->timeReconnects(), 1) << "a second authorisation counts as a reconnect";
    EXPECT_EQ(b->timeReconnects(), 0) << "the first one does not";

    traces.take();
    // The loss takes the record out of the count, from 2 to 1, and marks it as disconnected by
    // hand. That mark is what makes the keep-alive answer below have no effect; only a new attempt
    // lifts it.
    sb->setState(KorvelSocket::State::NetworkError);
    EXPECT_EQ(manager->connectedConnection(), 1);
    EXPECT_TRUE(b->isDisconnectedManually()) << "a lost connection shows as disconnected until its next attempt";
    const auto lines = traces.take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ONAUTH UNAVAILABLE: AUTH_NETWORK_ERROR"), lines.end());
    sb->dispatchEvent(KorvelSocket::AUTH_KEEPALIVE_OK);
    EXPECT_FALSE(b->isConnected()) << "a keep-alive answer changes nothing for a record disconnected by hand";
    sb->dispatchEvent(KorvelSocket::AUTH_TRYING_RECONNECT);
    EXPECT_TRUE(b->isConnecting());
    quiet(b);
    // The record's second authorisation overall, so it is counted as connected again and its
    // reconnect counter goes to 1.
    sb->setState(KorvelSocket::State::Authorised);
    EXPECT_EQ(manager->connectedConnection(), 2);
    EXPECT_EQ(b->timeReconnects(), 1);

    auto c = record("127.0.0.3");
    manager->connectNewFirewallItem(c);
    // The record was counted in the total when it got its socket but was never among the
    // connected. The refusal must therefore subtract nothing, and the last announcement reads 3/2.
    quiet(c)->setState(KorvelSocket::State::Refused);
    EXPECT_EQ(manager->connectedConnection(), 2) << "a refusal of a record that never authorised changes no count";
    EXPECT_TRUE(c->isDisconnectedManually());
    EXPECT_EQ(countEvents.back(), "3/2");
}

TEST_F(ConnectionManagerTest, UsedAddressesAreStoredOnceAndOutliveAReset) {
    EXPECT_TRUE(manager->usedIPListsCollection()) << "the collection exists while the store is empty";
    EXPECT_EQ(manager->usedIPListsCollection()->length(), 0u);
    auto a = record("127.0.0.1");
    auto b = record("127.0.0.2");
    // Two records with one address: both authorise below, yet the store must list the address
    // once.
    auto twin = record("127.0.0.1");
    manager->connectCurrentFirewallList();
    // Writes are measured as a difference from here, so the test does not depend on how many the
    // set-up caused.
    const auto writes = manager->usedIPStoreWrites();
    quiet(a)->setState(KorvelSocket::State::Authorised);
    quiet(b)->setState(KorvelSocket::State::Authorised);
    quiet(twin)->setState(KorvelSocket::State::Authorised);
    frame();
    EXPECT_EQ(manager->usedIPStoreWrites(), writes + 1) << "three authorisations in a frame, one write";
    EXPECT_EQ(storedIPs(), (std::vector<std::string>{"127.0.0.1", "127.0.0.2"}));
    EXPECT_EQ(std::filesystem::status(storage.path() / "sharedObjects" / "KorvelUsedIPs.json").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // The reset empties only the collection offered to the user; the stored list stays and grows
    // by the next new address.
    manager->reset();
    EXPECT_EQ(manager->usedIPListsCollection()->length(), 0u);
    auto c = record("127.0.0.3");
    manager->connectCurrentFirewallList();
    quiet(c)->setState(KorvelSocket::State::Authorised);
    frame();
    EXPECT_EQ(storedIPs(), (std::vector<std::string>{"127.0.0.1", "127.0.0.2", "127.0.0.3"}))
        << "the addresses stored before the reset stay, the new one follows";

    // Another hand empties the offered addresses: the next authorisation offers its own again,
    // and the store still holds it once.
    manager->usedIPListsCollection()->removeAll();
    // Offering and storing are separate steps: the address goes back into the emptied collection,
    // although the store already has it and gains no second entry.
    quiet(c)->setState(KorvelSocket::State::Authorised);
    frame();
    EXPECT_EQ(manager->usedIPListsCollection()->source(), std::vector<std::string>{"127.0.0.3"});
    EXPECT_EQ(storedIPs(), (std::vector<std::string>{"127.0.0.1", "127.0.0.2", "127.0.0.3"}));
}

TEST_F(ConnectionManagerTest, AListLoadedAgainWritesTheStoreOnlyForItsNewAddresses) {
    auto a = record("127.0.0.1");
    manager->connectCurrentFirewallList();
    quiet(a)->setState(KorvelSocket::State::Authorised);
    frame();
    const auto writes = manager->usedIPStoreWrites();
    manager->reset();
    // A new record object with an address the store already knows. What decides about a write is
    // the address, not the record.
    auto again = record("127.0.0.1");
    manager->connectCurrentFirewallList();
    quiet(again)->setState(KorvelSocket::State::Authorised);
    // Long enough for a write that was merely delayed to have happened, so an unchanged counter
    // means that none was due.
    advance(1000);
    EXPECT_EQ(manager->usedIPStoreWrites(), writes) << "the store holds it already";
    EXPECT_EQ(manager->usedIPListsCollection()->source(), std::vector<std::string>{"127.0.0.1"})
        << "offered again all the same";
    auto fresh = record("127.0.0.5");
    manager->connectNewFirewallItem(fresh);
    quiet(fresh)->setState(KorvelSocket::State::Authorised);
    advance(1000);
    EXPECT_EQ(manager->usedIPStoreWrites(), writes + 1);
    EXPECT_EQ(storedIPs(), (std::vector<std::string>{"127.0.0.1", "127.0.0.5"}));
}

TEST_F(ConnectionManagerTest, ALongUsedAddressStoreIsWrittenAtMostOnceInItsSpacing) {
    // A thousand different addresses, spread over the last two parts because one part holds only
    // 256 values: index 999 becomes 10.0.3.231.
    for (int i = 0; i < 1000; ++i)
        manager->storeUsedIP("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256));
    const auto writes = manager->usedIPStoreWrites();
    frame();
    EXPECT_EQ(manager->usedIPStoreWrites(), writes + 1) << "the first write comes by the next frame";
    EXPECT_EQ(storedIPs().size(), 1000u);

    // Both arrive right after a write, so the next frame must still hold them back. After 250 ms
    // they go out together in one write, and the store holds 1000 + 2 = 1002 addresses in the
    // order they came.
    manager->storeUsedIP("10.9.0.1");
    manager->storeUsedIP("10.9.0.2");
    frame();
    EXPECT_EQ(manager->usedIPStoreWrites(), writes + 1) << "a thousand addresses: a quarter second between writes";
    advance(250);
    EXPECT_EQ(manager->usedIPStoreWrites(), writes + 2) << "and then the two together";
    const auto stored = storedIPs();
    ASSERT_EQ(stored.size(), 1002u);
    EXPECT_EQ(stored.back(), "10.9.0.2");
    advance(1000);
    EXPECT_EQ(manager->usedIPStoreWrites(), writes + 2) << "nothing new, nothing written";

    // What the spacing holds back is written when the program ends or lets the store go.
    for (const auto* last : {"10.9.0.3", "10.9.0.4"}) {
        manager->storeUsedIP("10.9.0.1");
        frame();
        manager->storeUsedIP(last);
        frame();
        // Wrapped in a string_view to compare the text; a bare comparison would compare two
        // pointers.
        if (std::string_view(last) == "10.9.0.3") {
            manager->writePendingUsedIPs();
        } else {
            manager->dispose();
        }
        EXPECT_EQ(storedIPs().back(), last);
    }
}

TEST_F(ConnectionManagerTest, StoredAddressesAreOfferedAtTheNextStart) {
    auto a = record("127.0.0.9");
    manager->connectCurrentFirewallList();
    quiet(a)->setState(KorvelSocket::State::Authorised);
    frame();
    // The file has to be complete before the objects are dropped, because the new manager has
    // nothing else to read from.
    settleFiles();
    KorvelConnectionManager::resetForTests();
    // The shared object is dropped along with the manager, otherwise the new manager could be
    // served from memory and the test would say nothing about the file.
    platform::fs::SharedObject::resetForTests();
    manager = KorvelConnectionManager::getInstance();
    EXPECT_EQ(manager->usedIPListsCollection()->source(), std::vector<std::string>{"127.0.0.9"});
}

TEST_F(ConnectionManagerTest, DisconnectingAndReconnecting) {
    for (const auto* type : {&shared::qorxScripts::events::FirewallsEvent::EVENT_AUTH_STATUS_CHANGED,
                             &shared::qorxScripts::events::FirewallsEvent::EVENT_AUTH_DISCONNECT_ALL}) {
        manager->addEventListener(*type, [this](platform::runtime::Event& e) { events.push_back(e.type()); });
    }
    manager->disconnectAll();
    EXPECT_EQ(events, std::vector<std::string>{"onAuthDisconnectAll"}) << "an empty list still says so";
    EXPECT_NE(manager->omniTracer().debugOutput().find("ALL DISCONNECTED\n==========================="),
              std::string::npos);

    // One record for each situation a reconnect can meet: authorised, still connecting, stopped by
    // hand and without any socket. The last is left out of the connect loop below.
    auto connected = record("127.0.0.1");
    auto connecting = record("127.0.0.2");
    auto stopped = record("127.0.0.3");
    auto never = record("127.0.0.4");
    for (const auto& r : {connected, connecting, stopped}) manager->connectNewFirewallItem(r);
    quiet(connected)->setState(KorvelSocket::State::Authorised);
    quiet(connecting);
    // The authorisation above has announced a status change of its own, which must not be mixed up
    // with those of the disconnects.
    events.clear();
    manager->disconnectSingle(never);
    EXPECT_TRUE(events.empty()) << "a record without a socket: nothing happens";
    manager->disconnectSingle(stopped);
    EXPECT_EQ(events, std::vector<std::string>{"onAuthStatusChanged"});
    EXPECT_TRUE(stopped->isDisconnectedManually());
    EXPECT_EQ(stopped->pingState(), PingState::Disabled);

    // Remembered so that the sockets can be compared by identity after the reconnect. Holding them
    // also keeps an address from being reused by a new socket, which would spoil the comparison at
    // the end.
    auto connectedSocket = socketOf(connected), connectingSocket = socketOf(connecting),
         stoppedSocket = socketOf(stopped);
    manager->reconnectAll();
    EXPECT_EQ(socketOf(connected), connectedSocket) << "a connected record is passed over";
    EXPECT_EQ(connectedSocket->getState(), KorvelSocket::State::Authorised);
    EXPECT_EQ(socketOf(connecting), connectingSocket);
    EXPECT_EQ(socketOf(stopped), stoppedSocket) << "the same socket authenticates again";
    EXPECT_TRUE(stopped->isConnecting());
    EXPECT_TRUE(socketOf(never)) << "a record that never had a socket gets one";

    // Disconnected with retirement, the socket hears nothing of the list any more: a reconnect
    // gives the record a new one instead of leaving it connecting for ever.
    manager->disconnectSingle(stopped, true);
    // The manager has to notice that the record's old socket was retired and replace it. The new
    // one must also be in the socket map, which is keyed by the socket's raw pointer.
    manager->connectExistingFirewallItem(stopped);
    EXPECT_NE(socketOf(stopped), stoppedSocket);
    EXPECT_EQ(manager->socketDict().count(socketOf(stopped).get()), 1u);
}

TEST_F(ConnectionManagerTest, AStoppedSocketIsTracedAsStoppedNotAsABadState) {
    std::vector<std::string> traced;
    // The hook writes into a local vector by reference, so it has to be taken out again before the
    // test returns. That is done right after the disconnect, ahead of the checks.
    core::logging::Trace::setHook([&](const platform::runtime::Value& value, core::logging::CallerPosition&) {
        traced.push_back(value.toString());
    });
    auto r = record("127.0.0.1");
    manager->connectNewFirewallItem(r);
    quiet(r)->setState(KorvelSocket::State::Authorised);
    // Stopping an authorised socket raises a status change that is not an authorised state. The
    // trace must name it as a stop by the user, and the record must end neither connected nor
    // connecting.
    manager->disconnectAll();
    core::logging::Trace::setHook({});
    EXPECT_TRUE(std::none_of(traced.begin(), traced.end(), [](const std::string& line) {
        return line.find("BAD state!") != std::string::npos;
    })) << "a clean stop is no bad state";
    EXPECT_TRUE(std::find(traced.begin(), traced.end(), "ONSTATUS CHANGE: stopped by the user") != traced.end());
    EXPECT_FALSE(r->isConnected());
    EXPECT_FALSE(r->isConnecting());
}

TEST_F(ConnectionManagerTest, DebugLogsFollowTheSelection) {
    auto r = record("127.0.0.1");
    manager->connectNewFirewallItem(r);
    // The selection lives in two places, as a flag on the record and as an entry in the manager.
    // Both are set before the debug request, and the clean-up below checks them separately.
    r->setIsSelected(true);
    manager->setIPSelected(r, true);
    manager->onAuthLogDebugChangeRequest(r);
    EXPECT_TRUE(socketOf(r)->isDebug());
    // Log lines are written out first, since the file's existence and its permissions are checked
    // next.
    core::logging::Logger::flush();
    const auto logFile = userFolder() / "logs" / "log_127.0.0.1.log";
    ASSERT_TRUE(std::filesystem::exists(logFile));
    EXPECT_EQ(std::filesystem::status(logFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // With false, debugging stops and the record's flag is cleared but the manager's entries
    // remain; the call without an argument clears those too.
    manager->stopFirewallsDebug(false);
    EXPECT_FALSE(socketOf(r)->isDebug());
    EXPECT_FALSE(r->isSelected());
    EXPECT_EQ(manager->selectedIPs().size(), 1u) << "false keeps the entries";
    manager->stopFirewallsDebug();
    EXPECT_TRUE(manager->selectedIPs().empty());
}

TEST_F(ConnectionManagerTest, DisposeEmptiesButKeepsTheInstance) {
    countCounts();
    auto r = record("127.0.0.1");
    manager->connectCurrentFirewallList();
    quiet(r)->setState(KorvelSocket::State::Authorised);
    // Only what dispose announces is of interest. Starting from 1/1, the connected count falls
    // first and the total after it, which gives 1/0 and then 0/0.
    countEvents.clear();
    manager->dispose();
    // Guards the next line, which steps back two entries from the end.
    ASSERT_GE(countEvents.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(countEvents.end() - 2, countEvents.end()),
              (std::vector<std::string>{"1/0", "0/0"}))
        << "the connected count first";
    EXPECT_EQ(manager->connectionAC()->length(), 0u);
    EXPECT_EQ(KorvelConnectionManager::getInstance(), manager);
    // The record still holds its socket after dispose, unlike after a reset, so the stopped state
    // can be read through it.
    EXPECT_EQ(socketOf(r)->getState(), KorvelSocket::State::UserClosed) << "its socket was stopped";
    manager->addEventListener(KorvelConnectionManager::EVENT_SERVICES_CONNECT_COUNT_UPDATED,
                              [this](platform::runtime::Event&) { ++serviceEvents; });
    // Zero is already the current value and announces nothing; the change to 2 is the one event
    // expected.
    manager->setConnectedTotalServiceItems(0);
    manager->setConnectedTotalServiceItems(2);
    EXPECT_EQ(serviceEvents, 1) << "only a change is announced";
}

TEST_F(ConnectionManagerTest, TheSocketListenerAnswersOnceAndStopsAFailedSocket) {
    // The socket's state after the outcome is part of each row: success leaves the socket running,
    // while both kinds of failure end with the listener stopping it, so it reads UserClosed and
    // not the state that was raised.
    struct Row {
        const char* story;
        KorvelSocket::State state;
        const char* outcome;
        KorvelSocket::State stateAfter;
    } rows[] = {
        {"authorised: connected, the socket keeps running", KorvelSocket::State::Authorised,
         "event-firewall-connected", KorvelSocket::State::Authorised},
        {"unavailable: the socket is stopped by user action", KorvelSocket::State::NetworkError,
         "event-firewall-unavailable", KorvelSocket::State::UserClosed},
        {"refused", KorvelSocket::State::Refused, "event-firewall-refused", KorvelSocket::State::UserClosed},
    };
    for (const auto& row : rows) {
        auto r = record("127.0.0.1");
        manager->connectNewFirewallItem(r);
        auto s = quiet(r);
        auto listener = std::make_shared<qorxScripts::managers::KorvelSocketListener>();
        std::vector<std::string> heard;
        for (const auto* type : {&shared::qorxScripts::events::KorvelSocketListenerEvent::EVENT_FIREWALL_CONNECTED,
                                 &shared::qorxScripts::events::KorvelSocketListenerEvent::EVENT_FIREWALL_UNAVAILABLE,
                                 &shared::qorxScripts::events::KorvelSocketListenerEvent::EVENT_FIREWALL_REFUSED}) {
            listener->addEventListener(*type, [&heard](platform::runtime::Event& e) { heard.push_back(e.type()); });
        }
        // From here the watched socket keeps the listener alive. The test drops its own reference
        // to prove it, and watches the listener's lifetime through a weak pointer.
        listener->startListen(s);
        std::weak_ptr<qorxScripts::managers::KorvelSocketListener> weak = listener;
        listener.reset();
        EXPECT_FALSE(weak.expired()) << row.story << ": the watched socket holds its listener";
        s->setState(row.state);
        EXPECT_EQ(heard, std::vector<std::string>{row.outcome}) << row.story;
        EXPECT_EQ(s->getState(), row.stateAfter) << row.story;
        EXPECT_TRUE(weak.expired()) << row.story << ": let go after the outcome";
        // Raised after the listener has given its one answer and been let go, so the list of heard
        // events must still have a single entry.
        s->setState(KorvelSocket::State::NetworkError);
        EXPECT_EQ(heard.size(), 1u) << row.story << ": later results raise nothing";
        // Clears the list before the next pass, which adds a record with the same address.
        manager->reset();
    }
}

}  // namespace
}  // namespace korvel::testing

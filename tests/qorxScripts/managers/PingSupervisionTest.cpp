// Ping results from the pinger's queue turned into ping states once per frame.
#include <gtest/gtest.h>

#include <functional>

#include "qorxScripts/managers/EngineFixture.hpp"

namespace korvel::testing {
namespace {

using shared::qorxScripts::valueObjects::PingState;

using korvel::system::network::PingEvent;
using qorxScripts::managers::PingEventListener;
using qorxScripts::managers::ZELQUpdater;
using shared::qorxScripts::valueObjects::ConnectionVO;
using shared::qorxScripts::valueObjects::ConnectionVOPtr;

// Feeds made-up ping results to the connection manager and checks what a frame makes of them. A
// test puts a host in the list with record(), queues events for it with result() and then runs
// frame(), since states and host sets are expected to change there and not when the result is
// handed over. listOf() and the record's own fields then show the outcome. Tests about
// announcements call listen() first and compare the event types gathered in announced.
class PingSupervisionTest : public EngineTest {
protected:
    // Adding the record to the list is enough to start its ping target while pinging is on; no
    // connect call is needed. The pointer returned is the one the list was given, so a test can
    // read the new state straight from it.
    ConnectionVOPtr record(const std::string& host) {
        auto r = std::make_shared<ConnectionVO>();
        r->hostIP = host;
        r->hostPort = 1;
        manager->connectionAC()->add(r);
        return r;
    }
    // As the pinger's event thread hands a result over.
    static void result(const std::string& host, PingEvent e) { PingEventListener::getInstance()->onPingEvent(host, e); }
    // The first match wins, so a host wrongly held by two sets would show only under the earlier
    // one. Where that matters, a test must add up the set sizes as well.
    std::string listOf(const std::string& host) const {
        if (manager->healthyHosts().contains(host)) return "healthy";
        if (manager->packetLossHosts().contains(host)) return "packet-loss";
        if (manager->failedHosts().contains(host)) return "failed";
        return "none";
    }
    // Event types in the order they arrived. Nothing is gathered before listen(), and tests clear
    // it to look at one step alone.
    std::vector<std::string> announced;
    void listen() {
        for (const auto* type :
             {&KorvelConnectionManager::EVENT_SOCKET_UPDATED, &KorvelConnectionManager::EVENT_SETTINGS_CHANGED}) {
            // The listener captures the fixture, so it must not be called after the fixture is
            // gone.
            manager->addEventListener(*type, [this](platform::runtime::Event& e) { announced.push_back(e.type()); });
        }
    }
};

TEST_F(PingSupervisionTest, EachResultSetsTheStateAndTheList) {
    struct Row {
        const char* story;
        std::vector<PingEvent> results;
        const char* state;
        const char* list;
        // Expected loss in whole per cent, with the fraction cut off: two time-outs and one answer
        // make 2 of 3, or 66.67, and the row expects 66.
        int lost;
    } rows[] = {
        {"an answer", {PingEvent::Ping(12)}, "Normal", "healthy", 0},
        {"a time-out: its failed entry lifts Normal to Packet-loss",
         {PingEvent::PingTimeout()},
         "Packet-loss",
         "packet-loss",
         100},
        {"a failed ping", {PingEvent::PingFailed()}, "Packet-loss", "packet-loss", 100},
        {"a ping error", {PingEvent::PingError()}, "X-failures", "failed", 100},
        {"a stop shows Disabled and still enters a failure", {PingEvent::PingStop()}, "Disabled", "none", 100},
        {"five time-outs reach the threshold", std::vector<PingEvent>(5, PingEvent::PingTimeout()), "X-failures",
         "failed", 100},
        {"four do not", std::vector<PingEvent>(4, PingEvent::PingTimeout()), "Packet-loss", "packet-loss", 100},
        {"an answer after failures: the window still holds them",
         {PingEvent::PingTimeout(), PingEvent::PingTimeout(), PingEvent::Ping(3)},
         "Packet-loss",
         "packet-loss",
         66},
    };
    int n = 0;
    for (const auto& row : rows) {
        // A host of its own for each row keeps failures of one row out of the next row's window
        // and count.
        const std::string host = "127.0.1." + std::to_string(++n);
        auto r = record(host);
        // All of a row's results are queued before the single frame, so that frame has to work
        // through up to five of them in order.
        for (const auto& e : row.results) result(host, e);
        frame();
        EXPECT_EQ(r->pingState(), shared::qorxScripts::valueObjects::parsePingState(row.state)) << row.story;
        EXPECT_EQ(listOf(host), row.list) << row.story;
        EXPECT_EQ(r->pingPercentageLost, row.lost) << row.story;
    }
    // This is the host of the eighth row, two time-outs and then an answer, so a row added or
    // moved above it changes the address needed here. at() throws for a missing key: the entry has
    // to remain with the value 0, not be erased.
    EXPECT_EQ(manager->pingFailures().at("127.0.1.8"), 0) << "an answer sets the count of consecutive failures back";
}

TEST_F(PingSupervisionTest, HostErrorEndsTheTarget) {
    auto r = record("127.0.2.1");
    ASSERT_EQ(liveTargets(), 1u);
    // A ping error also leads to X-failures, but a host error must end the target too, so that the
    // record no longer counts as pinged.
    result("127.0.2.1", PingEvent::HostError());
    frame();
    EXPECT_EQ(r->pingState(), PingState::XFailures);
    EXPECT_EQ(liveTargets(), 0u);
    EXPECT_FALSE(manager->isPinged(r));
    EXPECT_EQ(listOf("127.0.2.1"), "failed");
}

TEST_F(PingSupervisionTest, TheLastRecordOfAnAddressTakesItsResultsAndOthersAreDropped) {
    auto first = record("127.0.3.1");
    auto second = record("127.0.3.1");
    // Results carry only an address, so two records with the same one cannot be told apart. The
    // later record gets the answer, and the earlier one still reads Disabled.
    result("127.0.3.1", PingEvent::Ping(5));
    result("192.0.2.99", PingEvent::Ping(5));
    frame();
    EXPECT_EQ(second->pingState(), PingState::Normal);
    EXPECT_EQ(first->pingState(), PingState::Disabled);
    EXPECT_EQ(listOf("192.0.2.99"), "none") << "an address the list does not hold";
}

TEST_F(PingSupervisionTest, OneTargetPerRecordWhateverReconnects) {
    auto r = record("127.0.4.1");
    // record() has already started the target, so these three calls must find it and not add a
    // second.
    manager->connectNewFirewallItem(r);
    manager->connectExistingFirewallItem(r);
    manager->connectExistingFirewallItem(r);
    EXPECT_EQ(liveTargets(), 1u);
    manager->disconnectSingle(r);
    EXPECT_EQ(liveTargets(), 0u);
    EXPECT_EQ(r->pingState(), PingState::Disabled);
    // The first record is still in the list but has no target since its disconnect, so the two
    // twins alone make up the count of 2.
    auto twin = record("127.0.4.1");
    auto twin2 = record("127.0.4.1");
    EXPECT_EQ(liveTargets(), 2u) << "two records of one host, two targets";
    // Targets belong to records and not to addresses: stopping by host would end both twins here
    // and leave 0.
    manager->destroyPinger(twin);
    EXPECT_EQ(liveTargets(), 1u) << "one destroy stops one";
    manager->connectionAC()->remove(twin2);
    EXPECT_EQ(liveTargets(), 0u) << "a record that leaves the list takes its target along";
}

TEST_F(PingSupervisionTest, ChangesAreAnnouncedOnceEveryFrameRatePlusOneFrames) {
    listen();
    auto r = record("127.0.5.1");
    const int fps = static_cast<int>(loop().frameRate());
    std::vector<std::uint64_t> frames;
    manager->addEventListener(KorvelConnectionManager::EVENT_SOCKET_UPDATED,
                              [this, &frames](platform::runtime::Event&) { frames.push_back(loop().frameCount()); });
    manager->setCurrentFrameCount(0);
    // Three full windows, so that at least two announcements fall inside the loop wherever the
    // first one lands. At a frame rate of 24, for example, a window is 25 frames and the loop runs
    // 75.
    for (int i = 0; i < 3 * (fps + 1); ++i) {
        result("127.0.5.1", PingEvent::Ping(1));
        frame();
    }
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[1] - frames[0], static_cast<std::uint64_t>(fps + 1))
        << "a result every frame, one announcement per window";
    // The last window's results may still be announced once; after that, frames without results
    // announce nothing.
    for (int i = 0; i < 2 * (fps + 1); ++i) frame();
    frames.clear();
    for (int i = 0; i < 2 * (fps + 1); ++i) frame();
    EXPECT_TRUE(frames.empty()) << "no result processed, nothing announced";
    // One listener writes to the local frames vector by reference, so it has to come off before
    // the vector goes out of scope.
    manager->removeAllEventListeners();
}

TEST_F(PingSupervisionTest, StoppingAPingerTakesItsHostOutOfTheCountersAndAnnouncesIt) {
    struct Case {
        const char* story;
        std::function<void(const ConnectionVOPtr&)> stop;
        bool resultInFlight;
    };
    const Case cases[] = {
        {"Disconnect", [this](const ConnectionVOPtr& r) { manager->disconnectSingle(r); }, false},
        {"Disconnect All", [this](const ConnectionVOPtr&) { manager->disconnectAll(nullptr); }, false},
        {"an answer queued before the stop comes after it",
         [this](const ConnectionVOPtr& r) {
             // No frame runs between the answer and the stop, so the answer is still queued when
             // the pinger ends. Handling it later must not put the host back among the healthy
             // ones.
             result(*r->hostIP, PingEvent::Ping(4));
             manager->disconnectSingle(r);
         },
         true},
    };
    const int fps = static_cast<int>(loop().frameRate());
    listen();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        const std::string host = "127.0.8." + std::to_string(++n);
        auto r = record(host);
        auto kept = record(host + "0");
        manager->connectNewFirewallItem(r);
        manager->connectNewFirewallItem(kept);
        result(host, PingEvent::Ping(3));
        result(*kept->hostIP, PingEvent::Ping(3));
        // This runs fps + 2 frames, one more than an announcement window, so that the news of the
        // answers is out before announced is cleared.
        for (int i = 0; i <= fps + 1; ++i) frame();
        ASSERT_EQ(listOf(host), "healthy");
        announced.clear();
        c.stop(r);
        for (int i = 0; i <= fps + 1; ++i) frame();
        EXPECT_EQ(listOf(host), "none") << "a firewall nobody pings is counted nowhere";
        EXPECT_EQ(r->pingState(), PingState::Disabled);
        EXPECT_EQ(announced, std::vector<std::string>{"event-socket-updated"})
            << "the counters are told, so that the screen shows them without the stopped host";
        // Disconnect All stops the second firewall as well. Building a std::string makes this
        // compare the text and not two pointers.
        if (c.story != std::string("Disconnect All")) {
            EXPECT_EQ(listOf(*kept->hostIP), "healthy") << "the other firewall is still counted";
        }
    }
    manager->removeAllEventListeners();
}

TEST_F(PingSupervisionTest, SwitchingPingingOffAndOn) {
    listen();
    auto a = record("127.0.6.1");
    auto b = record("127.0.6.2");
    // Leaves a failure count behind, so that the check for an empty pingFailures() below has
    // something to prove.
    result("127.0.6.1", PingEvent::PingTimeout());
    frame();
    auto updater = ZELQUpdater::getInstance();
    updater->updaterPrefVO->isPingDisabled = true;
    // No frame runs before the checks, so the states, the targets and both announcements must be
    // settled within this call, with the socket update coming first.
    updater->dispatchEvent(ZELQUpdater::EVENT_SETTINGS_UPDATED);
    EXPECT_EQ(announced, (std::vector<std::string>{"event-socket-updated", "event-settings-changed"}));
    EXPECT_EQ(a->pingState(), PingState::Disabled);
    EXPECT_EQ(b->pingState(), PingState::Disabled);
    EXPECT_EQ(liveTargets(), 0u);
    EXPECT_TRUE(manager->pingFailures().empty());
    record("127.0.6.3");
    EXPECT_EQ(liveTargets(), 0u) << "while off, a new record gets no target";
    updater->updaterPrefVO->isPingDisabled = false;
    updater->dispatchEvent(ZELQUpdater::EVENT_SETTINGS_UPDATED);
    EXPECT_EQ(liveTargets(), 3u) << "switched on, one target per record";
    announced.clear();
    updater->updaterPrefVO->pingFrequency = qorxScripts::valueObjects::ConstantsKorvelVO::pingFrequencyCollection()[2];
    updater->dispatchEvent(ZELQUpdater::EVENT_SETTINGS_UPDATED);
    EXPECT_EQ(announced, std::vector<std::string>{"event-settings-changed"}) << "only the interval changed";

    // The stored preferences being read only copy the switch.
    updater->updaterPrefVO->isPingDisabled = true;
    updater->dispatchEvent(ZELQUpdater::EVENT_COOKIES_LOADED);
    // The switch now reads off while three targets still run: loading the preferences must not
    // stop them, unlike the settings event above.
    EXPECT_TRUE(manager->pingDisabled());
    EXPECT_EQ(liveTargets(), 3u);
}

TEST_F(PingSupervisionTest, ALongerIntervalEntersEachResultMoreOften) {
    auto updater = ZELQUpdater::getInstance();
    updater->updaterPrefVO->pingFrequency = qorxScripts::valueObjects::ConstantsKorvelVO::pingFrequencyCollection()[1];
    auto r = record("127.0.7.1");
    // A single result is enough: the buffer must hold three entries from it, not one.
    result("127.0.7.1", PingEvent::PingTimeout());
    frame();
    EXPECT_EQ(r->pingStateBuffer()->buf().size(), 3u) << "three minutes: entered three times";
}

TEST_F(PingSupervisionTest, AThousandResultsInOneFrame) {
    std::vector<ConnectionVOPtr> records;
    for (int i = 0; i < 1000; ++i)
        records.push_back(record("127.1." + std::to_string(i / 250) + "." + std::to_string(1 + i % 250)));
    for (const auto& r : records) result(*r->hostIP, PingEvent::Ping(2));
    frame();
    // ASSERT stops at the first wrong record instead of reporting up to a thousand.
    for (const auto& r : records) ASSERT_EQ(r->pingState(), PingState::Normal);
    EXPECT_EQ(manager->healthyHosts().size(), 1000u);
}

TEST_F(PingSupervisionTest, ResultsBeyondAFramesShareFollowInOrderOnTheFramesAfter) {
    const std::size_t count = KorvelConnectionManager::PING_RESULTS_PER_FRAME * 3;
    std::vector<ConnectionVOPtr> records;
    for (std::size_t i = 0; i < count; ++i)
        records.push_back(record("127.2." + std::to_string(i / 250) + "." + std::to_string(1 + i % 250)));
    // Named for its place in the queue: the host is the first record's, but its second result is
    // queued last. The reference stays good because records keeps that record alive.
    const std::string& last = *records.front()->hostIP;
    for (const auto& r : records) result(*r->hostIP, PingEvent::Ping(2));
    // Queued after all the others: it must be the one that stays.
    result(last, PingEvent::PingFailed());
    frame();
    // With count + 1 results queued, one share must be gone after a frame. If a share were 1000,
    // 3001 would be queued and at most 2001 could remain.
    EXPECT_LE(manager->pendingPingResults(), count + 1 - KorvelConnectionManager::PING_RESULTS_PER_FRAME)
        << "at least a share's worth in the first frame";
    // The limit of 100 frames lets a queue that stops draining fail at the next check instead of
    // looping for ever.
    for (int i = 0; i < 100 && manager->pendingPingResults() > 0; ++i) frame();
    ASSERT_EQ(manager->pendingPingResults(), 0u);
    EXPECT_EQ(records.front()->pingState(), PingState::PacketLoss) << "the later result wins";
    for (std::size_t i = 1; i < count; ++i) ASSERT_EQ(records[i]->pingState(), PingState::Normal) << i;
    EXPECT_EQ(manager->healthyHosts().size(), count - 1);
    EXPECT_EQ(listOf(last), "packet-loss");

    // A host whose state stays goes to the end of its set, as if it had entered it again.
    const std::string second = *records[1]->hostIP;
    result(second, PingEvent::Ping(2));
    frame();
    // This host was the first of those still healthy to be answered, so finding it at the back
    // shows that it moved.
    EXPECT_EQ(manager->healthyHosts().toVector().back(), second);
}

// The screen's tests and the list bench fake the counters with placeHost: it must leave each host
// in exactly the set of its state, as the results do.
TEST_F(PingSupervisionTest, APlacedHostIsInTheSetOfItsStateAloneAndAtItsEnd) {
    struct Case {
        // An empty value stands for no state at all and, like Disabled, must leave the host in
        // none of the sets.
        std::optional<PingState> state;
        const char* list;
    };
    const Case cases[] = {
        {PingState::Normal, "healthy"},   {PingState::PacketLoss, "packet-loss"},
        {PingState::XFailures, "failed"}, {PingState::Disabled, "none"},
        {std::nullopt, "none"},           {PingState::Normal, "healthy"},
    };
    // One neighbour in each set gives a fixed total of 3, so the sum below is 4 when the tested
    // host is in one set and would be 5 if it were left behind in a second.
    manager->placeHost("10.9.0.2", PingState::Normal);
    manager->placeHost("10.9.0.3", PingState::PacketLoss);
    manager->placeHost("10.9.0.4", PingState::XFailures);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        manager->placeHost("10.9.0.1", c.state);
        EXPECT_EQ(listOf("10.9.0.1"), c.list);
        EXPECT_EQ(manager->healthyHosts().size() + manager->packetLossHosts().size() + manager->failedHosts().size(),
                  std::string(c.list) == "none" ? 3u : 4u)
            << "in one set at most";
    }
    manager->placeHost("10.9.0.2", PingState::Normal);
    EXPECT_EQ(manager->healthyHosts().toVector(), (std::vector<std::string>{"10.9.0.1", "10.9.0.2"}))
        << "placed again in its own set, it goes to the end";
}

}  // namespace
}  // namespace korvel::testing

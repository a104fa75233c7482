/*
 * Plays the loops of the ping engine by hand. A started target waits in the ready queue until
 * writePass() sends its request; readPass() matches the answer, limboPass() handles time-outs and
 * delays, and eventPass() hands queued events to the listeners. The fake layer records what was
 * sent and returns the answers a test queues, so results follow from the order of the passes and
 * the clock value set before them. One test runs real threads instead and waits for the stop
 * listener, and one reaches the engine through the static Pinger calls.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "system/SystemContext.hpp"
#include "system/network/FakeIcmpLayer.hpp"
#include "system/network/Pinger.hpp"
#include "system/network/PingerEngine.hpp"

using namespace korvel::system::network;
using korvel::testing::FakeIcmpLayer;
using Events = std::vector<std::string>;

// The engine driven one loop pass at a time over the fake layer, on a clock the test sets.
class PingerEngineTest : public ::testing::Test {
protected:
    // A test that needs other options calls make() again before its first start, which replaces
    // this default engine.
    void SetUp() override { make({}); }

    // An engine takes its options once, so different options need a new engine, not a second
    // init(). The old engine is destroyed before the new one is built; the layer, the clock and
    // the collected events carry over.
    void make(PingerOptions options) {
        engine.reset();
        // The engine reads the time through the lambda, so assigning to clock moves it. The final
        // false leaves the passes to the test; the threaded test passes true.
        engine = std::make_unique<PingerEngine>(
            PingerEngine::Config{layer, [this] { return clock; }, [] { return 3; }, false});
        engine->init(options);
        engine->addPingListener(
            [this](const std::string& a, PingEvent e) { events.push_back(a + " " + e.toString()); });
        engine->addStopListener([this] { ++stops; });
    }
    // Runs the event thread's passes until the queue is empty (or the shutdown marker is taken).
    Events take() {
        // Delivery goes through the listener added in make(), which fills events. A false from
        // eventPass() means it took the shutdown marker, and the loop ends there even if more is
        // queued.
        while (engine->queuedEvents() > 0) {
            if (!engine->eventPass()) {
                markerTaken = true;
                break;
            }
        }
        Events out;
        // The swap empties events, so the next take() returns just what was delivered after this
        // one.
        out.swap(events);
        return out;
    }

    std::shared_ptr<FakeIcmpLayer> layer = std::make_shared<FakeIcmpLayer>();
    double clock = 100000;
    std::unique_ptr<PingerEngine> engine;
    Events events;
    int stops = 0;
    // Set by take() and not reset, so it tells whether the marker has come up at any point of the
    // test.
    bool markerTaken = false;
};

TEST_F(PingerEngineTest, OnePingThenStopThenTheEngineShutsDown) {
    engine->startPing("127.0.0.1");
    EXPECT_TRUE(engine->threadsRunning());
    // The clock goes back from 100000 after the start. A duration counted from startPing() instead
    // of from the send would come out negative, not 20.
    clock = 1000;
    ASSERT_TRUE(engine->writePass());
    ASSERT_EQ(layer->sent.size(), 1u);
    EXPECT_EQ(layer->sent[0].to, "127.0.0.1");
    EXPECT_EQ(layer->sent[0].identifier, 0);
    EXPECT_EQ(layer->sent[0].sequence, 0);

    // The answer comes 20.9 ms after the send at 1000 and is reported as 20: the fraction is cut
    // off, not rounded.
    clock = 1020.9;
    layer->reply(0);
    EXPECT_FALSE(engine->readPass()) << "the last target finished: the read loop ends";
    EXPECT_EQ(take(), (Events{"127.0.0.1 Ping(20)", "127.0.0.1 PingStop"}));
    EXPECT_TRUE(markerTaken);

    // The end of the last target leaves a marker for the event, write and limbo loops, and each
    // has to take its own. Here the limbo pass is the last to end: with it the stop listener is
    // called, and the socket is found closed.
    EXPECT_FALSE(engine->writePass()) << "stop marker";
    EXPECT_EQ(stops, 0);
    EXPECT_FALSE(engine->limboPass()) << "stop marker";
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(layer->closes, 1);
    EXPECT_FALSE(engine->threadsRunning());
    EXPECT_FALSE(engine->hasSocket());

    // A restart opens a new socket; no marker of the last run ends it.
    engine->startPing("127.0.0.2");
    EXPECT_EQ(layer->opens, 2);
    EXPECT_TRUE(engine->writePass());
    EXPECT_EQ(layer->sent.back().to, "127.0.0.2");
    EXPECT_EQ(layer->sent.back().identifier, 2) << "the stop marker took identifier 1 from the same counter";
    EXPECT_EQ(engine->queuedEvents(), 0u);
}

TEST_F(PingerEngineTest, TimeoutIsStrictAndALateReplyIsDropped) {
    make({.keepThreadsAlive = true});
    // After the address come the count, the time-out and the delay. With count 0 the target goes
    // on after an answer or a time-out until it is stopped.
    engine->startPing("10.0.0.1", 0, 2000, 5000);
    clock = 10000;
    engine->writePass();
    clock = 12000;
    // Exactly 2000 ms after the send at 10000 the request is not yet timed out; 2001 ms, one step
    // further on, is enough.
    engine->limboPass();
    EXPECT_EQ(take(), Events{});
    clock = 12001;
    engine->limboPass();
    EXPECT_EQ(take(), Events{"10.0.0.1 PingTimeout"});

    layer->reply(0);  // after its time-out, while no newer request is out
    engine->readPass();
    EXPECT_EQ(take(), Events{});

    // Delay counts from the send: queued again once 5000 ms have passed, strictly.
    clock = 15000;
    engine->limboPass();
    EXPECT_EQ(layer->sent.size(), 1u);
    engine->writePass();
    EXPECT_EQ(layer->sent.size(), 1u) << "still waiting out its delay";
    // Now 5001 ms after the send at 10000. Were the delay counted from the time-out at 12001,
    // nothing could be sent before 17001.
    clock = 15001;
    engine->limboPass();
    engine->writePass();
    ASSERT_EQ(layer->sent.size(), 2u);
    EXPECT_EQ(layer->sent[1].sequence, 1);

    // Matched by identifier only: the old request's reply answers the new one.
    layer->reply(0);
    // The second request went out at 15001, so the time reported is 15011 - 15001 = 10, although
    // the answer was built from the first request.
    clock = 15011;
    engine->readPass();
    EXPECT_EQ(take(), Events{"10.0.0.1 Ping(10)"});
}

TEST_F(PingerEngineTest, NegativeCountActsAsOneAndRefusedPingsCount) {
    engine->startPing("10.0.0.1", -3);
    engine->writePass();
    // The second argument makes an answer that is reported as PingFailed. It uses up the count
    // like a good one, so with -3 taken as 1 the target ends here.
    layer->reply(0, 3);
    engine->readPass();
    EXPECT_EQ(take(), (Events{"10.0.0.1 PingFailed", "10.0.0.1 PingStop"}));
}

TEST_F(PingerEngineTest, TwoTargetsForOneAddressAreStoppedOneAtATime) {
    make({.keepThreadsAlive = true});
    engine->startPing("10.0.0.9", 0);
    engine->startPing("10.0.0.9", 0);
    engine->writePass();
    engine->writePass();
    ASSERT_EQ(layer->sent.size(), 2u);
    // The address is the same for both, so the identifier is what tells their answers apart.
    EXPECT_NE(layer->sent[0].identifier, layer->sent[1].identifier);
    // Each call stops one target of the address and returns true; the third call finds none left
    // that is not already stopped.
    EXPECT_TRUE(engine->stopPing("10.0.0.9"));
    EXPECT_TRUE(engine->stopPing("10.0.0.9"));
    EXPECT_FALSE(engine->stopPing("10.0.0.9"));
    EXPECT_FALSE(engine->stopPing("10.0.0.10"));
    // Both were awaiting their replies: each still reports its answer, then stops.
    layer->reply(1);
    layer->reply(0);
    // One pass takes both queued answers. The targets have count 0, so the PingStop events come
    // from the stops and not from a finished count.
    engine->readPass();
    EXPECT_EQ(take(), (Events{"10.0.0.9 Ping(0)", "10.0.0.9 PingStop", "10.0.0.9 Ping(0)", "10.0.0.9 PingStop"}));
}

TEST_F(PingerEngineTest, ATargetThatFinishedIsNoLongerStoppedAndTheHostsNextOneIs) {
    make({.keepThreadsAlive = true});
    engine->startPing("10.0.0.1", 1);
    engine->startPing("10.0.0.2", 0);
    engine->writePass();
    engine->writePass();
    layer->reply(0);
    engine->readPass();
    take();
    EXPECT_FALSE(engine->stopPing("10.0.0.1")) << "its count was done";
    engine->startPing("10.0.0.1", 0);
    EXPECT_TRUE(engine->stopPing("10.0.0.1")) << "the host's new target";
    EXPECT_TRUE(engine->stopPing("10.0.0.2"));
    EXPECT_EQ(engine->liveTargets(), 0u);
}

TEST_F(PingerEngineTest, StoppingAReadyOrWaitingTargetPostsNothing) {
    make({.keepThreadsAlive = true});
    engine->startPing("10.0.0.1", 0, 2000, 0);
    engine->startPing("10.0.0.2", 0, 2000, 1000);
    engine->writePass();  // 10.0.0.1 out
    layer->reply(0);
    engine->readPass();  // answered: waiting in limbo
    take();
    EXPECT_TRUE(engine->stopPing("10.0.0.1"));
    // Being stopped does not take a target out of the ready queue, so its request still goes out
    // once. The answer then posts neither Ping nor PingStop, unlike that of a target stopped while
    // its request was out.
    EXPECT_TRUE(engine->stopPing("10.0.0.2"));  // still in the ready queue
    engine->writePass();                        // sent once all the same
    ASSERT_EQ(layer->sent.size(), 2u);
    layer->reply(1);
    engine->readPass();
    // This is past both delays, 0 and 1000 ms, so a target still kept in limbo would be queued and
    // sent a third time.
    clock += 5000;
    engine->limboPass();
    engine->writePass();
    EXPECT_EQ(take(), Events{});
    EXPECT_EQ(layer->sent.size(), 2u);
    EXPECT_EQ(engine->liveTargets(), 0u);
    EXPECT_TRUE(engine->threadsRunning()) << "kept alive without targets";
}

TEST_F(PingerEngineTest, SendFailureIsReportedAndRetriedAfterTheDelay) {
    make({.keepThreadsAlive = true});
    // One send fails, then sending works again. The failure posts PingError without PingStop, so
    // the target with count 1 stays and gets its one real ping later.
    layer->failSends = 1;
    clock = 5000;
    engine->startPing("10.0.0.1", 1, 2000, 1000);
    engine->writePass();
    EXPECT_EQ(take(), Events{"10.0.0.1 PingError"});
    // The delay of 1000 ms counts from the failed send at 5000, and 6001 is the first whole
    // millisecond past it.
    clock = 6001;
    engine->limboPass();
    engine->writePass();
    ASSERT_EQ(layer->sent.size(), 1u);
    EXPECT_EQ(layer->sent[0].sequence, 0) << "a failed send is not counted";
    layer->reply(0);
    engine->readPass();
    EXPECT_EQ(take(), (Events{"10.0.0.1 Ping(0)", "10.0.0.1 PingStop"}));
}

TEST_F(PingerEngineTest, UnwritableSocketKeepsTheTargetAtTheFront) {
    engine->startPing("10.0.0.1");
    engine->startPing("10.0.0.2");
    layer->writable = false;
    engine->writePass();
    layer->writable = true;
    engine->writePass();
    ASSERT_EQ(layer->sent.size(), 1u);
    EXPECT_EQ(layer->sent[0].to, "10.0.0.1");
    EXPECT_EQ(take(), Events{});
}

TEST_F(PingerEngineTest, FailedStartsLeaveTheEngineUsable) {
    try {
        engine->startPing("no-such-host.invalid");
        FAIL();
    } catch (const IcmpSocketError& e) {
        EXPECT_STREQ(e.what(), "Unknown host:no-such-host.invalid");
    }
    EXPECT_THROW(engine->startPing(""), IcmpSocketError);
    // The fake layer resolves names from this map, and the request goes to the resolved address,
    // not to the name.
    layer->names["fw.example"] = "192.0.2.7";
    engine->startPing("fw.example");
    engine->writePass();
    ASSERT_EQ(layer->sent.size(), 1u);
    EXPECT_EQ(layer->sent[0].to, "192.0.2.7");
    EXPECT_EQ(layer->sent[0].identifier, 1) << "the unknown host used up identifier 0; the empty address took none";

    // A list stops at its first bad address; the targets before it are queued and worked.
    engine->startPing("10.0.0.50", 0);
    EXPECT_THROW(engine->startPings({"10.0.0.1", "bad.invalid", "10.0.0.3"}), IcmpSocketError);
    engine->writePass();
    engine->writePass();
    EXPECT_EQ(layer->sent.back().to, "10.0.0.1");
    EXPECT_EQ(engine->liveTargets(), 3u);
}

TEST(PingerEngineSocket, RefusedSocketFailsEveryStartUntilItOpens) {
    auto layer = std::make_shared<FakeIcmpLayer>();
    layer->refuseOpen = true;
    PingerEngine engine({layer, [] { return 0.0; }, {}, false});
    EXPECT_THROW(engine.startPing("127.0.0.1"), PingerUnavailableError);
    EXPECT_THROW(engine.startPings({"127.0.0.1", "127.0.0.2"}), PingerUnavailableError);
    // Refused attempts are counted too. The list of two addresses gives up at the first, so two
    // calls make two attempts, and no target is left behind by them.
    EXPECT_EQ(layer->opens, 2);
    EXPECT_EQ(engine.liveTargets(), 0u);
    layer->refuseOpen = false;
    engine.startPing("127.0.0.1");
    EXPECT_EQ(engine.liveTargets(), 1u);
}

TEST_F(PingerEngineTest, ForeignShortAndStaleDatagramsAreNotMistakenForReplies) {
    make({.keepThreadsAlive = true});
    // The targets get identifiers 0, 1 and 2 in this order, and three write passes send them in
    // the same order, so sent[i] belongs to identifier i.
    for (const char* a : {"10.0.0.0", "10.0.0.1", "10.0.0.2"}) engine->startPing(a, 0);
    for (int i = 0; i < 3; ++i) engine->writePass();

    // A full reply for target 2 leaves "0002|" in the receive buffer; a later 12-byte datagram
    // must not borrow that separator, and a payload of zeros names no target (not target 0).
    layer->queue(FakeIcmpLayer::replyFor(layer->sent[2]));
    std::vector<std::uint8_t> truncated = FakeIcmpLayer::replyFor(layer->sent[0]);
    // The 8 bytes of the ICMP echo header are followed by four digits at offsets 8 to 11 and the
    // separator at 12, so a datagram cut to 12 bytes ends just before it.
    truncated.resize(12);
    layer->queue(truncated);
    layer->queue(std::vector<std::uint8_t>(64, 0));
    std::vector<std::uint8_t> noSeparator = FakeIcmpLayer::replyFor(layer->sent[1]);
    noSeparator[12] = 'x';
    layer->queue(noSeparator);
    // Target 0 can still be answered, which shows that neither the cut datagram nor the zeros were
    // taken as its reply. Target 1 gets no event at all.
    layer->queue(FakeIcmpLayer::replyFor(layer->sent[0], 3));
    engine->readPass();
    EXPECT_EQ(take(), (Events{"10.0.0.2 Ping(0)", "10.0.0.0 PingFailed"}));
}

TEST_F(PingerEngineTest, ListenerFailuresAreContained) {
    // This listener stands between the fixture's own and the second one. The second still gets
    // both events, so a throw stops neither the later listeners nor the passes that follow.
    engine->addPingListener([](const std::string&, PingEvent) { throw std::runtime_error("listener broke"); });
    Events second;
    engine->addPingListener([&](const std::string& a, PingEvent e) { second.push_back(a + " " + e.toString()); });
    engine->startPing("10.0.0.1");
    engine->writePass();
    layer->reply(0);
    engine->readPass();
    take();
    EXPECT_EQ(second, (Events{"10.0.0.1 Ping(0)", "10.0.0.1 PingStop"}));
}

TEST_F(PingerEngineTest, WithoutListenersResultsAreDropped) {
    // It shares the layer with the fixture's engine, which is not started here, so the first
    // request sent is this engine's.
    PingerEngine quiet({layer, [this] { return clock; }, {}, false});
    quiet.startPing("10.0.0.1");
    quiet.writePass();
    layer->reply(0);
    quiet.readPass();
    EXPECT_EQ(quiet.queuedEvents(), 3u);  // Ping, PingStop, shutdown marker
    // An event without a listener is still taken from the queue and the pass returns true; the
    // marker alone gives false.
    EXPECT_TRUE(quiet.eventPass());
    EXPECT_TRUE(quiet.eventPass());
    EXPECT_FALSE(quiet.eventPass());
}

TEST_F(PingerEngineTest, InitAppliesOnceAndIgnoresNonPositiveTimes) {
    PingerEngine e({layer, {}, {}, false});
    e.init({.threadEventLoopInterval = -1, .keepThreadsAlive = true, .period = 0});
    EXPECT_TRUE(e.settings().keepThreadsAlive);
    // A time of 0 or -1 leaves the default in place, 1000 and 1 here, while keepThreadsAlive from
    // the same call is taken.
    EXPECT_EQ(e.settings().period, 1000);
    EXPECT_EQ(e.settings().threadEventLoopInterval, 1);
    e.init({.useBlockingSockets = true, .keepThreadsAlive = false, .period = 50});
    // The second init() changes nothing, not even the period, although 50 would be a valid value.
    EXPECT_FALSE(e.settings().useBlockingSockets);
    EXPECT_TRUE(e.settings().keepThreadsAlive);
    EXPECT_EQ(e.settings().period, 1000);
}

TEST_F(PingerEngineTest, StopAllAndSetDelayBeforeAnyStartDoNothing) {
    engine->stopAllPings();
    engine->setDelay(50);
    EXPECT_FALSE(engine->stopPing("10.0.0.1"));
    // Ending a run posts a shutdown marker; with no run under way, stopAllPings() must not leave
    // one in the queue.
    EXPECT_EQ(engine->queuedEvents(), 0u);
    EXPECT_FALSE(engine->threadsRunning());
}

TEST_F(PingerEngineTest, SetDelayReachesEveryLiveTarget) {
    make({.keepThreadsAlive = true});
    clock = 0;
    engine->startPing("10.0.0.1", 0, 2000, 60000);
    engine->writePass();
    layer->reply(0);
    engine->readPass();
    // The target is already waiting in limbo with its old delay of 60000 ms. The new delay applies
    // to that wait too: sent at 0, it is due at 101.
    engine->setDelay(100);
    clock = 101;
    engine->limboPass();
    engine->writePass();
    EXPECT_EQ(layer->sent.size(), 2u);
}

TEST_F(PingerEngineTest, AnIdentifierStillInUseIsSkippedAfterTheWrap) {
    make({.keepThreadsAlive = true});
    engine->startPing("10.0.0.1", 0);  // id 0, stays live
    engine->writePass();
    // These starts take identifiers 1 to 65535, the rest of the 16-bit range. Stopping them all
    // afterwards frees their identifiers, while 0 stays with 10.0.0.1.
    for (int i = 1; i <= 65535; ++i) engine->startPing("10.0.0.2", 0);
    while (engine->stopPing("10.0.0.2")) {
    }
    engine->startPing("10.0.0.3", 0);  // the counter wraps to 0, still held: it takes 1
    layer->sent.clear();
    while (engine->writePass() && layer->sent.size() < 65535 + 1) {
        if (layer->sent.size() > 0 && layer->sent.back().to == "10.0.0.3") break;
    }
    ASSERT_FALSE(layer->sent.empty());
    EXPECT_EQ(layer->sent.back().to, "10.0.0.3");
    EXPECT_EQ(layer->sent.back().identifier, 1);
}

TEST(PingerEngineThreads, ThreadsDeliverResultsAndShutDown) {
    auto layer = std::make_shared<FakeIcmpLayer>();
    layer->autoReply = true;
    auto engine = std::make_unique<PingerEngine>(PingerEngine::Config{layer, {}, {}, true});
    std::mutex m;
    std::condition_variable cv;
    Events got;
    bool stopped = false;
    engine->addPingListener([&](const std::string& a, PingEvent e) {
        std::lock_guard lock(m);
        // Real time runs here, so the measured milliseconds vary and are left out of the text
        // compared below.
        got.push_back(a + " " + (e.kind == PingEventKind::Ping ? "Ping" : e.toString()));
        cv.notify_all();
    });
    engine->addStopListener([&] {
        std::lock_guard lock(m);
        stopped = true;
        cv.notify_all();
    });
    engine->startPings({"10.0.0.1", "10.0.0.2"});
    std::unique_lock lock(m);
    // The wait releases the mutex, so the listeners can take it and add their entries. Comparing
    // got afterwards relies on the stop listener being called after the last event.
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return stopped; }));
    // The answers of the two targets may arrive in either order; sorting gives one order to
    // compare with.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Events{"10.0.0.1 Ping", "10.0.0.1 PingStop", "10.0.0.2 Ping", "10.0.0.2 PingStop"}));
    // Destroying the engine joins its threads, and a listener blocked on this mutex would keep the
    // join from ending.
    lock.unlock();
    engine.reset();  // joins the threads: the socket is closed by then
    std::lock_guard layerLock(layer->mutex);
    EXPECT_EQ(layer->closes, 1);
}

TEST(PingerFacade, ForwardsToTheLivePartsEngine) {
    auto layer = std::make_shared<FakeIcmpLayer>();
    // The static Pinger calls work on the engine set up from this object's configuration, so it
    // has to exist before the first of them.
    korvel::system::SystemContext part{{.pinger = {layer, [] { return 0.0; }, {}, false}}};
    Events got;
    auto id =
        Pinger::addPingListener([&](const std::string& a, PingEvent e) { got.push_back(a + " " + e.toString()); });
    Pinger::init({.keepThreadsAlive = true});
    Pinger::startPing("192.0.2.1", 0, 5000, 60000);
    Pinger::engine().writePass();
    layer->reply(0);
    Pinger::engine().readPass();
    Pinger::engine().eventPass();
    Pinger::removePingListener(id);
    Pinger::engine().eventPass();
    EXPECT_EQ(got, Events{"192.0.2.1 Ping(0)"});
    // With count 0 the target outlives its first answer, so there is still one to stop.
    EXPECT_TRUE(Pinger::stopPing("192.0.2.1"));
}

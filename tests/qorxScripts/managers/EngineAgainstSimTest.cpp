// A list of the sim's firewalls, loaded and kept authorised: every way a firewall can answer,
// a list replaced or the manager disposed while handshakes run, an hour of keep-alives, and the
// process running out of file descriptors.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>

#include "qorxScripts/managers/SimEngineFixture.hpp"
#include "support/Sanitizers.hpp"

namespace korvel::testing {
namespace {

using tools::sim::testing::SimProcess;

// Adds two read-only helpers to the sim fixture. Both ask the running sim afresh on each call, so
// a polled condition or a failure message shows what holds at that moment, not what held when the
// test began.
class EngineAgainstSimTest : public SimEngineTest {
protected:
    // Gives one "id=number" pair per sim firewall. Used as a failure message, it is built only
    // after the wait has failed, so it shows the states at the time-out. Hosts that are in the
    // list but not in the sim do not appear.
    std::string states() const {
        std::string out;
        for (const auto& [id, endpoint] : sim->firewalls()) out += id + "=" + std::to_string(stateOf(id)) + " ";
        return out;
    }
    // Connection attempts the firewall saw: handshakes, whether they completed or not.
    std::vector<nlohmann::json> handshakes(const std::string& id) const {
        std::vector<nlohmann::json> found;
        // The fallback values let records without an event or a firewall name pass through the
        // filter unmatched instead of throwing.
        for (const auto& r : SimProcess::ofKind(sim->records(), "tls")) {
            const std::string event = r.value("event", "");
            if ((event == "handshake" || event == "handshake-failed") && r.value("firewall", "") == id)
                found.push_back(r);
        }
        return found;
    }
};

TEST_F(EngineAgainstSimTest, EveryKindOfFirewallEndsWhereItShould) {
    startSim(nlohmann::json::array(
        {firewall("ok", "127.0.20.1", "accept"), firewall("ok2", "127.0.20.2", "accept"),
         firewall("split", "127.0.20.3", "split"), firewall("refuse", "127.0.20.4", "refuse"),
         firewall("refuseVerify", "127.0.20.5", "refuse-verify"),
         firewall("statusMinus", "127.0.20.6", "accept", {{"authStatus", -1}}),
         firewall("silent", "127.0.20.7", "silent"), firewall("closes", "127.0.20.8", "close-after-request"),
         firewall("stranger", "127.0.20.9", "wrong-certificate")}));
    // The list holds the nine sim firewalls plus one address where the sim runs no firewall, which
    // makes the ten records checked next. That extra one has no sim id, so it is looked up by host
    // below.
    manager->loadZELQFile(listFile({{"127.0.20.99", 9}}));
    ASSERT_EQ(manager->connectionAC()->length(), 10u);
    // All ten outcomes must hold in the same poll. The silent firewall is still in state 2 here,
    // because its time-out runs on the time advanced further down.
    ASSERT_TRUE(pumpUntil(
        [&] {
            // An answer with authStatus -1 ends in the same state as a plain accept. These four
            // are the ones connectedConnection() counts below.
            for (const char* id : {"ok", "ok2", "split", "statusMinus"})
                if (stateOf(id) != 4) return false;
            for (const char* id : {"refuse", "refuseVerify"})
                if (stateOf(id) != 6) return false;
            for (const char* id : {"closes", "stranger"})
                if (stateOf(id) != 5) return false;
            return stateOf("silent") == 2 && socketOf(manager->recordForHost("127.0.20.99"))->getState() == qorxScripts::socket::KorvelSocket::State::NetworkError;
        },
        20000))
        << "states settle: " << states();
    EXPECT_EQ(manager->connectedConnection(), 4);
    EXPECT_TRUE(recordOf("ok")->isConnected());
    EXPECT_TRUE(recordOf("refuse")->isDisconnectedManually()) << "a refused firewall shows as disconnected";

    // The firewall that never answers is given up after ten seconds, not waited for for ever.
    advanceWithPeers(10500);
    // 10500 ms is half a second past the limit. The silent firewall now shares state 5 with the
    // failed ones, and so becomes due for a retry like them.
    EXPECT_EQ(stateOf("silent"), 5);
    // Every network failure is tried again within its reconnect interval; refusals never.
    const auto refusedHandshakes = handshakes("refuse").size();
    // The next test bounds a reconnect interval at 25000 ms, so 26000 ms is past it whatever value
    // each socket has.
    advanceWithPeers(26000);
    ASSERT_TRUE(
        pumpUntil([&] { return handshakes("closes").size() >= 2 && handshakes("stranger").size() >= 2; }, 10000));
    EXPECT_TRUE(pumpUntil([&] { return handshakes("silent").size() >= 2; }, 10000)) << "the silent one is tried again";
    // Compared only after the three failed firewalls have connected again, so the refused one has
    // had the same time in which to retry.
    EXPECT_EQ(handshakes("refuse").size(), refusedHandshakes) << "a refused firewall stays stopped";
    EXPECT_EQ(stateOf("refuse"), 6);
    EXPECT_EQ(stateOf("ok"), 4);
    expectPasswordNowhere();
}

TEST_F(EngineAgainstSimTest, AFirewallThatDropsAfterKeepAlivesIsReconnected) {
    startSim(nlohmann::json::array({firewall("drops", "127.0.21.1", "drop-after-keepalives", {{"keepAlives", 1}})}));
    qorxScripts::valueObjects::NetworkSettingsVO quick = *manager->settings().networkSettings;
    // Equal bounds leave no room for variation: the keep-alive delay is 2000 ms, and each advance
    // of 2100 ms passes it. The settings go in before the load, so the socket has them from its
    // start.
    quick.socketKeepAliveTimerMin = quick.socketKeepAliveTimerMax = 2000;
    manager->setNetworkSettings(quick);
    manager->loadZELQFile(listFile());
    auto r = recordOf("drops");
    ASSERT_TRUE(pumpUntil([&] { return stateOf("drops") == 4; }));
    advanceWithPeers(2100);
    // The first keep-alive has to be finished before time moves on. The second advance then brings
    // the next one, after which the firewall, set to one keep-alive, drops the connection.
    ASSERT_TRUE(pumpUntil([&] {
        return socketOf(r)->getKeepAliveState() == qorxScripts::socket::KorvelSocket::KeepAliveState::Idle;
    })) << "the first keep-alive is answered";
    advanceWithPeers(2100);
    ASSERT_TRUE(pumpUntil([&] { return stateOf("drops") == 5; })) << "the dropped connection is heard";
    EXPECT_EQ(manager->connectedConnection(), 0);
    // The interval may lie anywhere from 15 to 25 seconds, so the test advances by the socket's
    // own value plus a margin: 18000 would give 18500.
    const int interval = socketOf(r)->reconnectInterval();
    EXPECT_GE(interval, 15000);
    EXPECT_LE(interval, 25000);
    advanceWithPeers(interval + 500);
    ASSERT_TRUE(pumpUntil([&] { return stateOf("drops") == 4; })) << "authorised again after the reconnect";
    EXPECT_EQ(r->timeReconnects(), 1);
}

TEST_F(EngineAgainstSimTest, AListReloadedWhileHandshakesRun) {
    nlohmann::json firewalls = nlohmann::json::array();
    for (int i = 1; i <= 20; ++i)
        firewalls.push_back(firewall("f" + std::to_string(i), "127.0.22." + std::to_string(i), "accept"));
    startSim(firewalls);
    // Counted once the sim is up and before any connect, so that what is already open belongs to
    // the baseline.
    const int before = openDescriptors();
    const auto path = listFile();
    manager->loadZELQFile(path);
    pumpFrames(3);
    // A copy of the list's record pointers, which keeps the old records alive for inspection after
    // the second load has replaced them.
    auto first = manager->connectionAC()->source();
    std::vector<std::shared_ptr<qorxScripts::socket::KorvelSocket>> oldSockets;
    // After three frames some records may still be without a socket. The assertion below makes
    // sure there is at least one, or the later checks on old sockets would pass without looking at
    // anything.
    for (const auto& r : first)
        if (r->authClass) oldSockets.push_back(socketOf(r));
    ASSERT_FALSE(oldSockets.empty());
    manager->loadZELQFile(path);
    for (const auto& r : first) EXPECT_FALSE(r->authClass) << "the old list's records let go of their sockets";
    // Stopped over the next frames; whatever they hear meanwhile reaches no record of the new list.
    ASSERT_TRUE(pumpUntil([&] { return manager->connectedConnection() == 20; }, 20000));
    EXPECT_EQ(manager->pendingRetirements(), 0u);
    // UserClosed, not NetworkError: replacing a list counts as a deliberate close, even for a
    // socket caught in the middle of its handshake.
    for (const auto& s : oldSockets) {
        EXPECT_FALSE(s->isOpen()) << "the old list's sockets are closed";
        EXPECT_EQ(s->getState(), qorxScripts::socket::KorvelSocket::State::UserClosed);
    }
    EXPECT_EQ(manager->totalConnection(), 20);
    // The test's own references go before the count, so that nothing held here can keep a
    // descriptor open.
    oldSockets.clear();
    first.clear();
    manager->reset();
    pumpFrames(5);
    // Two descriptors of slack are allowed, far fewer than the 20 that a single leaked list would
    // add.
    EXPECT_LE(openDescriptors(), before + 2 + korvel::testing::sanitizerDescriptors)
        << "no socket of either list is left open";
    EXPECT_EQ(qorxScripts::socket::HandshakePacer::instance().openHandshakes(), 0);
}

TEST_F(EngineAgainstSimTest, TheManagerDisposedDuringALoad) {
    nlohmann::json firewalls = nlohmann::json::array();
    for (int i = 1; i <= 60; ++i)
        firewalls.push_back(firewall("f" + std::to_string(i), "127.0.23." + std::to_string(i), "accept"));
    startSim(firewalls);
    // Frames of 48 connects, whatever this machine could afford: the story is the ones waiting.
    qorxScripts::socket::HandshakePacer::instance().setLimits({.connectsPerFrame = 48});
    manager->loadZELQFile(listFile());
    // A connect that has not been made yet can be counted by the pacer or by the manager, so the
    // two are added. With 60 records and 48 connects a frame, 12 cannot go in the first frame.
    EXPECT_GT(qorxScripts::socket::HandshakePacer::instance().waiting() + manager->pendingConnects(), 0u)
        << "connects are spread over frames";
    pumpFrames(1);
    manager->dispose();
    EXPECT_EQ(qorxScripts::socket::HandshakePacer::instance().openHandshakes(), 0);
    // Handshakes start at the connect: those cut short by the dispose may still reach the sim's
    // record. What it holds once that has settled is the mark.
    ASSERT_TRUE(platform::net::TlsHandshaker::instance().waitUntilIdle(5000));
    // The starting value matches no real count, so at least two polls are needed. Counts of 48, 50
    // and 50, taken 50 frames apart, would end the wait at the third poll with 50 as the mark.
    std::size_t seen = std::string::npos;
    ASSERT_TRUE(pumpUntil([&] {
        const auto now = SimProcess::ofKind(sim->records(), "tls").size();
        if (now == seen) return true;
        seen = now;
        pumpFrames(50);
        return false;
    }));
    // 40 seconds is longer than the 25-second upper bound on a reconnect interval, so a reconnect
    // left behind by the dispose would come due in this stretch.
    advanceWithPeers(40000, 1000);
    pumpFrames(10);
    std::size_t handshakesAfter = 0;
    for (const auto& r : SimProcess::ofKind(sim->records(), "tls"))
        if (r.value("event", "") == "handshake") ++handshakesAfter;
    EXPECT_LE(handshakesAfter, seen) << "nothing connects or reconnects after the dispose";
    EXPECT_EQ(manager->connectionAC()->length(), 0u);
}

TEST_F(EngineAgainstSimTest, RecordsWaitingForTheirFrameToConnect) {
    nlohmann::json firewalls = nlohmann::json::array();
    for (int i = 1; i <= 60; ++i)
        firewalls.push_back(firewall("f" + std::to_string(i), "127.0.24." + std::to_string(i), "accept"));
    startSim(firewalls);
    const auto path = listFile();
    // Frames of 48 connects, whatever this machine could afford: the story is the ones waiting.
    qorxScripts::socket::HandshakePacer::instance().setLimits({.connectsPerFrame = 48});
    manager->loadZELQFile(path);
    ASSERT_GT(manager->pendingConnects(), 0u) << "a long list connects over frames";
    // f60 is the last of 60 records, beyond the 48 of one frame, so it has no socket yet when the
    // load returns.
    auto stopped = recordOf("f60");
    ASSERT_FALSE(stopped->authClass);
    EXPECT_TRUE(stopped->isConnecting()) << "a waiting record shows as connecting";
    manager->disconnectSingle(stopped);
    // 59 is the whole list less the stopped record. The five frames that follow give its old turn
    // time to come round.
    ASSERT_TRUE(pumpUntil([&] { return manager->connectedConnection() == 59; }, 20000));
    pumpFrames(5);
    EXPECT_FALSE(stopped->authClass) << "a record stopped before its frame is never connected";
    EXPECT_FALSE(stopped->isConnecting());
    EXPECT_TRUE(stopped->isDisconnectedManually());

    // A reset while records wait: none of the old list connects afterwards.
    manager->loadZELQFile(path);
    // Looked up again because the second load made new records; the one stopped above belongs to
    // the earlier list. The pointer keeps this one readable after the reset.
    auto waiting = recordOf("f60");
    ASSERT_GT(manager->pendingConnects(), 0u);
    manager->reset();
    EXPECT_EQ(manager->pendingConnects(), 0u);
    pumpFrames(5);
    EXPECT_FALSE(waiting->authClass);
    EXPECT_EQ(manager->totalConnection(), 0);
}

TEST_F(EngineAgainstSimTest, AnHourOfKeepAlivesLeavesTimersDescriptorsAndMemoryFlat) {
    nlohmann::json firewalls = nlohmann::json::array();
    for (int i = 1; i <= 10; ++i)
        firewalls.push_back(firewall("f" + std::to_string(i), "127.0.24." + std::to_string(i), "accept"));
    startSim(firewalls);
    manager->loadZELQFile(listFile());
    ASSERT_TRUE(pumpUntil([&] { return manager->connectedConnection() == 10; }, 20000));
    // The baseline is taken after a minute of keep-alives, not straight after connecting, so that
    // only growth during steady running counts against the limits.
    advanceWithAnswers(60000, 1000);
    const auto tasks = loop().scheduledTaskCount();
    const int descriptors = openDescriptors();
    const long memory = residentKiB();
    advanceWithAnswers(3600 * 1000.0, 1000);
    EXPECT_EQ(manager->connectedConnection(), 10) << "every keep-alive answered in time";
    EXPECT_TRUE(everyRecord([](const auto& r) { return r.timeReconnects() == 0; })) << "no connection was lost";
    // The baseline already holds the keep-alive timers. The ten extra tasks allow for one answer
    // time-out pending on each of the ten sockets.
    EXPECT_LE(loop().scheduledTaskCount(), tasks + 10)
        << "one keep-alive timer and at most one answer time-out per socket";
    EXPECT_LE(openDescriptors(), descriptors + 1 + korvel::testing::sanitizerDescriptors);
    // A sanitizer's own bookkeeping would be counted as growth, so the memory bound is checked
    // only without one.
    if (!korvel::testing::underSanitizer) {
        EXPECT_LT(residentKiB() - memory, 8 * 1024) << "KiB";
    }
    std::size_t keepAlives = 0;
    for (const auto& r : SimProcess::ofKind(sim->records(), "rmc1"))
        if (r.value("command", 0) == 302) ++keepAlives;
    // Ten sockets over 3600 seconds, at no less than one keep-alive per 35 seconds each, make
    // 36000 / 35, which is 1028 in whole numbers.
    EXPECT_GE(keepAlives, 10u * 3600 / 35) << "each socket kept its rhythm";
}

// A low open-file limit: the sockets never take the descriptors the program keeps for its own
// files. The records that do not fit wait, shown as connecting, no socket fails for want of a
// descriptor, the user is told once how many cannot be connected, and a socket that closes or a
// limit raised lets the waiting ones in.
TEST_F(EngineAgainstSimTest, ALowDescriptorLimitKeepsAReserveAndTheRestWait) {
    if (korvel::testing::underSanitizer)
        GTEST_SKIP() << "the sanitizer's own checks need descriptors, which this test takes away";
    nlohmann::json firewalls = nlohmann::json::array();
    for (int i = 1; i <= 40; ++i)
        firewalls.push_back(firewall("f" + std::to_string(i), "127.0.25." + std::to_string(i), "accept"));
    startSim(firewalls);
    const auto path = listFile();
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    // Puts the limit back on any way out of the test, including a failed ASSERT, which returns
    // early. Otherwise the lowered limit would stay in force for the tests that run later in this
    // process.
    struct Restore {
        rlimit limit;
        ~Restore() { ::setrlimit(RLIMIT_NOFILE, &limit); }
    } restore{saved};
    const int base = openDescriptors();
    const int fitting = 10;
    rlimit tight = saved;
    // Room for what is open now, the pacer's reserve and ten sockets. Only the soft limit is
    // lowered; the hard one stays, so the process may raise it again without special rights.
    tight.rlim_cur = static_cast<rlim_t>(base + qorxScripts::socket::HandshakePacer::MIN_DESCRIPTOR_RESERVE + fitting);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    manager->loadZELQFile(path);
    ASSERT_TRUE(pumpUntil([&] { return manager->connectedConnection() == fitting; }, 20000));
    // Sixty more frames give an eleventh socket the chance to appear before the count is checked
    // again.
    pumpFrames(60);
    EXPECT_EQ(manager->connectedConnection(), fitting) << "no socket beyond what the limit leaves";
    EXPECT_TRUE(everyRecord([](const auto& r) { return r.isConnected() || r.isConnecting(); }))
        << "the others wait, shown as connecting";
    // A waiting record has no socket, so the cast gives null and the record passes. Only sockets
    // that were really made are checked for a network error.
    EXPECT_TRUE(everyRecord([](const auto& r) {
        const auto s = std::dynamic_pointer_cast<qorxScripts::socket::KorvelSocket>(r.authClass);
        return !s || s->getState() != qorxScripts::socket::KorvelSocket::State::NetworkError;
    })) << "no socket failed for want of a descriptor";
    EXPECT_LE(openDescriptors(), base + fitting + 2) << "the reserve stays free";
    ASSERT_EQ(alerts.shown().size(), 1u);
    // 40 firewalls less the 10 that fit leave 30 to report.
    EXPECT_NE(alerts.shown().front().find("30 of the 40 firewalls"), std::string::npos) << alerts.shown().front();
    EXPECT_TRUE(log->at(1).empty()) << "no fatal entry for a record";

    // A firewall disconnected by hand gives its place to a waiting one.
    std::shared_ptr<shared::qorxScripts::valueObjects::ConnectionVO> stopped;
    // The loop runs to the end and so picks the last connected record in the list; which one it is
    // does not matter.
    for (const auto& r : manager->connectionAC()->source())
        if (r->isConnected()) stopped = r;
    ASSERT_TRUE(stopped);
    manager->disconnectSingle(stopped);
    // The count is back at ten while the stopped record is no longer connected, so a waiting one
    // must have taken its place.
    ASSERT_TRUE(pumpUntil([&] { return manager->connectedConnection() == fitting; }, 20000));
    EXPECT_FALSE(stopped->isConnected());

    // With the limit raised again every waiting firewall connects, and nothing more is said.
    ::setrlimit(RLIMIT_NOFILE, &saved);
    // 39, not 40: the firewall disconnected by hand stays stopped even when there is room for it.
    ASSERT_TRUE(pumpUntil([&] { return manager->connectedConnection() == 39; }, 20000));
    EXPECT_EQ(alerts.shown().size(), 1u) << "told once";
}

TEST_F(EngineAgainstSimTest, DebugLogsHoldNoPassword) {
    startSim(nlohmann::json::array({firewall("ok", "127.0.26.1", "accept")}));
    manager->loadZELQFile(listFile());
    auto r = recordOf("ok");
    r->setIsSelected(true);
    manager->setIPSelected(r, true);
    // The debug log is asked for before the connect that follows, so that the authorisation itself
    // is written to it.
    manager->onAuthLogDebugChangeRequest(r);
    manager->connectExistingFirewallItem(r);
    ASSERT_TRUE(pumpUntil([&] { return stateOf("ok") == 4; }));
    // Entries still buffered would be missing from the file read next.
    core::logging::Logger::flush();
    const auto text = readText(userFolder() / "logs" / ("log_" + *r->hostIP + ".log"));
    // Finding the success line shows that the log did record this connection. Without it, an empty
    // file would pass the password check too.
    EXPECT_NE(text.find("SUCCESS ON: " + *r->hostIP), std::string::npos);
    EXPECT_EQ(text.find(FIREWALL_PASSWORD), std::string::npos);
    expectPasswordNowhere();
}

}  // namespace
}  // namespace korvel::testing

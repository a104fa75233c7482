// A list of a thousand firewalls against the sim, in real time: every accepting firewall
// authorised, refusals left stopped, every network failure retried within its reconnect interval
// (read from the sim's record), and nothing left connecting.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <utility>

#include "qorxScripts/integration/ThousandFirewalls.hpp"
#include "qorxScripts/managers/SimEngineFixture.hpp"

namespace korvel::testing {
namespace {

using shared::qorxScripts::valueObjects::ConnectionVO;
using tools::sim::testing::SimProcess;

class ThousandFirewallsTest : public SimEngineTest {
protected:
    void SetUp() override {
        SimEngineTest::SetUp();
        // Real time: the reconnect intervals are checked against the sim's own clock.
        runInRealTime();
        // Keep-alives every few seconds, so that the firewalls that drop after one are found
        // soon; the reconnect interval is the default range under test.
        auto settings = *manager->settings().networkSettings;
        settings.socketKeepAliveTimerMin = 5000;
        settings.socketKeepAliveTimerMax = 8000;
        manager->setNetworkSettings(settings);
    }
    static double now() { return platform::runtime::FrameLoop::instance().nowMs(); }
    // Every firewall that accepts the list's user is authorised now.
    bool allAccepting() const {
        for (const auto& [id, endpoint] : sim->firewalls()) {
            if (!thousand::accepts(id)) continue;
            auto r = manager->recordForHost(endpoint.address);
            if (!r || !r->isConnected()) return false;
        }
        return true;
    }
    static void run(double ms) { platform::runtime::FrameLoop::instance().advance(ms); }
};

TEST_F(ThousandFirewallsTest, EveryAcceptingFirewallAuthorisedAndEveryFailureRetried) {
    const auto scenario = thousand::scenario();
    startSim(scenario["firewalls"], {{"firewallRange", scenario["firewallRange"]}});
    const auto path = thousand::writeList(*sim, storage.path() / "thousand.zelq");

    // How long each record stays connecting at a stretch.
    struct Watch {
        double since = -1;
        double longest = 0;
    };
    // Shared with the listeners, which outlive this body until the manager's reset.
    auto connecting = std::make_shared<std::map<const ConnectionVO*, Watch>>();
    const double loaded = now();
    manager->loadZELQFile(path);
    // A list this long becomes records over the frames after the call.
    while (manager->pendingRecords() > 0 && now() - loaded < 5000) run(10);
    ASSERT_EQ(manager->connectionAC()->length(), 1000u);
    for (const auto& r : manager->connectionAC()->source()) {
        auto* record = r.get();
        (*connecting)[record].since = r->isConnecting() ? now() : -1;
        r->addEventListener(ConnectionVO::EVENT_PROPERTY_UPDATED, [record, connecting](platform::runtime::Event&) {
            auto& w = (*connecting)[record];
            if (record->isConnecting() && w.since < 0) w.since = now();
            if (!record->isConnecting() && w.since >= 0) {
                w.longest = std::max(w.longest, now() - w.since);
                w.since = -1;
            }
        });
    }
    const auto nothingRecord = manager->recordForHost(thousand::Blocks{}.nothingListens());
    // A long list connects over frames: the record's socket comes with its frame.
    while (!socketOf(nothingRecord) && now() - loaded < 5000) run(10);
    const auto nothing = socketOf(nothingRecord);
    ASSERT_TRUE(nothing);
    // Each failure (true) and retry (false) of the address where nothing listens, with its time.
    auto nothingEvents = std::make_shared<std::vector<std::pair<double, bool>>>();
    for (const auto* type : {&qorxScripts::socket::KorvelSocket::AUTH_NETWORK_ERROR,
                             &qorxScripts::socket::KorvelSocket::AUTH_TRYING_RECONNECT}) {
        const bool failure = type == &qorxScripts::socket::KorvelSocket::AUTH_NETWORK_ERROR;
        nothing->addEventListener(*type, [nothingEvents, failure](platform::runtime::Event&) {
            nothingEvents->emplace_back(now(), failure);
        });
    }

    while (!allAccepting() && now() - loaded < 15000) run(100);
    EXPECT_TRUE(allAccepting()) << "every accepting firewall authorised";
    std::cout << "every accepting firewall authorised " << (now() - loaded) << " ms after the load\n";
    run(48000 - (now() - loaded));

    const auto records = sim->records();
    std::map<std::string, std::vector<nlohmann::json>> tls;
    for (const auto& r : SimProcess::ofKind(records, "tls")) tls[r.value("firewall", "")].push_back(r);
    for (const auto& [id, endpoint] : sim->firewalls()) {
        const auto& events = tls[id];
        auto attempts = std::count_if(events.begin(), events.end(), [](const auto& e) {
            return e["event"] == "handshake" || e["event"] == "handshake-failed";
        });
        if (id.rfind("refuse", 0) == 0 || id.rfind("verify", 0) == 0) {
            EXPECT_EQ(attempts, 1) << id << ": a refused firewall stays stopped";
            EXPECT_EQ(manager->recordForHost(endpoint.address)->isDisconnectedManually(), true) << id;
            continue;
        }
        if (thousand::accepts(id)) continue;
        // A failure (the connection ended, or the handshake failed) and the next attempt.
        int retried = 0;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const std::string event = events[i]["event"];
            if (event != "closed" && event != "handshake-failed") continue;
            for (std::size_t j = i + 1; j < events.size(); ++j) {
                const std::string next = events[j]["event"];
                if (next != "handshake" && next != "handshake-failed") continue;
                const double gap = events[j]["ms"].get<double>() - events[i]["ms"].get<double>();
                EXPECT_GE(gap, 15000 - 500) << id << " retried too early";
                EXPECT_LE(gap, 25000 + 2000) << id << " retried too late";
                ++retried;
                break;
            }
        }
        EXPECT_GE(retried, 1) << id << ": a network failure is tried again";
    }
    // The first failure of the address where nothing listens can come within the frame that made
    // its socket, before the listener above was attached (a loaded machine admits it late): the
    // rhythm is then read from its next failure, waiting for one more retry when it must.
    const auto failureThenRetry = [&]() -> std::optional<std::size_t> {
        const auto& e = *nothingEvents;
        for (std::size_t i = 0; i + 2 < e.size(); ++i)
            if (e[i].second && !e[i + 1].second && e[i + 2].second) return i;
        return std::nullopt;
    };
    for (const double until = now() + 27000; !failureThenRetry() && now() < until;) run(100);
    const auto at = failureThenRetry();
    ASSERT_TRUE(at) << "the address where nothing listens: error, retry, error";
    const double gap = (*nothingEvents)[*at + 1].first - (*nothingEvents)[*at].first;
    EXPECT_GE(gap, 15000 - 50);
    EXPECT_LE(gap, 25000 + 50);

    double longest = 0;
    for (auto& [record, w] : *connecting) {
        if (w.since >= 0) w.longest = std::max(w.longest, now() - w.since);
        longest = std::max(longest, w.longest);
    }
    // The longest a socket may wait: the connect time-out, or the answer time-out of a request.
    EXPECT_LE(longest, 20000 + 10000 + 1000) << "nothing stays connecting";
    EXPECT_TRUE(allAccepting()) << "still authorised after the storm of retries";
    expectPasswordNowhere();
}

TEST_F(ThousandFirewallsTest, AMassOutageAndTheReconnectStormAfterIt) {
    // Blocks of their own, so that the other story may run beside this one; the ports the sim
    // chooses are kept for the second sim, so that the firewalls come back where they were.
    const thousand::Blocks at{.range = 50, .other = 60};
    const auto scenario = thousand::scenario(at);
    startSim(scenario["firewalls"], {{"firewallRange", scenario["firewallRange"]}});
    nlohmann::json sameAddresses = nlohmann::json::array();
    for (const auto& [id, endpoint] : sim->firewalls()) {
        nlohmann::json firewall = {{"id", id},
                                   {"address", endpoint.address},
                                   {"port", endpoint.port},
                                   {"mode", endpoint.mode},
                                   {"accounts", thousand::account()}};
        for (const auto& planned : scenario["firewalls"])
            if (planned["id"] == id) firewall = planned, firewall["port"] = endpoint.port;
        sameAddresses.push_back(firewall);
    }
    const auto path = thousand::writeList(*sim, storage.path() / "thousand.zelq", at);
    manager->loadZELQFile(path);
    const double loaded = now();
    while (!allAccepting() && now() - loaded < 15000) run(100);
    ASSERT_TRUE(allAccepting());

    // Every firewall drops at once: the sim ends, and a new one comes back on the same addresses
    // and ports (with a CA of its own, which the program trusts from then on).
    sim->stop();
    const double outage = now();
    while (manager->connectedConnection() > 0 && now() - outage < 20000) run(100);
    EXPECT_EQ(manager->connectedConnection(), 0) << "every loss is heard, by a close or a keep-alive time-out";
    trust.reset();
    sim.reset();
    startSim(sameAddresses);
    const double back = now();
    while (!allAccepting() && now() - back < 40000) run(250);
    EXPECT_TRUE(allAccepting()) << "the storm of reconnects ends with all authorised";
    std::cout << "after the outage all were back " << (now() - back) << " ms after the firewalls returned\n";
}

}  // namespace
}  // namespace korvel::testing

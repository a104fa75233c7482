// The public-IP checker against the local stand-in of the service: real HTTPS over loopback, the
// checker's own timers on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/logging/Logger.hpp"
#include "sim/testing/SimProcess.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "shared/qorxScripts/utils/CriticalAlert.hpp"
#include "shared/qorxScripts/utils/IPChecker.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"
#include "support/Observed.hpp"
#include "support/VirtualTime.hpp"
#include "support/net/PumpUntil.hpp"
#include "support/net/TestPki.hpp"

namespace shared::qorxScripts::utils {
namespace {

using korvel::testing::pumpUntil;
using ui::errorConsole::ErrorConsole;

// Each test calls start() first, which builds the server and the checker and subscribes to its
// three events. From then on every event becomes one journal line, and the tests compare those
// lines in order.
class IPCheckerTest : public korvel::testing::VirtualTimeTest {
protected:
    void start(const nlohmann::json& scenario) {
        // The server comes first because the certificate bundle and the base URL below are both
        // taken from it. The checker is built last, when the environment, the statics and the
        // address are in place.
        sim = std::make_unique<tools::sim::testing::SimProcess>(scenario);
        trust = std::make_unique<korvel::testing::ScopedEnv>("SSL_CERT_FILE", sim->caBundle().string());
        // The reset precedes setting the base URL so that it cannot undo it.
        valueObjects::resetStaticsForTests();
        valueObjects::URLDescriptorVO::setBASE_URL(sim->baseUrl());
        ErrorConsole::resetForTests();
        CriticalAlert::resetForTests();
        checker = std::make_shared<IPChecker>();
        for (const auto& type :
             {IPChecker::EVENT_IP_CHECK_REQUESTED, IPChecker::EVENT_IP_CHECK_IP_RECEIVED, IPChecker::EVENT_IP_CHECK_FAILED}) {
            checker->addEventListener(type, [this](platform::runtime::Event& e) {
                auto& event = static_cast<events::GeneralEvent&>(e);
                const std::string kind = event.type().substr(std::string("event-ip-check-").size());
                journal.push_back(event.data().isNull() ? kind : kind + ":" + event.data().toString());
            });
        }
    }
    // The listeners write to journal, which is declared after checker and so would be destroyed
    // before it. Disposing and releasing the checker here ends its work while the fixture is still
    // whole, and before the base class takes down the virtual clock.
    void TearDown() override {
        if (checker) checker->dispose();
        checker.reset();
        VirtualTimeTest::TearDown();
    }
    // Waits for the outcome of the running check.
    void settle() {
        // Counts first and then waits for one more, so outcomes of earlier checks do not satisfy
        // the wait. Call it right after starting a check: an outcome already in the journal is not
        // counted, and the wait would fail.
        const auto before = outcomes();
        ASSERT_TRUE(pumpUntil([&] { return outcomes() > before; })) << "no outcome arrived";
    }
    std::size_t outcomes() const {
        std::size_t n = 0;
        // Counts the lines that do not begin with "requested": for "requested", "failed:Timeout -
        // Rechecking", "requested" the result is 1.
        for (const auto& line : journal) n += line.rfind("requested", 0) != 0;
        return n;
    }

    // Requests to loopback must not go through a proxy that the environment may name; as a member
    // initializer this is in force before start() runs.
    korvel::testing::ScopedEnv noProxy{"no_proxy", "127.0.0.1,localhost"};
    std::unique_ptr<tools::sim::testing::SimProcess> sim;
    std::unique_ptr<korvel::testing::ScopedEnv> trust;
    std::shared_ptr<IPChecker> checker;
    std::vector<std::string> journal;
    korvel::testing::Alerts alerts;
};

TEST_F(IPCheckerTest, AChangingAddressIsFollowedByTheAutomaticRecheck) {
    start(nlohmann::json::parse(R"({"publicIp": {"addresses": ["203.0.113.50", "198.51.100.7"], "callsPerAddress": 1}})"));
    checker->defaultIPCheckInterval = 60;
    checker->restart();
    settle();
    EXPECT_EQ(journal, (std::vector<std::string>{"requested", "ip-received:203.0.113.50"}));

    // The interval is in seconds and advance() takes milliseconds: 59000 stops one second short of
    // the 60, and the next 1000 reaches it.
    advance(59000);
    EXPECT_EQ(journal.size(), 2u) << "nothing before the interval";
    advance(1000);
    settle();
    EXPECT_EQ(journal, (std::vector<std::string>{"requested", "ip-received:203.0.113.50", "requested",
                                                 "ip-received:198.51.100.7"}));

    const auto calls = tools::sim::testing::SimProcess::ofKind(sim->records(), "http");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["path"], "servlet/GetIPAddress");
    EXPECT_EQ(calls[0]["headers"]["Pragma"], "no-cache");
    EXPECT_EQ(calls[0]["headers"]["If-Modified-Since"], "Thu, 01 Jan 1970 00:00:00 GMT");
    EXPECT_NE(calls[0]["query"], calls[1]["query"]) << "every URL is new";
}

TEST_F(IPCheckerTest, BadAnswersAreFailedChecksNeverAnEmptyAddress) {
    // Each fault skips as many requests as there are faults before it and then applies once, so
    // six checks in a row meet the six faults in the listed order.
    start(nlohmann::json::parse(R"({"faults": [
        {"path": "servlet/GetIPAddress", "kind": "html", "count": 1},
        {"path": "servlet/GetIPAddress", "kind": "malformed", "skip": 1, "count": 1},
        {"path": "servlet/GetIPAddress", "kind": "answer", "skip": 2, "count": 1, "body": "<html><p>sign in</p></html>"},
        {"path": "servlet/GetIPAddress", "kind": "answer", "skip": 3, "count": 1, "body": "<root><caller_address/></root>"},
        {"path": "servlet/GetIPAddress", "kind": "answer", "skip": 4, "count": 1,
         "body": "<root><caller_address>not-an-address</caller_address></root>"},
        {"path": "servlet/GetIPAddress", "kind": "answer", "skip": 5, "count": 1,
         "body": "<root><ErrorMessage>Blocked</ErrorMessage><caller_address>203.0.113.1</caller_address></root>"}
    ]})"));
    // The last body holds both an error message and a valid address, and the message wins. The
    // five answers before it are unusable in different ways but share one text.
    const std::vector<std::string> expected = {"failed:Invalid answer!", "failed:Invalid answer!", "failed:Invalid answer!",
                                               "failed:Invalid answer!", "failed:Invalid answer!", "failed:Blocked"};
    for (const auto& outcome : expected) {
        // Cleared on every round, so the comparison below covers exactly one check and its
        // outcome.
        journal.clear();
        checker->check();
        settle();
        EXPECT_EQ(journal, (std::vector<std::string>{"requested", outcome}));
    }
    EXPECT_EQ(ErrorConsole::entryCount(), 5u) << "the server's own refusal is not written to the console";
    journal.clear();
    checker->check();
    settle();
    EXPECT_EQ(journal.back(), "ip-received:127.0.0.1") << "the caller's own address once the faults are spent";
}

TEST_F(IPCheckerTest, AnUnansweredCheckIsAbandonedAfterThirtySecondsAndSentAgain) {
    // The delay of 600000 ms is far beyond the thirty-second limit, and it applies to one request
    // only, so the repeated request is answered normally.
    start(nlohmann::json::parse(R"({"faults": [{"path": "servlet/GetIPAddress", "kind": "slow", "delayMs": 600000, "count": 1}]})"));
    // With no interval there is no automatic recheck, so the second request can only come from the
    // time-out.
    checker->defaultIPCheckInterval = 0;
    checker->check();
    // Network traffic runs in real time while the checker's timers follow the virtual clock.
    // Waiting until the server has recorded the request keeps the clock from running out before it
    // was sent.
    ASSERT_TRUE(pumpUntil([&] { return !tools::sim::testing::SimProcess::ofKind(sim->records(), "http").empty(); }));
    advance(29999);
    EXPECT_EQ(journal, std::vector<std::string>{"requested"});
    advance(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"requested", "failed:Timeout - Rechecking", "requested"}))
        << "a time-out sends again at once, even with no interval";
    // One failure is already in the journal, so this waits for a second outcome, that of the
    // repeated request.
    settle();
    EXPECT_EQ(journal.back(), "ip-received:127.0.0.1");
    EXPECT_NE(ErrorConsole::log().find("]  IP check attempt failed on timeout\n"), std::string::npos);

    journal.clear();
    // The failure is reported within the call itself: the journal is compared at once, with no
    // waiting.
    checker->disable();
    EXPECT_EQ(journal, std::vector<std::string>{"failed:Disabled!"});
    advance(120000);
    EXPECT_EQ(journal.size(), 1u) << "disabled, nothing runs";
}

TEST_F(IPCheckerTest, AnAnswerFarLongerThanAnAddressIsAFailedCheck) {
    // A valid address buried in an answer that no echo of one needs: it is not read into memory.
    const std::string padded =
        "<root><caller_address>203.0.113.9</caller_address><pad>" + std::string(70000, 'p') + "</pad></root>";
    start({{"faults", {{{"path", "servlet/GetIPAddress"}, {"kind", "answer"}, {"count", 1}, {"body", padded}}}}});
    checker->check();
    settle();
    // The 70000 padding characters alone exceed 64 KB (65536 bytes), so reading breaks off as an
    // I/O error. Listeners get only the general text; the console keeps the exact reason.
    EXPECT_EQ(journal, (std::vector<std::string>{"requested", "failed:Network error!"}));
    EXPECT_NE(ErrorConsole::log().find("IP check attempt failed on I/O error: Answer too large: more than 64 KB"),
              std::string::npos)
        << ErrorConsole::log();
    journal.clear();
    checker->check();
    settle();
    EXPECT_EQ(journal.back(), "ip-received:127.0.0.1") << "an answer of the usual size is read again";
}

}  // namespace
}  // namespace shared::qorxScripts::utils

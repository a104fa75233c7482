// The firewall list as a user meets it after signing in, in the real window against the sim: every
// accepting firewall authorised and counted, the public address shown, a refusing firewall left
// alone until its reconnect action is pressed, and a silent firewall and one that drops after a
// keep-alive each shown in their state and tried again after the reconnect interval. Every wait is
// on the screen probe or the sim's record; the pictures of each step are kept with the output.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "sim/testing/SimProcess.hpp"
#include "support/window/FirewallScreen.hpp"
#include "support/window/SimRecords.hpp"
#include "support/window/WindowDriver.hpp"
#include "system/network/NativeIcmpSocketLayer.hpp"

namespace app {
namespace {

using korvel::testing::ControlQuery;
using korvel::testing::counterText;
using korvel::testing::exchangesOf;
using korvel::testing::onRowOf;
using korvel::testing::ProbedControl;
using korvel::testing::ProbedScreen;
using korvel::testing::WindowDriver;
using tools::sim::testing::SimProcess;
using Records = std::vector<nlohmann::json>;

constexpr const char* USER = "fw@korvel.example";
constexpr const char* PASSWORD = "fw-password";
constexpr const char* PUBLIC_ADDRESS = "203.0.113.77";

// The firewalls of the account's own list, which the screen loads after sign-in.
struct Firewall {
    const char* id;
    const char* address;
    const char* mode;
    bool accepts;
};
const Firewall FIREWALLS[] = {
    {"alpha", "127.0.0.41", "accept", true},
    {"beta", "127.0.0.42", "accept", true},
    {"refuser", "127.0.0.43", "refuse", false},
    {"quiet", "127.0.0.44", "silent", false},
    // Drops on its first keep-alive: connected first, then gone without a word.
    {"flaky", "127.0.0.45", "drop-after-keepalives", true},
};

nlohmann::json scenario() {
    nlohmann::json own = nlohmann::json::array();
    nlohmann::json firewalls = nlohmann::json::array();
    for (const auto& f : FIREWALLS) {
        own.push_back({{"firewall", f.id}, {"desc", std::string("Firewall ") + f.id}});
        nlohmann::json fw = {{"id", f.id},
                             {"address", f.address},
                             {"mode", f.mode},
                             {"accounts", {{{"user", "fwuser"}, {"password", std::string(f.id) + "-pass"}}}}};
        if (std::string(f.mode) == "drop-after-keepalives") fw["keepAlives"] = 0;
        firewalls.push_back(fw);
    }
    return {{"accounts", {{{"user", USER}, {"password", PASSWORD}, {"firewalls", own}}}},
            {"firewalls", firewalls},
            {"publicIp", {{"addresses", {PUBLIC_ADDRESS}}, {"callsPerAddress", 100000}}}};
}

bool authorised(const Records& records, const std::string& firewall) {
    const auto answeredZero = [](const Records& lines, const char* field) {
        return std::any_of(lines.begin(), lines.end(), [&](const nlohmann::json& r) {
            return r.contains("answer") && r["answer"].is_object() && r["answer"].value(field, -1) == 0;
        });
    };
    return answeredZero(exchangesOf(records, firewall, 400), "status") &&
           answeredZero(exchangesOf(records, firewall, 401), "code");
}

const ControlQuery GREEN_LOCK{.variant = "image-icon-green-lock"};
const ControlQuery RED_LOCK{.variant = "image-icon-red-lock"};
const ControlQuery RECONNECT{.variant = "image-icon-refresh"};
const ControlQuery NORMAL_PING{.className = "AssetLoader", .toolTip = "Normal"};

class FirewallWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = driver.missingTools(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(driver.startDisplay()) << "Xvfb did not start";
        driver.startSim(scenario());
    }
    void TearDown() override {
        if (driver.programPid() > 0) {
            driver.signal(SIGTERM);
            EXPECT_EQ(driver.waitForExit(), 0) << driver.run().output();
        }
    }
    // Starts the program with the account in its launch arguments, which fill the form; the user
    // still presses Login.
    void signIn() {
        ASSERT_TRUE(driver.launch({std::string("-customer=") + USER, std::string("-usepass=") + PASSWORD}))
            << driver.run().output() << driver.lastScreenText();
        const auto login = driver.waitForControl({.className = "Button", .text = "Login"});
        ASSERT_TRUE(login) << driver.lastScreenText();
        driver.screenshot("login-filled.png");
        ASSERT_TRUE(driver.click(*login));
    }
    // Stored preferences the program reads at its start, as the settings screen writes them.
    void storePreferences(const std::string& attributes) {
        const auto folder = driver.dataDir() / "korvel" / "korvelUser";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "preferences.zelu")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n\t<preferences " << attributes
            << "/>\r\n</root>";
    }

    WindowDriver driver;
};

TEST_F(FirewallWindowTest, AfterSignInTheAcceptingFirewallsAreAuthorisedAndARefusalWaitsForReconnect) {
    signIn();
    if (HasFatalFailure()) return;
    // 1. Every accepting firewall authorised: the screen shows them locked green and counts them.
    const auto connected = driver.waitFor([](const ProbedScreen& s) {
        for (const auto& f : FIREWALLS)
            if (f.accepts && !onRowOf(s, f.address, GREEN_LOCK)) return false;
        return counterText(s) == "Connected: 3/5";
    });
    ASSERT_TRUE(connected) << driver.lastScreenText();
    driver.screenshot("firewalls-2-connected.png");
    const auto records = driver.sim().records();
    for (const auto& f : FIREWALLS)
        EXPECT_EQ(authorised(records, f.id), f.accepts)
            << f.id << ": the record shows the authentication and the verify answered for accepting firewalls only";

    // The public address is shown once the check comes back.
    EXPECT_TRUE(driver.waitForControl({.text = PUBLIC_ADDRESS, .textContains = true}))
        << "the detected public address is shown\n"
        << driver.lastScreenText();

    // 2. The refusal: its row offers reconnect, and nothing tries it again by itself.
    const auto refused = driver.waitFor([](const ProbedScreen& s) { return onRowOf(s, "127.0.0.43", RECONNECT); });
    ASSERT_TRUE(refused) << "the refused firewall shows its reconnect action\n" << driver.lastScreenText();
    driver.screenshot("firewalls-3-refused.png");

    // The silent firewall is tried again after its interval; by then a refusal would have been too.
    const auto retried = driver.sim().waitForRecords(
        [](const Records& r) { return exchangesOf(r, "quiet", 400).size() >= 2; }, std::chrono::seconds(50));
    ASSERT_GE(exchangesOf(retried, "quiet", 400).size(), 2u) << "the silent firewall is tried again";
    EXPECT_EQ(exchangesOf(retried, "refuser", 400).size(), 1u) << "a refusal is not retried by itself";

    const auto button = driver.probe();
    ASSERT_TRUE(button) << driver.lastScreenText();
    const auto* reconnect = onRowOf(*button, "127.0.0.43", RECONNECT);
    ASSERT_TRUE(reconnect) << driver.lastScreenText();
    ASSERT_TRUE(driver.click(*reconnect));
    const auto again = driver.sim().waitForRecords(
        [](const Records& r) { return exchangesOf(r, "refuser", 400).size() >= 2; }, std::chrono::seconds(20));
    EXPECT_EQ(exchangesOf(again, "refuser", 400).size(), 2u) << "pressing reconnect makes exactly one more attempt";
    EXPECT_TRUE(driver.waitFor([](const ProbedScreen& s) { return onRowOf(s, "127.0.0.43", RECONNECT); }))
        << "refused again, the row offers reconnect again\n"
        << driver.lastScreenText();
    driver.screenshot("firewalls-4-reconnect-pressed.png");
}

// Every firewall is pinged, whatever its connection does: on loopback each one answers, so each row
// shows the normal dot. Where this machine allows no
// ICMP socket the program shows pings disabled, which proves nothing: the check is skipped.
TEST_F(FirewallWindowTest, EveryFirewallIsPingedAndShownReachable) {
    if (korvel::system::network::NativeIcmpSocketLayer::availableKind() == "none")
        GTEST_SKIP() << "this machine allows neither an unprivileged ICMP socket (net.ipv4.ping_group_range) "
                        "nor a raw one (root or CAP_NET_RAW), so the program cannot ping";
    signIn();
    if (HasFatalFailure()) return;
    const auto pinged = driver.waitFor([](const ProbedScreen& s) {
        for (const auto& f : FIREWALLS)
            if (f.accepts && !onRowOf(s, f.address, GREEN_LOCK)) return false;
        for (const auto& f : FIREWALLS)
            if (!onRowOf(s, f.address, NORMAL_PING)) return false;
        return true;
    });
    ASSERT_TRUE(pinged) << "every row shows the normal ping dot\n" << driver.lastScreenText();
    driver.screenshot("ping-1-all-reachable.png");
}

// How long after an attempt ended the next one began, for each firewall that is tried again.
struct Retry {
    const char* firewall;
    // The line that ends the attempt the client gave up on, or that the firewall cut.
    std::function<bool(const nlohmann::json&)> endsAttempt;
    const char* why;
};

TEST_F(FirewallWindowTest, ASilentFirewallAndOneThatDropsAreRetriedAfterTheIntervalWhileTheOthersAreKeptAlive) {
    signIn();
    if (HasFatalFailure()) return;
    const Retry retries[] = {
        {"quiet",
         [](const nlohmann::json& r) {
             return r.value("kind", "") == "tls" && r.value("firewall", "") == "quiet" &&
                    r.value("event", "") == "closed";
         },
         "a firewall that never answers is given up on and tried again"},
        {"flaky",
         [](const nlohmann::json& r) {
             return r.value("kind", "") == "rmc1" && r.value("firewall", "") == "flaky" &&
                    (r.value("answer", nlohmann::json()) == "drop" || r.value("then", "") == "drop");
         },
         "a connection dropped after a keep-alive is connected again"},
    };

    // Connected first: the one that drops is authorised and shown so.
    ASSERT_TRUE(driver.waitFor([](const ProbedScreen& s) { return onRowOf(s, "127.0.0.45", GREEN_LOCK); }))
        << driver.lastScreenText();
    const auto waiting = driver.probe();
    ASSERT_TRUE(waiting) << driver.lastScreenText();
    EXPECT_TRUE(onRowOf(*waiting, "127.0.0.44", RED_LOCK)) << "the silent firewall is shown connecting\n"
                                                           << driver.lastScreenText();
    driver.screenshot("retry-1-connecting.png");

    // Keep-alives come every 25 to 35 s and the answer wait is 10 s: both attempts end within 40 s.
    const auto ended = driver.sim().waitForRecords(
        [&](const Records& r) {
            return std::all_of(std::begin(retries), std::end(retries),
                               [&](const Retry& retry) { return std::any_of(r.begin(), r.end(), retry.endsAttempt); });
        },
        std::chrono::seconds(45));
    for (const auto& retry : retries)
        ASSERT_TRUE(std::any_of(ended.begin(), ended.end(), retry.endsAttempt)) << retry.firewall << ": " << retry.why;
    EXPECT_TRUE(driver.waitFor([](const ProbedScreen& s) {
        return !onRowOf(s, "127.0.0.45", GREEN_LOCK) && counterText(s) == "Connected: 2/5";
    })) << "the dropped firewall is no longer shown connected, nor counted\n"
        << driver.lastScreenText();
    driver.screenshot("retry-2-dropped.png");

    const auto later = driver.sim().waitForRecords(
        [&](const Records& r) {
            return std::all_of(std::begin(retries), std::end(retries), [&](const Retry& retry) {
                const auto end = std::find_if(r.begin(), r.end(), retry.endsAttempt);
                return std::any_of(end, r.end(), [&](const nlohmann::json& line) {
                    return line.value("kind", "") == "rmc1" && line.value("firewall", "") == retry.firewall &&
                           line.value("command", 0) == 400;
                });
            });
        },
        std::chrono::seconds(35));
    for (const auto& retry : retries) {
        SCOPED_TRACE(std::string(retry.firewall) + ": " + retry.why);
        const auto end = std::find_if(later.begin(), later.end(), retry.endsAttempt);
        ASSERT_NE(end, later.end());
        const auto next = std::find_if(end, later.end(), [&](const nlohmann::json& line) {
            return line.value("kind", "") == "rmc1" && line.value("firewall", "") == retry.firewall &&
                   line.value("command", 0) == 400;
        });
        ASSERT_NE(next, later.end()) << "tried again";
        const double gap = (*next)["ms"].get<double>() - (*end)["ms"].get<double>();
        // The interval is drawn from 15 to 25 s; the margin covers a frame and the TLS handshake.
        EXPECT_GE(gap, 14500);
        EXPECT_LE(gap, 27000);
    }
    EXPECT_TRUE(driver.waitFor([](const ProbedScreen& s) { return onRowOf(s, "127.0.0.45", GREEN_LOCK); }))
        << "connected again\n"
        << driver.lastScreenText();
    driver.screenshot("retry-3-again.png");

    // Meanwhile a firewall that stays connected is kept alive: the first keep-alive comes one
    // interval (25 to 35 s) after its verify, the next one interval later.
    const auto kept = driver.sim().waitForRecords(
        [](const Records& r) { return exchangesOf(r, "alpha", 302).size() >= 2; }, std::chrono::seconds(40));
    const auto verify = exchangesOf(kept, "alpha", 401), keepAlives = exchangesOf(kept, "alpha", 302);
    ASSERT_EQ(verify.size(), 1u) << "alpha stayed connected";
    ASSERT_GE(keepAlives.size(), 2u);
    const double times[] = {verify[0]["ms"].get<double>(), keepAlives[0]["ms"].get<double>(),
                            keepAlives[1]["ms"].get<double>()};
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(times[i + 1] - times[i], 24500) << "keep-alive " << i + 1;
        EXPECT_LE(times[i + 1] - times[i], 36000) << "keep-alive " << i + 1;
    }
    EXPECT_EQ(keepAlives[0].value("answer", ""), "keep-alive") << "each one answered";
}

// The public address moves: the label follows, and the firewalls that were connected are
// disconnected and connected again; one that was refused is left alone.
TEST_F(FirewallWindowTest, APublicAddressChangeShowsInTheLabelAndReconnectsTheConnectedFirewalls) {
    const std::string moved = "198.51.100.30";
    storePreferences("defaultIPCheckInterval=\"3\" isReconnectIfIPChanges=\"true\"");
    signIn();
    if (HasFatalFailure()) return;
    const auto before = driver.waitFor([](const ProbedScreen& s) {
        return onRowOf(s, "127.0.0.41", GREEN_LOCK) && onRowOf(s, "127.0.0.42", GREEN_LOCK) &&
               s.find({.text = PUBLIC_ADDRESS, .textContains = true});
    });
    ASSERT_TRUE(before) << driver.lastScreenText();
    const auto known = driver.sim().records();
    const auto attemptsBefore = [&](const char* id) { return exchangesOf(known, id, 400).size(); };
    const std::size_t alpha = attemptsBefore("alpha"), beta = attemptsBefore("beta"),
                      refuser = attemptsBefore("refuser");

    driver.sim().setPublicAddress(moved);
    const auto shown = driver.waitForControl({.text = moved, .textContains = true});
    ASSERT_TRUE(shown) << "the label shows the new address\n" << driver.lastScreenText();
    driver.screenshot("address-1-changed.png");

    const auto again = driver.sim().waitForRecords(
        [&](const Records& r) {
            return exchangesOf(r, "alpha", 400).size() > alpha && exchangesOf(r, "beta", 400).size() > beta;
        },
        std::chrono::seconds(20));
    EXPECT_GT(exchangesOf(again, "alpha", 400).size(), alpha) << "alpha was connected, so it connects again";
    EXPECT_GT(exchangesOf(again, "beta", 400).size(), beta) << "beta was connected, so it connects again";
    EXPECT_TRUE(driver.waitFor([](const ProbedScreen& s) {
        return onRowOf(s, "127.0.0.41", GREEN_LOCK) && onRowOf(s, "127.0.0.42", GREEN_LOCK);
    })) << "both connected again\n"
        << driver.lastScreenText();
    EXPECT_EQ(exchangesOf(driver.sim().records(), "refuser", 400).size(), refuser)
        << "a refused firewall is not among those restarted";
    driver.screenshot("address-2-reconnected.png");

    // The change log opens from the label and holds the change.
    const auto label = driver.waitForControl({.className = "IPLabel"});
    ASSERT_TRUE(label) << driver.lastScreenText();
    ASSERT_TRUE(driver.click(*label));
    const std::string change = std::string("Detected changes from ") + PUBLIC_ADDRESS + " to " + moved;
    const auto log = driver.waitFor([&](const ProbedScreen& s) {
        const auto* window = s.find({.className = "IPChangeLog"});
        return window && window->popUp && s.find({.className = "TextArea", .text = change, .textContains = true});
    });
    EXPECT_TRUE(log) << "clicking the address opens the change log with the change in it\n" << driver.lastScreenText();
    driver.screenshot("address-3-change-log.png");
}

}  // namespace
}  // namespace app

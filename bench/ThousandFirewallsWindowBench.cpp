// Key presses answered in the real window while a list of a thousand firewalls connects: the
// program under Xvfb against korvel-sim, signed in with an account whose own list holds them
// (tests/support/window/ThousandFirewallsWindow.hpp), 20 keys typed into the firewall screen's
// search field and erased again from the moment the list shows. Each key is timed from just
// before xdotool starts to the screen probe's answer that shows it in the field, so a figure
// holds the tool's start and at least one frame of the program's. The baseline is the same keys
// once every accepting firewall is connected. Prints median, 90th percentile and maximum of both,
// their ratio, and the aim: 100 ms while connecting.
//
//   build/bench_thousand_window [rounds]      (one round by default; each starts afresh)

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/testing/SimProcess.hpp"
#include "support/window/ThousandFirewallsWindow.hpp"
#include "support/window/WindowDriver.hpp"

namespace {

using korvel::testing::ProbedScreen;
using korvel::testing::WindowDriver;
namespace thousand = korvel::testing::thousand;
namespace tw = korvel::testing::thousandWindow;
using Steady = std::chrono::steady_clock;

constexpr double kAimMs = 100;
// Ten characters and ten BackSpaces.
const char* const kTyped = "127.0.100.";
// Blocks of its own, so that it never meets the window test's sim.
const thousand::Blocks kAt{.range = 100, .other = 104};

double msSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

struct Round {
    std::vector<double> connecting, settled;
    double shownMs = -1, connectedMs = -1;
    std::string failure;
};

// The keys typed and erased once; each answer time goes to `connecting` while the counter is
// short of `allConnected`, to `settled` otherwise.
bool pressKeys(WindowDriver& driver, const std::string& allConnected, Round& round) {
    for (const auto& step : tw::typeAndErase(kTyped)) {
        std::string counter;
        const auto answered = driver.answerTime([&] { return driver.key(step.key, std::chrono::milliseconds(0)); },
                                                [&](const ProbedScreen& s) {
                                                    const auto* field = tw::searchField(s);
                                                    if (!field || field->text != step.fieldText) return false;
                                                    counter = tw::counterText(s);
                                                    return true;
                                                });
        if (!answered) {
            round.failure = "key " + step.key + " never showed in the search field";
            return false;
        }
        (counter == allConnected ? round.settled : round.connecting).push_back(answered->count() / 1000.0);
    }
    return true;
}

Round failed(std::string why) {
    Round round;
    round.failure = std::move(why);
    return round;
}

Round runRound(int number) {
    Round round;
    WindowDriver driver(WindowDriver::Options{.outputDir = std::filesystem::current_path() / "bench-thousand-window" /
                                                           ("round-" + std::to_string(number))});
    if (const auto why = driver.missingTools(); !why.empty()) return failed(why);
    if (!driver.startDisplay()) return failed("Xvfb did not start");
    driver.startSim(tw::scenario(kAt));
    std::size_t total = 0, accepting = 0;
    for (const auto& [id, endpoint] : driver.sim().firewalls()) {
        ++total;
        accepting += tw::authorisedAtFirst(id);
    }
    const std::string listed = "/" + std::to_string(total);
    const std::string allConnected = "Connected: " + std::to_string(accepting) + listed;

    if (auto why = tw::signIn(driver); !why.empty()) return failed(why);
    const auto pressed = Steady::now();
    const auto shown = driver.waitFor(
        [&](const ProbedScreen& s) { return tw::counterText(s).ends_with(listed) && tw::searchField(s); },
        std::chrono::seconds(60));
    round.shownMs = msSince(pressed);
    if (!shown) round.failure = "the list never showed";
    else if (!driver.click(*tw::searchField(*shown))) round.failure = "xdotool could not click the search field";
    else if (!driver.waitFor([](const ProbedScreen& s) {
                 const auto* field = tw::searchField(s);
                 return field && field->focused;
             }))
        round.failure = "the search field never took the focus";
    if (round.failure.empty() && pressKeys(driver, allConnected, round)) {
        if (driver.waitFor([&](const ProbedScreen& s) { return tw::counterText(s) == allConnected; },
                           std::chrono::seconds(90))) {
            round.connectedMs = msSince(pressed);
            Round settled;
            if (pressKeys(driver, allConnected, settled)) {
                round.settled.insert(round.settled.end(), settled.settled.begin(), settled.settled.end());
                // A firewall that drops after its keep-alive can make a settled key count as connecting.
                round.connecting.insert(round.connecting.end(), settled.connecting.begin(), settled.connecting.end());
            } else {
                round.failure = settled.failure;
            }
        } else {
            round.failure = "the counter never reached " + allConnected;
        }
    }
    if (driver.programPid() > 0) {
        driver.signal(SIGTERM);
        driver.waitForExit();
    }
    char connected[96] = "not all connected";
    if (round.connectedMs >= 0)
        std::snprintf(connected, sizeof connected, "%s %.1f s after Login", allConnected.c_str(),
                      round.connectedMs / 1000);
    std::printf("  round %d: list shown %.1f s after Login, %s; %zu keys while connecting, %zu after\n", number,
                round.shownMs / 1000, connected, round.connecting.size(), round.settled.size());
    std::fflush(stdout);
    return round;
}

void print(const char* what, const std::vector<double>& ms, const tw::Spread& base) {
    const auto s = tw::spread(ms);
    std::printf("  %-22s median %6.1f ms  p90 %6.1f ms  max %6.1f ms  over %zu keys", what, s.median, s.p90, s.max,
                ms.size());
    if (base.median > 0)
        std::printf("   ratio to settled: median %.2f, p90 %.2f", s.median / base.median, s.p90 / base.p90);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    std::printf("Key presses in the real window while a thousand firewalls connect (Xvfb, korvel-sim), %d round%s\n",
                rounds, rounds == 1 ? "" : "s");
    std::fflush(stdout);
    std::vector<double> connecting, settled;
    int failures = 0;
    for (int i = 1; i <= rounds; ++i) {
        const auto round = runRound(i);
        connecting.insert(connecting.end(), round.connecting.begin(), round.connecting.end());
        settled.insert(settled.end(), round.settled.begin(), round.settled.end());
        if (!round.failure.empty()) {
            std::printf("  round %d failed: %s\n", i, round.failure.c_str());
            ++failures;
        }
    }
    const auto base = tw::spread(settled);
    print("settled (baseline):", settled, {});
    print("while connecting:", connecting, base);
    const auto during = tw::spread(connecting);
    std::printf("  aim: under %.0f ms while connecting: %s (p90 %.1f ms, max %.1f ms)\n", kAimMs,
                connecting.empty()    ? "not measured"
                : during.max < kAimMs ? "met"
                                      : "missed",
                during.p90, during.max);
    return failures == 0 ? 0 : 1;
}

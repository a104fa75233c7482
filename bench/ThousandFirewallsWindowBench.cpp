// Key presses answered in the real window while a list of a thousand firewalls connects: the
// program under Xvfb against korvel-sim, signed in with an account whose own list holds them
// (tests/support/window/ThousandFirewallsWindow.hpp), 20 keys typed into the firewall screen's
// search field and erased again from the moment the list shows. Each key is timed from just
// before xdotool starts to the screen probe's answer that shows it in the field, so a figure
// holds the tool's start and at least one frame of the program's. The baseline is the same keys
// once every accepting firewall is connected. Beside each key's figure: how long xdotool itself
// took, and a bare probe round right after (what the measuring costs). Prints median, 90th
// percentile and maximum of each, the ratios to the baseline, and the aim: 100 ms while connecting.
//
//   build/bench_thousand_window [rounds [each]]   (three rounds by default, each starting afresh;
//                                                 "each" prints every key's figures as they come)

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
// Whether each key's figures are printed as they come.
bool printEach = false;

double msSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// Per key: its answer time, the share xdotool took, and a bare probe round right after it (the
// probe's own cost: the wait for the program's next frame, the description and its file).
struct Figures {
    std::vector<double> answer, tool, probe;
    void add(const Figures& other) {
        answer.insert(answer.end(), other.answer.begin(), other.answer.end());
        tool.insert(tool.end(), other.tool.begin(), other.tool.end());
        probe.insert(probe.end(), other.probe.begin(), other.probe.end());
    }
};

struct Round {
    Figures connecting, settled;
    double shownMs = -1, connectedMs = -1;
    std::string failure;
};

// The keys typed and erased once, each figure going to `connecting` while the counter is short
// of `allConnected` (or to `settled`, when `settledNow`). False when a key never showed.
bool pressKeys(WindowDriver& driver, const std::string& allConnected, bool settledNow, Round& round) {
    using std::chrono::microseconds;
    const auto ms = [](microseconds t) { return static_cast<double>(t.count()) / 1000.0; };
    for (const auto& step : tw::typeAndErase(kTyped)) {
        std::string counter;
        microseconds tool{0};
        const auto answered = tw::answerTime(driver, step, counter, &tool);
        if (!answered) {
            round.failure = "key " + step.key + " never showed in the search field";
            return false;
        }
        const auto probe = driver.answerTime([] { return true; }, [](const ProbedScreen&) { return true; });
        auto& figures = settledNow || counter == allConnected ? round.settled : round.connecting;
        figures.answer.push_back(ms(*answered));
        figures.tool.push_back(ms(tool));
        figures.probe.push_back(probe ? ms(*probe) : 0);
        if (printEach)
            std::printf("    %-9s %6.1f ms (xdotool %5.1f ms, bare probe %5.1f ms)  %s\n", step.key.c_str(),
                        ms(*answered), ms(tool), figures.probe.back(), counter.c_str());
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
    const auto expected = tw::expected(driver.sim());
    const std::string allConnected = expected.allConnected();

    if (auto why = tw::signIn(driver); !why.empty()) return failed(why);
    const auto pressed = Steady::now();
    const auto shown = tw::waitForList(driver, expected);
    round.shownMs = msSince(pressed);
    round.failure = shown ? tw::focusSearchField(driver, *shown) : "the list never showed";
    // Pressed from the moment the list shows; those answered before the counter was full count as
    // answered while connecting.
    if (round.failure.empty() && pressKeys(driver, allConnected, false, round)) {
        if (driver.waitFor([&](const ProbedScreen& s) { return tw::counterText(s) == allConnected; },
                           std::chrono::seconds(90))) {
            round.connectedMs = msSince(pressed);
            pressKeys(driver, allConnected, true, round);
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
                round.shownMs / 1000, connected, round.connecting.answer.size(), round.settled.answer.size());
    std::fflush(stdout);
    return round;
}

void print(const char* what, const std::vector<double>& ms, const std::vector<double>& base = {}) {
    const auto s = tw::spread(ms);
    std::printf("  %-34s median %6.1f ms  p90 %6.1f ms  max %6.1f ms  (%zu)", what, s.median, s.p90, s.max, ms.size());
    if (const auto b = tw::spread(base); b.median > 0)
        std::printf("  ratio to settled: median %.2f, p90 %.2f", s.median / b.median, s.p90 / b.p90);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    printEach = argc > 2 && std::string(argv[2]) == "each";
    std::printf("Key presses in the real window while a thousand firewalls connect (Xvfb, korvel-sim), %d round%s\n",
                rounds, rounds == 1 ? "" : "s");
    std::fflush(stdout);
    Figures connecting, settled;
    int failures = 0;
    for (int i = 1; i <= rounds; ++i) {
        const auto round = runRound(i);
        connecting.add(round.connecting);
        settled.add(round.settled);
        if (!round.failure.empty()) {
            std::printf("  round %d failed: %s\n", i, round.failure.c_str());
            ++failures;
        }
    }
    std::printf(" settled (every accepting firewall connected), the baseline:\n");
    print("key answered", settled.answer);
    print("  of which xdotool", settled.tool);
    print("bare probe round after the key", settled.probe);
    std::printf(" while connecting:\n");
    print("key answered", connecting.answer, settled.answer);
    print("  of which xdotool", connecting.tool, settled.tool);
    print("bare probe round after the key", connecting.probe, settled.probe);
    const auto during = tw::spread(connecting.answer);
    std::printf("  aim: every key answered within %.0f ms while connecting: %s (p90 %.1f ms, max %.1f ms)\n", kAimMs,
                connecting.answer.empty() ? "not measured"
                : during.max < kAimMs     ? "met"
                                          : "missed",
                during.p90, during.max);
    return failures == 0 ? 0 : 1;
}

// The real window's CPU while nothing happens on screen: the program under Xvfb against
// korvel-sim, signed in with an account whose own list holds a thousand firewalls
// (tests/support/window/ThousandFirewallsWindow.hpp). Measured from the process's own CPU
// counters (every thread, user and system), not probed meanwhile (a probe is work of its own):
//   floor  the start screen of the program launched with no account, idle (the window, its frame
//          loop and the caret blinking in the user field; nothing to connect), in the same run;
//   idle   the firewall screen once every accepting firewall is connected and a few seconds have
//          passed (keep-alives and pings go on, nothing visible changes).
// Prints each as a share of one core, the main thread's part of it, the busiest threads by name,
// the ratio of idle to floor and to the aim (1 % of a core), and the resident memory of the
// window on its start screen, before any list, beside its aim (80 MB).
//
//   build/bench_idle_window [seconds]   (each measurement lasts `seconds`, 20 by default)

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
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

constexpr double kAimShare = 0.01;
constexpr double kAimStartScreenMb = 80;
// Blocks of its own, so that it never meets the window test's or the key bench's sim.
const thousand::Blocks kAt{.range = 108, .other = 112};

// User and system time of a /proc stat file, in clock ticks; -1 when it cannot be read.
long long ticksOf(const std::filesystem::path& stat) {
    std::ifstream in(stat);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold blanks: the fields start after its closing parenthesis.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::atoll(field.c_str());
        if (i == 15) {
            stime = std::atoll(field.c_str());
            return utime + stime;
        }
    }
    return -1;
}

struct Share {
    double process = -1, mainThread = -1;
    // Every thread's share by its name (threads of one name summed), largest first.
    std::vector<std::pair<std::string, double>> threads;
};

std::string threadName(const std::filesystem::path& task) {
    std::ifstream in(task / "comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// Each thread's ticks so far, by thread id.
std::map<std::string, std::pair<std::string, long long>> threadTicks(const std::filesystem::path& dir) {
    std::map<std::string, std::pair<std::string, long long>> out;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator(dir / "task", ec))
        out[task.path().filename().string()] = {threadName(task.path()), ticksOf(task.path() / "stat")};
    return out;
}

// The process's CPU over `seconds` of wall time, as shares of one core.
Share cpuOver(pid_t pid, int seconds) {
    const auto dir = std::filesystem::path("/proc") / std::to_string(pid);
    const long long p0 = ticksOf(dir / "stat"), m0 = ticksOf(dir / "task" / std::to_string(pid) / "stat");
    const auto before = threadTicks(dir);
    const auto t0 = Steady::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const long long p1 = ticksOf(dir / "stat"), m1 = ticksOf(dir / "task" / std::to_string(pid) / "stat");
    const auto after = threadTicks(dir);
    const double wall = std::chrono::duration<double>(Steady::now() - t0).count();
    const double hz = static_cast<double>(::sysconf(_SC_CLK_TCK));
    if (p0 < 0 || p1 < 0 || m0 < 0 || m1 < 0) return {};
    Share share{static_cast<double>(p1 - p0) / hz / wall, static_cast<double>(m1 - m0) / hz / wall, {}};
    // A thread that started meanwhile counts from zero; one that ended is not seen.
    std::map<std::string, double> byName;
    for (const auto& [tid, end] : after) {
        const auto start = before.find(tid);
        const long long from = start == before.end() ? 0 : start->second.second;
        if (end.second >= from) byName[end.first] += static_cast<double>(end.second - from) / hz / wall;
    }
    share.threads.assign(byName.begin(), byName.end());
    std::sort(share.threads.begin(), share.threads.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    return share;
}

// The process's resident size in MB (VmRSS of /proc/<pid>/status); -1 when it cannot be read.
double residentMb(pid_t pid) {
    std::ifstream in(std::filesystem::path("/proc") / std::to_string(pid) / "status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

int fail(const std::string& why) {
    std::printf("  failed: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
    std::printf("Idle CPU of the real window (Xvfb, korvel-sim), %d s per measurement\n", seconds);
    std::fflush(stdout);
    WindowDriver driver(WindowDriver::Options{.outputDir = std::filesystem::current_path() / "bench-idle-window"});
    if (const auto why = driver.missingTools(); !why.empty()) return fail(why);
    if (!driver.startDisplay()) return fail("Xvfb did not start");
    driver.startSim(tw::scenario(kAt));
    const auto expected = tw::expected(driver.sim());

    // The floor: the program on its start screen with nothing to connect (no account given).
    if (!driver.launch()) return fail("the program did not start: " + driver.run().output());
    if (!driver.waitForControl({.className = "Button", .text = "Login"}, std::chrono::seconds(30)))
        return fail("no Login button\n" + driver.lastScreenText());
    // Its first frames and start-up checks die down before it counts as idle.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::printf("  measuring the start screen (program %d)\n", static_cast<int>(driver.programPid()));
    std::fflush(stdout);
    const Share floor = cpuOver(driver.programPid(), seconds);
    // Read after the idle spell, so that start-up's passing peaks have been given back.
    const double startScreenMb = residentMb(driver.programPid());
    driver.signal(SIGTERM);
    driver.waitForExit();

    if (auto why = tw::signIn(driver); !why.empty()) return fail(why);
    const auto pressed = Steady::now();
    if (!tw::waitForList(driver, expected)) return fail("the list never showed\n" + driver.lastScreenText());
    const std::string allConnected = expected.allConnected();
    if (!driver.waitFor([&](const ProbedScreen& s) { return tw::counterText(s) == allConnected; },
                        std::chrono::seconds(90)))
        return fail("the counter never reached " + allConnected);
    const double connectedS = std::chrono::duration<double>(Steady::now() - pressed).count();
    // The last connections' follow-ups (first pings, counters, the address check) die down.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    std::printf("  measuring the connected list (program %d)\n", static_cast<int>(driver.programPid()));
    std::fflush(stdout);
    const Share idle = cpuOver(driver.programPid(), seconds);
    driver.screenshot("idle-connected.png");
    driver.signal(SIGTERM);
    driver.waitForExit();

    if (floor.process < 0 || idle.process < 0) return fail("the program's CPU counters could not be read");
    std::printf("  %s %.1f s after Login\n", allConnected.c_str(), connectedS);
    std::printf("  start screen, idle (floor)          %6.2f %% of a core  (main thread %5.2f %%)\n",
                100 * floor.process, 100 * floor.mainThread);
    std::printf("  1,000 firewalls connected, idle     %6.2f %% of a core  (main thread %5.2f %%)\n",
                100 * idle.process, 100 * idle.mainThread);
    for (const auto* share : {&floor, &idle}) {
        std::printf("  threads of the %s:", share == &floor ? "start screen" : "connected list");
        for (std::size_t i = 0; i < share->threads.size() && i < 6; ++i)
            std::printf("  %s %.2f %%", share->threads[i].first.c_str(), 100 * share->threads[i].second);
        std::printf("\n");
    }
    std::printf("  start screen resident memory       %7.1f MB  aim %.0f MB  ratio %.2f\n", startScreenMb,
                kAimStartScreenMb, startScreenMb / kAimStartScreenMb);
    std::printf("  ratio idle / floor %.2f   idle / aim (1 %% of a core) %.2f\n",
                floor.process > 0 ? idle.process / floor.process : 0.0, idle.process / kAimShare);
    return 0;
}

// One round of echo requests to 1,000 loopback addresses (127.0.0.1 to 127.0.3.232) through the
// Pinger, beside `fping -c 1` over the same addresses in the same run. Prints wall and CPU times
// of both and the ratio fping / Pinger (above 1: the Pinger is faster).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "system/network/NativeIcmpSocketLayer.hpp"
#include "system/network/PingerEngine.hpp"

// Times two ways of pinging the same address list and compares the fastest rounds. Main builds the
// list, then in three rounds runs the engine in this process, fping as a child process, and fping
// again with its pacing lifted, one after another so that they never overlap. Both round functions
// return the same figures, taken as differences between readings before and after the work. CPU
// time comes from the process's own usage for the engine and from its waited-for children for
// fping, which keeps the two apart.
extern char** environ;

using namespace korvel::system::network;
using Clock = std::chrono::steady_clock;

namespace {
double cpuMs(int who) {
    rusage ru{};
    ::getrusage(who, &ru);
    // User plus system time in milliseconds: 1 s and 250,000 us give 1000 + 250 = 1250.
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

struct Figures {
    double wallMs = 0, cpuMs = 0;
    int answered = 0;
};

Figures pingerRound(const std::vector<std::string>& addresses) {
    PingerEngine engine({});
    engine.init({.useBlockingSockets = false, .threadEventLoopInterval = 10, .keepThreadsAlive = true,
                 .useEventLoops = false});
    std::mutex m;
    std::condition_variable cv;
    std::size_t stops = 0;
    int answered = 0;
    // The counters are changed under the mutex that the waiting thread holds when it tests them. A
    // reply raises answered; the end of an address's pinging raises stops, replied or not.
    engine.addPingListener([&](const std::string&, PingEvent e) {
        std::lock_guard lock(m);
        if (e.kind == PingEventKind::Ping) ++answered;
        if (e.kind == PingEventKind::PingStop) ++stops;
        cv.notify_all();
    });
    // Read after init, so the engine's setup is in neither the CPU nor the wall figure.
    const double cpu0 = cpuMs(RUSAGE_SELF);
    const auto t0 = Clock::now();
    engine.startPings(addresses, 1, 2000, 1000);
    std::unique_lock lock(m);
    // The predicate is tested before sleeping, so stops counted before this point are not lost.
    // After 60 s the wait ends anyway and the figures are taken as they stand.
    cv.wait_for(lock, std::chrono::seconds(60), [&] { return stops == addresses.size(); });
    Figures f;
    f.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    f.cpuMs = cpuMs(RUSAGE_SELF) - cpu0;
    f.answered = answered;
    return f;
}

// fping paces its sends (10 ms apart unless -i says otherwise); extraArgs can lift that.
Figures fpingRound(const std::vector<std::string>& addresses, const std::vector<std::string>& extraArgs = {}) {
    std::vector<std::string> args = {"fping", "-c", "1", "-q"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    args.insert(args.end(), addresses.begin(), addresses.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not change or go away before the
    // spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Figures f;
    // Children's usage accumulates over the rounds and takes in a child once it has been waited
    // for, so the second reading must follow waitpid.
    const double cpu0 = cpuMs(RUSAGE_CHILDREN);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "fping", &actions, nullptr, argv.data(), environ) != 0) {
        std::printf("fping could not be started\n");
        f.answered = -1;
        return f;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    f.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    f.cpuMs = cpuMs(RUSAGE_CHILDREN) - cpu0;
    // fping exits with 0 when every host replied; its output is discarded, so any other outcome
    // becomes -1, not a partial count.
    f.answered = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? static_cast<int>(addresses.size()) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return f;
}
}  // namespace

int main() {
    std::printf("ICMP socket kind: %s\n", NativeIcmpSocketLayer::availableKind().c_str());
    if (NativeIcmpSocketLayer::availableKind() == "none") {
        std::printf("skipped: the machine allows no ICMP socket\n");
        return 0;
    }
    std::vector<std::string> addresses;
    for (int i = 1; i <= 1000; ++i)
        addresses.push_back("127.0." + std::to_string(i / 256) + "." + std::to_string(i % 256));

    Figures bestP, bestF, bestUnpaced;
    bestP.wallMs = bestF.wallMs = bestUnpaced.wallMs = 1e18;
    for (int round = 1; round <= 3; ++round) {
        const Figures p = pingerRound(addresses);
        const Figures f = fpingRound(addresses);
        std::printf("round %d  Pinger: %8.1f ms wall, %7.1f ms CPU, %4d answered   fping -c 1: %8.1f ms wall, "
                    "%7.1f ms CPU%s\n",
                    round, p.wallMs, p.cpuMs, p.answered, f.wallMs, f.cpuMs, f.answered < 0 ? " (not all answered)" : "");
        // The whole record is kept, so the best CPU figure belongs to the round with the shortest
        // wall time and need not be the lowest.
        if (p.wallMs < bestP.wallMs) bestP = p;
        if (f.wallMs < bestF.wallMs) bestF = f;
        const Figures u = fpingRound(addresses, {"-i", "0"});
        if (u.wallMs < bestUnpaced.wallMs) bestUnpaced = u;
    }
    std::printf("best     Pinger: %.1f ms wall, %.1f ms CPU   fping: %.1f ms wall, %.1f ms CPU\n", bestP.wallMs,
                bestP.cpuMs, bestF.wallMs, bestF.cpuMs);
    std::printf("ratio fping/Pinger: wall %.2f, CPU %.2f\n", bestF.wallMs / bestP.wallMs,
                bestP.cpuMs > 0 ? bestF.cpuMs / bestP.cpuMs : 0.0);
    // The Pinger runs with the connection manager's pacing (10 ms between passes of 50 sends);
    // fping without any pacing shows what the wire allows.
    std::printf("fping -c 1 -i 0 (no pacing): %.1f ms wall, %.1f ms CPU; ratio to Pinger: wall %.2f\n",
                bestUnpaced.wallMs, bestUnpaced.cpuMs, bestUnpaced.wallMs / bestP.wallMs);
    return 0;
}

// The connection engine with a list of a thousand (and of ten thousand) firewalls against
// korvel-sim (one sim process per thousand firewalls), on the real frame loop at 30 frames per
// second, in real time. Each figure is printed beside its floor or aim, measured in the same run:
//
//   load until every accepting firewall is authorised   beside one firewall alone (the protocol's
//                                                        floor at the polling rate)
//   longest frame during that load, first (empty used-address store on disk) and second load
//   one frame's cost and CPU per second with every socket in the keep-alive state, beside a frame
//   with no list; once with every trace line made (as the program prints them), once with a trace
//   hook that reads none
//   the frames that take one ping result per firewall at once, beside a frame that takes none
//   memory per connected firewall beside the process after one firewall's connection (what that
//   first connection made is shown on its own), and peak memory beside the process before it
//
//   build/bench_engine [steady-seconds [firewalls]]
//
// Without a count of firewalls it runs itself once for 1000 and once for 10000, each in a process
// of its own, so that neither run's memory figures hold the other's.

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "core/logging/Trace.hpp"
#include "platform/fs/File.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/sys/AlertService.hpp"
#include "qorxScripts/integration/ThousandFirewalls.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/PingEventListener.hpp"
#include "qorxScripts/managers/ZELQFileFormat.hpp"
#include "qorxScripts/socket/HandshakePacer.hpp"
#include "qorxScripts/socket/KorvelSocket.hpp"
#include "qorxScripts/socket/SocketTimeline.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/events/ApplicationEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"
#include "sim/testing/SimProcess.hpp"

namespace {

using Steady = std::chrono::steady_clock;
using qorxScripts::managers::KorvelConnectionManager;
using tools::sim::testing::SimProcess;
namespace thousand = korvel::testing::thousand;

class SilentAlerts : public platform::sys::AlertService {
public:
    void show(platform::sys::AlertRequest request) override {
        if (request.onAnswer) request.onAnswer(0);
    }
};

double ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// RUSAGE_THREAD on the main thread: the frame loop's own share; RUSAGE_SELF: the whole process,
// the TLS threads and the file worker included.
double cpuSeconds(int who = RUSAGE_SELF) {
    rusage u{};
    ::getrusage(who, &u);
    const auto s = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return s(u.ru_utime) + s(u.ru_stime);
}

// The user and system time of another process (a sim), from /proc.
double processCpuSeconds(pid_t pid, const char* folder = "/proc/") {
    std::ifstream in(folder + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name is in parentheses and may hold spaces: the fields follow the last one.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // State is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The CPU seconds of each thread of this process, by thread id, from /proc.
std::unordered_map<long, double> threadCpuSeconds() {
    std::unordered_map<long, double> out;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        const long tid = std::atol(entry.path().filename().c_str());
        out[tid] = processCpuSeconds(static_cast<pid_t>(tid), "/proc/self/task/");
    }
    return out;
}

// The calling thread's time spent runnable but not running (waiting for a core), in ms, and how
// often it gave up its core of its own accord (blocked: a lock, a wait).
struct Scheduling {
    double waitedMs = 0;
    long blocked = 0;
};
Scheduling threadScheduling() {
    Scheduling out;
    if (FILE* f = std::fopen("/proc/thread-self/schedstat", "r")) {
        unsigned long long run = 0, wait = 0;
        if (std::fscanf(f, "%llu %llu", &run, &wait) == 2) out.waitedMs = static_cast<double>(wait) / 1e6;
        std::fclose(f);
    }
    rusage u{};
    ::getrusage(RUSAGE_THREAD, &u);
    out.blocked = u.ru_nvcsw;
    return out;
}

long peakKiB() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// What the allocator holds: in use, and free but kept (from every arena).
struct Heap {
    double inUseKiB = 0;
    double freeKiB = 0;
};
Heap heapKiB() {
    const struct mallinfo2 m = ::mallinfo2();
    return {static_cast<double>(m.uordblks + m.hblkhd) / 1024, static_cast<double>(m.fordblks) / 1024};
}

long residentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

// Runs the frame loop one frame at a time, at its frame rate, and says how long the main thread
// was busy in each: the frame and the timers that fell due with it.
class Frames {
public:
    Frames() : next_(Steady::now()) {}
    double one() {
        std::this_thread::sleep_until(next_);
        const auto start = Steady::now();
        platform::runtime::FrameLoop::instance().advance(0);
        const double busy = ms(Steady::now() - start);
        next_ +=
            std::chrono::microseconds(static_cast<long>(1e6 / platform::runtime::FrameLoop::instance().frameRate()));
        if (next_ < Steady::now()) next_ = Steady::now();
        return busy;
    }

private:
    Steady::time_point next_;
};

struct Load {
    double seconds = -1;
    double longestFrameMs = 0;
    // The frame that reads the file and connects its records, part of longestFrameMs.
    double readingFrameMs = 0;
    std::size_t storeWrites = 0;
};

using Sims = std::vector<std::unique_ptr<SimProcess>>;

// The addresses of the firewalls still to be seen authorised; the check walks only those, so that
// waiting for ten thousand costs the frames little.
class Accepting {
public:
    explicit Accepting(std::vector<std::string> addresses) : left_(std::move(addresses)) {}
    bool all(KorvelConnectionManager& manager) {
        while (!left_.empty()) {
            auto r = manager.recordForHost(left_.back());
            if (!r || !r->isConnected()) return false;
            left_.pop_back();
        }
        return true;
    }

private:
    std::vector<std::string> left_;
};

std::vector<std::string> acceptingAddresses(const Sims& sims) {
    std::vector<std::string> out;
    for (const auto& sim : sims)
        for (const auto& [id, endpoint] : sim->firewalls())
            if (thousand::accepts(id)) out.push_back(endpoint.address);
    return out;
}

Load load(Frames& frames, const std::vector<std::string>& addresses, KorvelConnectionManager& manager,
          const std::string& path) {
    Load result;
    const auto writes = manager.usedIPStoreWrites();
    const auto start = Steady::now();
    const auto reading = Steady::now();
    Accepting accepting(addresses);
    manager.loadZELQFile(path);
    result.readingFrameMs = ms(Steady::now() - reading);  // the reading itself runs inside a frame of the program
    result.longestFrameMs = result.readingFrameMs;
    bool done = false;
    // KORVEL_BENCH_PROBE: a line per frame of the load (time, the frame's cost, authorised, in
    // flight on the TLS threads, waiting in the pacer and in the list).
    const bool probe = std::getenv("KORVEL_BENCH_PROBE") != nullptr;
    while (!(done = accepting.all(manager)) && ms(Steady::now() - start) < 60000) {
        const double cpuBefore = cpuSeconds(RUSAGE_THREAD);
        const Scheduling before = probe ? threadScheduling() : Scheduling{};
        const double busy = frames.one();
        result.longestFrameMs = std::max(result.longestFrameMs, busy);
        if (probe) {
            // The main thread's CPU in the frame beside its wall time: the rest it waited, for a
            // core (runnable) or blocked (counted from the frame's sleep on, so at least once).
            const Scheduling after = threadScheduling();
            auto& pacer = qorxScripts::socket::HandshakePacer::instance();
            std::printf(
                "    probe %7.1f ms  frame %5.1f ms (CPU %5.1f ms, waiting for a core %5.1f ms, blocked %3ld times)  "
                "authorised %5d  in flight %4d  waiting %5zu + %5zu\n",
                ms(Steady::now() - start), busy, (cpuSeconds(RUSAGE_THREAD) - cpuBefore) * 1000,
                after.waitedMs - before.waitedMs, after.blocked - before.blocked, manager.connectedConnection(),
                pacer.openHandshakes(), pacer.waiting(), manager.pendingConnects());
        }
    }
    if (done) result.seconds = ms(Steady::now() - start) / 1000;
    result.storeWrites = manager.usedIPStoreWrites() - writes;
    return result;
}

double steadyMs() { return ms(Steady::now().time_since_epoch()); }

// KORVEL_BENCH_TIMELINE: where each socket's time went between the list's load and its
// authorisation, as percentiles over the sockets that were authorised, phase by phase.
void printTimeline(const std::vector<qorxScripts::socket::SocketTimeline::Entry>& entries, double loadStartMs) {
    using Mark = qorxScripts::socket::SocketTimeline::Mark;
    struct Socket {
        double asked = -1, connecting = -1, tlsEnd = -1, firstPoll = -1, takingPoll = -1, connected = -1,
               verifySent = -1, authorised = -1, turnWait = 0, turnAsked = -1;
        int polls = 0;
    };
    std::unordered_map<const void*, Socket> sockets;
    const auto first = [](double& at, double ms) {
        if (at < 0) at = ms;
    };
    for (const auto& e : entries) {
        Socket& s = sockets[e.socket];
        if (s.authorised >= 0) continue;
        const double t = e.ms - loadStartMs;
        switch (e.mark) {
            case Mark::ConnectAsked: first(s.asked, t); break;
            case Mark::Connecting: first(s.connecting, t); break;
            case Mark::HandshakeEnded: first(s.tlsEnd, t); break;
            case Mark::HandshakePolled:
                if (s.connected < 0) {
                    ++s.polls;
                    first(s.firstPoll, t);
                    // The poll that finds the handshake over takes its outcome.
                    if (s.tlsEnd >= 0) first(s.takingPoll, t);
                }
                break;
            case Mark::Connected: first(s.connected, t); break;
            case Mark::ReplyTurnAsked: s.turnAsked = t; break;
            case Mark::ReplyTurnTaken:
                if (s.turnAsked >= 0) s.turnWait += t - s.turnAsked;
                s.turnAsked = -1;
                break;
            case Mark::VerifySent: first(s.verifySent, t); break;
            case Mark::Authorised: first(s.authorised, t); break;
        }
    }
    struct Phase {
        const char* name;
        std::vector<double> values;
    };
    std::vector<Phase> phases = {{"asked (list read, since the load)", {}},
                                 {"waiting in the pacer", {}},
                                 {"handshake on the TLS thread (wall)", {}},
                                 {"handshake end -> the poll that takes it", {}},
                                 {"polls while connecting", {}},
                                 {"connected -> verify sent (1st reply)", {}},
                                 {"verify sent -> authorised (2nd reply)", {}},
                                 {"waiting for reply turns (sum)", {}},
                                 {"connect -> authorised", {}},
                                 {"load -> authorised", {}}};
    int missed = 0, counted = 0;
    for (const auto& [key, s] : sockets) {
        if (s.authorised < 0 || s.connecting < 0 || s.tlsEnd < 0 || s.connected < 0) continue;
        ++counted;
        const double values[] = {s.asked,
                                 s.connecting - s.asked,
                                 s.tlsEnd - s.connecting,
                                 s.takingPoll >= 0 ? s.takingPoll - s.tlsEnd : -1,
                                 static_cast<double>(s.polls),
                                 s.verifySent - s.connected,
                                 s.authorised - s.verifySent,
                                 s.turnWait,
                                 s.authorised - s.connecting,
                                 s.authorised};
        for (std::size_t i = 0; i < phases.size(); ++i)
            if (values[i] >= 0) phases[i].values.push_back(values[i]);
        if (s.polls > 1) ++missed;
    }
    std::printf("  timeline of the %d sockets authorised (ms; polls counted): p10 / p50 / p90 / max\n", counted);
    for (auto& phase : phases) {
        auto& v = phase.values;
        if (v.empty()) continue;
        std::sort(v.begin(), v.end());
        const auto at = [&v](double p) { return v[std::min(v.size() - 1, static_cast<std::size_t>(p * v.size()))]; };
        std::printf("    %-42s %8.1f %8.1f %8.1f %8.1f\n", phase.name, at(0.1), at(0.5), at(0.9), v.back());
    }
    std::printf("    %d of them found their handshake still running at their first poll\n", missed);
}

std::vector<double> run(Frames& frames, double seconds) {
    std::vector<double> busy;
    const auto until = Steady::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (Steady::now() < until) busy.push_back(frames.one());
    return busy;
}

double average(const std::vector<double>& v) {
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / v.size();
}
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * v.size()))];
}

// One process per list size.
int runSizes(const char* self, const std::string& steady) {
    int status = 0;
    for (const char* count : {"1000", "10000"}) {
        std::string a0 = self, a1 = steady, a2 = count;
        char* args[] = {a0.data(), a1.data(), a2.data(), nullptr};
        pid_t pid = -1;
        if (::posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args, environ) != 0) return 2;
        int st = 0;
        ::waitpid(pid, &st, 0);
        if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) status = 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const double steadySeconds = argc > 1 ? std::atof(argv[1]) : 20;
    if (argc < 3) return runSizes(argv[0], argc > 1 ? argv[1] : "20");
    const int lists = std::max(1, std::atoi(argv[2]) / 1000);
    const int firewallCount = lists * 1000;
    shared::qorxScripts::valueObjects::initialiseStatics();
    qorxScripts::valueObjects::ConstantsKorvelVO::initialise();
    // The program's trace lines would be most of the output; they are counted, not printed.
    long traceLines = 0;
    core::logging::Trace::setHook(
        [&traceLines](const platform::runtime::Value&, core::logging::CallerPosition&) { ++traceLines; });
    platform::sys::AlertService::install(std::make_shared<SilentAlerts>());
    // The storage folder on the disk of the build, not in memory: the used-address store's writes
    // are part of the first load.
    const auto storage = std::filesystem::current_path() / ("bench-engine-" + std::to_string(::getpid()));
    std::filesystem::create_directories(storage);
    platform::fs::File::setApplicationStorageDirectoryForTests(storage.string());
    auto& loop = platform::runtime::FrameLoop::resetForTests(std::make_shared<platform::runtime::SteadyClock>());
    loop.setFrameRate(30);
    loop.addEventListener(platform::runtime::Event::ENTER_FRAME, [](platform::runtime::Event&) {
        shared::qorxScripts::events::GlobalEventDispatcher::getInstance()->dispatchEvent(
            std::make_shared<shared::qorxScripts::events::ApplicationEvent>(
                shared::qorxScripts::events::ApplicationEvent::EVENT_APP_ENTER_FRAME, platform::runtime::Value()));
    });

    // KORVEL_BENCH_SIMS_PER_RANGE=8 serves each thousand's accepting range from eight sims instead
    // of four (two to a block of addresses), to see how much of the load waits for the sims.
    const char* simsPerRange = std::getenv("KORVEL_BENCH_SIMS_PER_RANGE");
    const int SIMS_PER_RANGE = simsPerRange && std::atoi(simsPerRange) == 8 ? 8 : 4;
    std::printf("Connection engine: a list of %d firewalls against korvel-sim (%d processes), 30 fps, real time\n",
                firewallCount, lists * (1 + SIMS_PER_RANGE));
    std::fflush(stdout);
    // One sim per thousand firewalls, each on blocks of addresses of its own; their authorities
    // in one bundle of trusted roots.
    // Each thousand: its mixed firewalls in one sim, its accepting range over SIMS_PER_RANGE more,
    // so that no sim (one thread serving every handshake of its firewalls) is what the load
    // waits for; each sim on blocks of addresses of its own, their authorities in one bundle of
    // trusted roots.
    Sims sims;
    std::vector<shared::qorxScripts::valueObjects::ConnectionVOPtr> records;
    auto addRecord = [&records](const std::string& host, int port) {
        auto r = std::make_shared<shared::qorxScripts::valueObjects::ConnectionVO>();
        r->hostIP = host;
        r->hostPort = port;
        r->userName = std::string(thousand::USER);
        r->userPass = platform::runtime::Secret(thousand::PASSWORD);
        r->description = std::string("thousand");
        records.push_back(r);
    };
    auto addSim = [&](const nlohmann::json& scenario) {
        sims.push_back(std::make_unique<SimProcess>(scenario));
        for (const auto& [id, endpoint] : sims.back()->firewalls()) addRecord(endpoint.address, endpoint.port);
    };
    for (int i = 0; i < lists; ++i) {
        thousand::Blocks at;
        at.range = 30 + 5 * i;
        at.other = 100 + i;
        nlohmann::json mixed = thousand::scenario(at);
        nlohmann::json range = mixed["firewallRange"];
        mixed["firewallRange"]["count"] = 0;
        addSim(mixed);
        const int total = range["count"].get<int>();
        for (int part = 0; part < SIMS_PER_RANGE; ++part) {
            const int count = total / SIMS_PER_RANGE + (part < total % SIMS_PER_RANGE ? 1 : 0);
            // Four blocks of 256 hold the range: each part starts a block of its own, or half of one.
            range["count"] = count;
            range["firstAddress"] = SIMS_PER_RANGE == 4 ? "127.0." + std::to_string(at.range + part) + ".1"
                                                        : "127.0." + std::to_string(at.range + part / 2) + "." +
                                                              std::to_string(1 + 128 * (part % 2));
            addSim({{"firewalls", nlohmann::json::array()}, {"firewallRange", range}});
        }
        // The records that are no firewall, as the thousand's list has them.
        addRecord(at.nothingListens(), 9);
        addRecord("10.0.0", 443);
        addRecord("a.b.c.d", 443);
        addRecord("010.0.0.1", 443);
        addRecord("127.0." + std::to_string(at.other) + ".251", 0);
    }
    const auto bundle = storage / "roots.pem";
    {
        std::ofstream out(bundle, std::ios::binary);
        for (const auto& sim : sims) out << std::ifstream(sim->caBundle(), std::ios::binary).rdbuf();
    }
    ::setenv("SSL_CERT_FILE", bundle.c_str(), 1);
    std::size_t accepting = 0;
    for (const auto& sim : sims)
        for (const auto& [id, endpoint] : sim->firewalls()) accepting += thousand::accepts(id);
    const std::string list = (storage / "thousands.zelq").string();
    std::ofstream(list, std::ios::binary) << qorxScripts::managers::ZELQFileFormat::write(records, "thousands.zelq");
    // The floor's firewall: the first of the first accepting range.
    const auto& sim = *sims.at(1);
    const auto one = (storage / "one.zelq").string();
    {
        auto r = std::make_shared<shared::qorxScripts::valueObjects::ConnectionVO>();
        r->hostIP = sim.firewall("fw1").address;
        r->hostPort = sim.firewall("fw1").port;
        r->userName = std::string(thousand::USER);
        r->userPass = platform::runtime::Secret(thousand::PASSWORD);
        std::FILE* f = std::fopen(one.c_str(), "wb");
        const std::string text = qorxScripts::managers::ZELQFileFormat::write({r}, "one.zelq");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    // KORVEL_BENCH_PACER="connects,open,steps,ms[,reply-turns,reply-ms]" tries other limits of the
    // handshake pacer.
    if (const char* pacer = std::getenv("KORVEL_BENCH_PACER")) {
        qorxScripts::socket::HandshakePacer::Limits limits;
        if (std::sscanf(pacer, "%d,%d,%d,%lf,%d,%lf", &limits.connectsPerFrame, &limits.openHandshakes,
                        &limits.handshakeStepsPerFrame, &limits.handshakeMillisPerFrame, &limits.minReplyTurnsPerFrame,
                        &limits.replyMillisPerFrame) >= 4) {
            qorxScripts::socket::HandshakePacer::instance().setLimits(limits);
        }
    }
    const auto& limits = qorxScripts::socket::HandshakePacer::instance().limits();
    const std::string connectCap = limits.connectsPerFrame == std::numeric_limits<int>::max()
                                       ? std::string("no cap")
                                       : "at most " + std::to_string(limits.connectsPerFrame);
    std::printf(
        "  pacing: connects within %.0f ms per frame (at least %d, %s), %d handshake steps (at most %.0f ms) per "
        "frame, %d handshakes open at once, replies within %.0f ms per frame (at least %d)\n",
        limits.connectMillisPerFrame, limits.minConnectsPerFrame, connectCap.c_str(), limits.handshakeStepsPerFrame,
        limits.handshakeMillisPerFrame, limits.openHandshakes, limits.replyMillisPerFrame,
        limits.minReplyTurnsPerFrame);
    auto manager = KorvelConnectionManager::getInstance();
    Frames frames;
    const auto idle = run(frames, 1);
    // The floor of the steady state's main thread: a thread that only sleeps and wakes at the
    // frame rate (what the kernel charges for thirty wake-ups a second on this machine now),
    // then the frame loop's own cost with no list (those wake-ups and an empty frame each).
    const auto mainCpuPerSecondOver = [](double seconds, const std::function<void()>& body) {
        const double start = cpuSeconds(RUSAGE_THREAD);
        const auto began = Steady::now();
        while (ms(Steady::now() - began) < seconds * 1000) body();
        return (cpuSeconds(RUSAGE_THREAD) - start) / (ms(Steady::now() - began) / 1000);
    };
    auto wake = Steady::now();
    const double wakeUpsPerSecond = mainCpuPerSecondOver(2, [&wake] {
        wake += std::chrono::microseconds(static_cast<long>(1e6 / 30));
        std::this_thread::sleep_until(wake);
    });
    const double idleMainPerSecond = mainCpuPerSecondOver(2, [&frames] { frames.one(); });
    const long baseKiB = residentKiB();

    // The floor: one accepting firewall alone, at the socket's polling rate (the second run, so
    // that the trusted roots are read already).
    Load floor;
    for (int i = 0; i < 2; ++i) {
        manager->reset();
        run(frames, 0.5);
        floor = load(frames, {sim.firewall("fw1").address}, *manager, one);
    }
    manager->reset();
    run(frames, 3);
    std::filesystem::remove_all(storage / "sharedObjects");
    const long warmKiB = residentKiB();
    const auto warmHeap = heapKiB();

    const auto simsCpu = [&sims] {
        double total = 0;
        for (const auto& s : sims) total += processCpuSeconds(s->pid());
        return total;
    };
    const double cpuBefore = cpuSeconds();
    const double mainCpuBefore = cpuSeconds(RUSAGE_THREAD);
    const double simsCpuBefore = simsCpu();
    const bool timeline = std::getenv("KORVEL_BENCH_TIMELINE") != nullptr;
    qorxScripts::socket::SocketTimeline::record(timeline);
    const double firstLoadMs = steadyMs();
    const auto threadsBefore = threadCpuSeconds();
    const Load first = load(frames, acceptingAddresses(sims), *manager, list);
    qorxScripts::socket::SocketTimeline::record(false);
    const auto firstTimeline = qorxScripts::socket::SocketTimeline::take();
    std::vector<double> threadLoad;
    for (const auto& [tid, seconds] : threadCpuSeconds()) {
        const auto before = threadsBefore.find(tid);
        threadLoad.push_back(seconds - (before == threadsBefore.end() ? 0 : before->second));
    }
    std::sort(threadLoad.rbegin(), threadLoad.rend());
    const long loadedKiB = residentKiB();
    const double loadCpu = cpuSeconds() - cpuBefore;
    const double loadMainCpu = cpuSeconds(RUSAGE_THREAD) - mainCpuBefore;
    const double loadSimsCpu = simsCpu() - simsCpuBefore;
    run(frames, 40);  // every keep-alive timer has ticked once, the failing firewalls have retried
    const long connectedKiB = residentKiB();
    const auto connectedHeap = heapKiB();
    // KORVEL_BENCH_STOP_CONNECTED: ends the run here, with every connection still held, so that a
    // heap profiler's report of what was never freed is what the connected list holds.
    if (std::getenv("KORVEL_BENCH_STOP_CONNECTED")) {
        std::printf("  stopped with %d connected: resident %.1f MB, heap in use %.1f MB\n",
                    manager->connectedConnection(), connectedKiB / 1024.0, connectedHeap.inUseKiB / 1024);
        std::fflush(stdout);
        for (auto& s : sims) s->stop();
        std::_Exit(0);
    }
    const int connectedCount = manager->connectedConnection();
    const double steadyCpuStart = cpuSeconds();
    const double steadyMainStart = cpuSeconds(RUSAGE_THREAD);
    const auto steadyStart = Steady::now();
    const auto steady = run(frames, steadySeconds);
    const double steadyWall = ms(Steady::now() - steadyStart) / 1000;
    const double cpuPerSecond = (cpuSeconds() - steadyCpuStart) / steadyWall;
    const double mainCpuPerSecond = (cpuSeconds(RUSAGE_THREAD) - steadyMainStart) / steadyWall;
    // The same with a trace hook that takes no line (a logger whose level drops them): the lines
    // are then never made.
    core::logging::Trace::setHook([](const platform::runtime::Value&, core::logging::CallerPosition&) {}, 0);
    const double unreadMainStart = cpuSeconds(RUSAGE_THREAD);
    const auto unreadStart = Steady::now();
    const auto unread = run(frames, steadySeconds);
    const double unreadMainPerSecond =
        (cpuSeconds(RUSAGE_THREAD) - unreadMainStart) / (ms(Steady::now() - unreadStart) / 1000);
    // The same through the loop's own run(), as the program runs it: there a timer between two
    // frames may wake the thread by itself. Each sleep is one voluntary switch of the thread, so
    // the wake-ups are counted whatever the machine's load.
    const auto sleeps = [] {
        rusage u{};
        ::getrusage(RUSAGE_THREAD, &u);
        return static_cast<double>(u.ru_nvcsw);
    };
    const double ownMainStart = cpuSeconds(RUSAGE_THREAD);
    const double ownSleepsStart = sleeps();
    const auto ownStart = Steady::now();
    loop.scheduleAfter(steadySeconds * 1000, [&loop] { loop.stop(); });
    loop.run();
    const double ownWall = ms(Steady::now() - ownStart) / 1000;
    const double ownMainPerSecond = (cpuSeconds(RUSAGE_THREAD) - ownMainStart) / ownWall;
    const double ownWakeUpsPerSecond = (sleeps() - ownSleepsStart) / ownWall;
    // Back to the bench's own frames, in step with the loop's rhythm again (two frames: the first
    // call finds its time long past): a call before the loop's next frame would measure nothing.
    for (const auto count = loop.frameCount(); loop.frameCount() < count + 2;) frames.one();
    core::logging::Trace::setHook(
        [&traceLines](const platform::runtime::Value&, core::logging::CallerPosition&) { ++traceLines; });

    // One ping result for every firewall at once: the longest of the frames that take them,
    // beside a frame that takes none.
    const double quietFrame = frames.one();
    std::size_t pingResults = 0;
    for (const auto& r : manager->connectionAC()->source()) {
        if (!r->hostIP) continue;
        qorxScripts::managers::PingEventListener::getInstance()->onPingEvent(
            *r->hostIP, korvel::system::network::PingEvent::Ping(1));
        ++pingResults;
    }
    double pingFrame = 0;
    int pingFrames = 0;
    do {
        pingFrame = std::max(pingFrame, frames.one());
        ++pingFrames;
    } while (manager->pendingPingResults() > 0 && pingFrames < 1000);

    int sockets = 0;
    for (const auto& r : manager->connectionAC()->source()) sockets += r->authClass ? 1 : 0;
    const long peak = peakKiB();
    if (std::getenv("KORVEL_BENCH_PROBE")) {
        auto t = Steady::now();
        manager->reset();
        std::printf("  probe: reset of the loaded list %.1f ms\n", ms(Steady::now() - t));
    }
    const Load second = load(frames, acceptingAddresses(sims), *manager, list);

    std::printf(
        "  firewalls: %zu accepting of %d (refusing, silent, dropping, split, closing, wrong certificate, nothing "
        "listening, bad records)\n",
        accepting, firewallCount);
    std::printf(
        "  load until every accepting firewall is authorised  %7.2f s    floor %5.2f s (one firewall, same list)  "
        "ratio %.2f  (aim <= %s)\n",
        first.seconds, floor.seconds, first.seconds / floor.seconds, lists > 1 ? "3" : "1.2");
    std::printf(
        "  longest frame during the first load (empty used-address store, %zu store writes)  %6.1f ms   aim <= 33 ms\n",
        first.storeWrites, first.longestFrameMs);
    std::printf(
        "  CPU of the first load: main thread %.2f s, whole process %.2f s; the frame that reads the list %.1f ms\n",
        loadMainCpu, loadCpu, first.readingFrameMs);
    // Whether the machine's cores are what the load waits for: the engine's and the sims' CPU
    // beside the wall time of the load, as cores kept busy.
    std::printf(
        "    over %.2f s of wall time: the process %.2f cores, the sims %.2f cores, together %.2f of the machine's "
        "%u\n",
        first.seconds, loadCpu / first.seconds, loadSimsCpu / first.seconds, (loadCpu + loadSimsCpu) / first.seconds,
        std::thread::hardware_concurrency());
    if (timeline) printTimeline(firstTimeline, firstLoadMs);
    {
        std::string text;
        for (std::size_t i = 0; i < std::min<std::size_t>(10, threadLoad.size()); ++i)
            text += fmt::format(" {:.2f}", threadLoad[i]);
        std::printf("    the busiest threads of the process over the load (CPU s):%s\n", text.c_str());
    }
    std::printf(
        "  second load (store full): until authorised %.2f s, longest frame %.1f ms (the frame that replaces the list "
        "and reads "
        "the new one %.1f ms), %zu store writes\n",
        second.seconds, second.longestFrameMs, second.readingFrameMs, second.storeWrites);
    std::printf(
        "  one frame in the keep-alive state, %d sockets: mean %.3f ms, 99th percentile %.3f ms   beside %.3f ms with "
        "no list  (aim <= 1 ms)\n",
        sockets, average(steady), percentile(steady, 0.99), average(idle));
    std::printf(
        "  CPU per second in the keep-alive state            %7.1f ms/s, main thread %.1f ms/s = %.2f us per firewall "
        "per second, every trace line made  (aim <= 1)\n",
        cpuPerSecond * 1000, mainCpuPerSecond * 1000, mainCpuPerSecond * 1e6 / std::max(1, sockets));
    std::printf(
        "    with no trace line read: main thread %.1f ms/s = %.2f us per firewall per second, frame mean %.3f ms  "
        "(aim <= 1)\n",
        unreadMainPerSecond * 1000, unreadMainPerSecond * 1e6 / std::max(1, sockets), average(unread));
    std::printf(
        "    the same through the loop's own run(): main thread %.1f ms/s = %.2f us per firewall per second, %.1f "
        "wake-ups a second (frames: 30)\n",
        ownMainPerSecond * 1000, ownMainPerSecond * 1e6 / std::max(1, sockets), ownWakeUpsPerSecond);
    std::printf(
        "    floor: the frame loop alone (no list) %.2f ms/s, of it bare wake-ups at 30 fps %.2f ms/s; the list beyond "
        "the loop %.2f us per firewall per second\n",
        idleMainPerSecond * 1000, wakeUpsPerSecond * 1000,
        (unreadMainPerSecond - idleMainPerSecond) * 1e6 / std::max(1, sockets));
    std::printf(
        "  %zu ping results at once: longest frame %7.2f ms over %d frames   beside %.2f ms taking none  (aim <= 33 "
        "ms)\n",
        pingResults, pingFrame, pingFrames, quietFrame);
    {
        // Beside the process after the floor's connection: the TLS threads and the library's
        // state made by the first connection are the process's, paid once whatever the list's
        // size, and counted per firewall they made a thousand look dearer than ten thousand. They
        // are shown on their own, as is the figure beside the process before them.
        const int n = std::max(1, connectedCount);
        std::printf(
            "  memory per connected firewall                      %7.1f KB   (%d connected, resident %.1f MB beside "
            "%.1f "
            "MB after one firewall's connection)  aim <= 28 KB\n",
            (connectedKiB - warmKiB) * 1.024 / n, connectedCount, connectedKiB / 1024.0, warmKiB / 1024.0);
        std::printf(
            "    once, whatever the list: the TLS threads and library state of the first connection %.1f MB (%.1f MB "
            "before it; %.1f KB per firewall beside that); heap in use %.1f KB per firewall, free in the heap %.1f "
            "MB (%.1f before the load); resident right after the load %.1f MB\n",
            (warmKiB - baseKiB) / 1024.0, baseKiB / 1024.0, (connectedKiB - baseKiB) * 1.024 / n,
            (connectedHeap.inUseKiB - warmHeap.inUseKiB) * 1.024 / n, connectedHeap.freeKiB / 1024,
            warmHeap.freeKiB / 1024, loadedKiB / 1024.0);
    }
    std::printf(
        "  peak memory                                        %7.1f MB   beside %.1f MB before the first load  (aim < "
        "100 MB)\n",
        peak / 1024.0, baseKiB / 1024.0);
    std::printf("  trace lines written (not printed): %ld\n", traceLines);
    // Where a connected firewall's memory starts: the objects each one holds by itself (their
    // strings, listener tables and TLS state come on top).
    std::printf("  per-firewall objects: record %zu B, socket %zu B, timer %zu B (a socket holds up to four)\n",
                sizeof(shared::qorxScripts::valueObjects::ConnectionVO), sizeof(qorxScripts::socket::KorvelSocket),
                sizeof(platform::runtime::Timer));

    KorvelConnectionManager::resetForTests();
    platform::fs::FileWorker::instance().waitUntilIdle(5000);
    for (auto& s : sims) s->stop();
    std::filesystem::remove_all(storage);
    return 0;
}

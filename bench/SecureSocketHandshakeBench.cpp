// Full TLS handshakes of SecureSocket against a loopback TLS server, beside the openssl s_time
// client (new sessions only; as it comes, and verifying the chain against the same roots) against
// the same server in the same run: handshakes per second, client CPU per handshake (every thread
// of the client: the caller's and the TLS threads'), the client's context switches per handshake,
// and the ratios. The server runs in a process of its own, so that its CPU is nobody's client CPU.
// The three take turns in rounds, so that a change in the machine's load meets all of them; the
// figure is the median of the rounds' ratios.
//
//   build/bench_secure_socket [seconds per turn] [rounds]

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include "platform/net/OpenSsl.hpp"
#include "platform/net/SecureSocket.hpp"
#include "platform/net/TlsHandshaker.hpp"
#include "platform/net/TrustStore.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "support/net/TestPki.hpp"
#include "support/net/TlsTestServer.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// CPU seconds and context switches (voluntary or not) of this process's threads or of its
// waited-for children.
struct Usage {
    double cpu = 0;
    double switches = 0;
};
Usage usageOf(int who) {
    rusage u{};
    ::getrusage(who, &u);
    const auto s = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return {s(u.ru_utime) + s(u.ru_stime), static_cast<double>(u.ru_nvcsw + u.ru_nivcsw)};
}

struct Figures {
    double rate = -1;     // handshakes per wall-clock second
    double cpuPerMs = 0;  // client CPU per handshake, in ms
    double switches = 0;  // client context switches per handshake
    int failures = 0;
    std::string note;
};

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Waits for the end of its handshake as the frame loop would not: the hook the TLS thread runs
// as the handshake ends writes to a pipe that the caller blocks on, which then polls the socket
// once for the outcome. A pipe's wake-up lets the scheduler run the caller at once on the core
// the TLS thread leaves, as a reply on the socket would. One pipe serves every socket: their
// handshakes run one after another.
class BenchSocket : public platform::net::SecureSocket {
public:
    BenchSocket() {
        setHandshakeEndHook([] {
            const char one = 1;
            [[maybe_unused]] const auto n = ::write(endPipe()[1], &one, 1);
        });
    }
    void waitForHandshake() {
        char c;
        while (::read(endPipe()[0], &c, 1) < 0 && errno == EINTR) {
        }
    }

private:
    static const int* endPipe() {
        static const auto ends = [] {
            std::array<int, 2> fds{-1, -1};
            if (::pipe2(fds.data(), O_CLOEXEC) != 0) std::abort();
            return fds;
        }();
        return ends.data();
    }
};

Figures secureSocket(int port, double duration) {
    Figures f;
    int done = 0;
    const Usage usageStart = usageOf(RUSAGE_SELF);
    const auto start = Clock::now();
    while (seconds(Clock::now() - start) < duration) {
        BenchSocket socket;
        bool connected = false, failed = false;
        socket.addEventListener(platform::net::Socket::CONNECT, [&](platform::runtime::Event&) { connected = true; });
        socket.addEventListener(platform::net::Socket::IO_ERROR, [&](platform::runtime::Event&) { failed = true; });
        socket.connect("127.0.0.1", port);
        if (socket.isOpen()) socket.waitForHandshake();
        socket.poll();
        if (connected) {
            ++done;
            socket.close();
        } else {
            ++f.failures;
        }
    }
    f.rate = done / seconds(Clock::now() - start);
    const Usage usageEnd = usageOf(RUSAGE_SELF);
    f.cpuPerMs = done ? (usageEnd.cpu - usageStart.cpu) * 1000 / done : 0;
    f.switches = done ? (usageEnd.switches - usageStart.switches) / done : 0;
    return f;
}

long residentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// What the heap has handed out and not had back: the live allocations, without the pages that
// freed blocks leave resident.
double allocatedKiB() {
    const struct mallinfo2 m = ::mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / 1024;
}

// Per idle connection: resident memory, and the part of it that is live allocations.
struct Memory {
    double residentKiB = 0;
    double allocatedKiB = 0;
};

// Memory per idle connection: `count` SecureSockets connected and left idle (what the server sent
// after its handshake read), beside as many bare connections of the library made from the same
// client set-up and verified the same way.
constexpr int IDLE_CONNECTIONS = 300;

Memory secureSocketKiB(int port) {
    // What the first connection sets up once for all (the TLS threads and their heaps, the roots,
    // the readiness set) is no connection's.
    {
        BenchSocket first;
        first.connect("127.0.0.1", port);
        if (first.isOpen()) first.waitForHandshake();
        first.poll();
    }
    platform::net::TlsHandshaker::instance().waitUntilIdle(5000);
    const long before = residentKiB();
    const double allocatedBefore = allocatedKiB();
    std::vector<std::unique_ptr<BenchSocket>> sockets;
    for (int i = 0; i < IDLE_CONNECTIONS; ++i) {
        auto socket = std::make_unique<BenchSocket>();
        socket->connect("127.0.0.1", port);
        if (socket->isOpen()) socket->waitForHandshake();
        socket->poll();
        sockets.push_back(std::move(socket));
    }
    for (int round = 0; round < 3; ++round) {
        ::poll(nullptr, 0, 20);
        for (auto& socket : sockets) socket->poll();
    }
    return {static_cast<double>(residentKiB() - before) / IDLE_CONNECTIONS,
            (allocatedKiB() - allocatedBefore) / IDLE_CONNECTIONS};
}

Memory bareKiB(int port) {
    auto store = platform::net::TrustStore::current();
    SSL_CTX* ctx = platform::net::openssl::TrustStoreAccess::clientContext(*store);
    const long before = residentKiB();
    const double allocatedBefore = allocatedKiB();
    std::vector<std::pair<int, SSL*>> connections;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < IDLE_CONNECTIONS; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) break;
        SSL* ssl = SSL_new(ctx);
        SSL_set_fd(ssl, fd);
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), "127.0.0.1");
        if (SSL_connect(ssl) != 1) {
            SSL_free(ssl);
            ::close(fd);
            break;
        }
        connections.emplace_back(fd, ssl);
    }
    // What the server sent after its handshake, read as the sockets read it.
    ::poll(nullptr, 0, 60);
    for (auto& [fd, ssl] : connections) {
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        char buffer[256];
        std::size_t n = 0;
        while (SSL_read_ex(ssl, buffer, sizeof buffer, &n) == 1) {
        }
        ERR_clear_error();
    }
    const double count = static_cast<double>(connections.size());
    const Memory perConnection = connections.empty() ? Memory{}
                                                     : Memory{static_cast<double>(residentKiB() - before) / count,
                                                              (allocatedKiB() - allocatedBefore) / count};
    for (auto& [fd, ssl] : connections) {
        SSL_free(ssl);
        ::close(fd);
    }
    return perConnection;
}

// The server in a child process, started before the client has any thread: it serves until its
// end of the pipe closes.
struct ServerProcess {
    pid_t pid = -1;
    int port = 0;
    int keep = -1;

    explicit ServerProcess(const korvel::testing::TlsTestServer::Options& options) {
        int portPipe[2], lifePipe[2];
        if (::pipe(portPipe) != 0 || ::pipe(lifePipe) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(portPipe[0]);
            ::close(lifePipe[1]);
            {
                korvel::testing::TlsTestServer server(options);
                const int p = server.port();
                [[maybe_unused]] auto w = ::write(portPipe[1], &p, sizeof p);
                char c;
                while (::read(lifePipe[0], &c, 1) > 0) {
                }
            }
            ::_exit(0);
        }
        ::close(portPipe[1]);
        ::close(lifePipe[0]);
        keep = lifePipe[1];
        if (::read(portPipe[0], &port, sizeof port) != sizeof port) port = 0;
        ::close(portPipe[0]);
    }
    ~ServerProcess() {
        if (keep >= 0) ::close(keep);
        if (pid > 0) ::waitpid(pid, nullptr, 0);
    }
};

// The tool as it comes, and with the same roots and verification as SecureSocket: without them it
// stops looking at the chain as soon as it finds no issuer, and so skips a signature check per
// handshake that SecureSocket does.
Figures opensslSTime(int port, int duration, const std::string& extra) {
    Figures f;
    const std::string command = "openssl s_time -connect 127.0.0.1:" + std::to_string(port) + " -new -time " +
                                std::to_string(duration) + extra + " 2>&1";
    const Usage usageStart = usageOf(RUSAGE_CHILDREN);
    const auto start = Clock::now();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return f;
    std::string output;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) output += buf;
    const int rc = ::pclose(pipe);
    const double elapsed = seconds(Clock::now() - start);
    std::smatch m;
    static const std::regex line(R"((\d+) connections in ([0-9.]+)s)");
    if (rc != 0 || !std::regex_search(output, m, line)) {
        f.note = output.substr(0, 300);
        return f;
    }
    // The count over the wall time of the run (the tool's own figure is per user-CPU second).
    const double count = std::stod(m[1].str());
    f.note = m[0].str();
    f.rate = count / elapsed;
    const Usage usageEnd = usageOf(RUSAGE_CHILDREN);
    f.cpuPerMs = count > 0 ? (usageEnd.cpu - usageStart.cpu) * 1000 / count : 0;
    f.switches = count > 0 ? (usageEnd.switches - usageStart.switches) / count : 0;
    return f;
}

}  // namespace

// Runs this program again to measure one kind of idle connection; its answer, in KiB per
// connection, is the one line it prints.
Memory idleMemoryOf(const char* self, const char* kind, int port) {
    const std::string command = std::string(self) + " --idle-memory " + kind + " " + std::to_string(port);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    Memory m;
    if (std::fscanf(pipe, "%lf %lf", &m.residentKiB, &m.allocatedKiB) != 2) m = {};
    ::pclose(pipe);
    return m;
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--idle-memory") {
        platform::runtime::FrameLoop::resetForTests(std::make_shared<platform::runtime::SteadyClock>());
        const int port = std::atoi(argv[3]);
        const Memory m = std::string(argv[2]) == "bare" ? bareKiB(port) : secureSocketKiB(port);
        std::printf("%.2f %.2f\n", m.residentKiB, m.allocatedKiB);
        return 0;
    }
    const int duration = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    platform::runtime::FrameLoop::resetForTests(std::make_shared<platform::runtime::SteadyClock>());
    std::string folder = (std::filesystem::temp_directory_path() / "korvel-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return 2;
    struct Remove {
        std::string path;
        ~Remove() { std::filesystem::remove_all(path); }
    } remove{folder};
    korvel::testing::TestPki pki(folder);
    auto cert = pki.issue("bench", korvel::testing::CertificateNames{"Korvel Bench", {"127.0.0.1"}, {}});
    korvel::testing::ScopedEnv roots("SSL_CERT_FILE", pki.ca().certFile.string());

    korvel::testing::TlsTestServer::Options options;
    options.mode = korvel::testing::TlsTestServer::Mode::Echo;
    options.certPem = cert.certPem;
    options.keyPem = cert.keyPem;
    ServerProcess server(options);
    if (server.port <= 0) {
        std::printf("  the server could not be started\n");
        return 2;
    }

    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::printf("Full TLS handshakes against a loopback server (EC P-256 certificate), %d rounds of %d s each\n",
                rounds, duration);
    const std::pair<const char*, std::string> baselines[] = {
        {"openssl s_time -new", ""},
        {"s_time -new, verifying", " -CAfile " + pki.ca().certFile.string() + " -verify 1"},
    };
    constexpr std::size_t KINDS = 1 + std::size(baselines);
    const char* labels[KINDS] = {"SecureSocket", baselines[0].first, baselines[1].first};
    std::vector<Figures> runs[KINDS];
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        runs[0].push_back(secureSocket(server.port, duration));
        failures += runs[0].back().failures;
        for (std::size_t b = 0; b < std::size(baselines); ++b) {
            runs[b + 1].push_back(opensslSTime(server.port, duration, baselines[b].second));
        }
    }
    const auto medianOf = [&](std::size_t kind, double Figures::*field) {
        std::vector<double> values;
        for (const Figures& f : runs[kind]) values.push_back(f.*field);
        return median(values);
    };
    for (std::size_t kind = 0; kind < KINDS; ++kind) {
        if (std::any_of(runs[kind].begin(), runs[kind].end(), [](const Figures& f) { return f.rate <= 0; })) {
            std::printf("  %-22s not available (%s)\n", labels[kind], runs[kind].front().note.c_str());
            continue;
        }
        // The key exchange and chain checks run on the TLS threads: this CPU is the whole client's.
        std::printf("  %-22s %8.1f handshakes/s  %6.3f ms client CPU  %5.2f context switches per handshake\n",
                    labels[kind], medianOf(kind, &Figures::rate), medianOf(kind, &Figures::cpuPerMs),
                    medianOf(kind, &Figures::switches));
        if (kind == 0) continue;
        std::vector<double> rateRatios, cpuRatios;
        for (int round = 0; round < rounds; ++round) {
            const Figures& mine = runs[0][static_cast<std::size_t>(round)];
            const Figures& floor = runs[kind][static_cast<std::size_t>(round)];
            rateRatios.push_back(mine.rate / floor.rate);
            cpuRatios.push_back(floor.cpuPerMs > 0 ? mine.cpuPerMs / floor.cpuPerMs : 0.0);
        }
        std::printf(
            "    ratio SecureSocket / that, median of the rounds: %.2f handshakes/s (aim >= 0.95), %.2f client CPU per "
            "handshake (aim <= 1.1)\n",
            median(rateRatios), median(cpuRatios));
    }
    if (failures) std::printf("  SecureSocket: %d handshakes failed\n", failures);
    // Each in a process of its own: memory one of them freed would be what the other reuses.
    const Memory bare = idleMemoryOf(argv[0], "bare", server.port);
    const Memory mine = idleMemoryOf(argv[0], "ours", server.port);
    std::printf(
        "  %d idle connections, resident (allocated): SecureSocket %.1f KiB (%.1f) each, the library's own %.1f KiB "
        "(%.1f) each, ratio %.2f (%.2f)\n",
        IDLE_CONNECTIONS, mine.residentKiB, mine.allocatedKiB, bare.residentKiB, bare.allocatedKiB,
        bare.residentKiB > 0 ? mine.residentKiB / bare.residentKiB : 0.0,
        bare.allocatedKiB > 0 ? mine.allocatedKiB / bare.allocatedKiB : 0.0);
    return failures == 0 ? 0 : 1;
}

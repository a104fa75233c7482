// Full TLS handshakes of SecureSocket against a loopback TLS server, beside the openssl s_time
// client (new sessions only; as it comes, and verifying the chain against the same roots) against
// the same server in the same run: handshakes per second, client CPU per handshake, and the
// ratios.
//
//   build/bench_secure_socket [seconds]

#include <poll.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <utility>

#include "platform/net/SecureSocket.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "support/net/TestPki.hpp"
#include "support/net/TlsTestServer.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double threadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double childrenCpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    const auto s = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return s(u.ru_utime) + s(u.ru_stime);
}

struct Figures {
    double rate = -1;     // handshakes per wall-clock second
    double cpuPerMs = 0;  // client CPU per handshake, in ms
    int failures = 0;
    std::string note;
};

// The descriptor, so that the bench can wait for the peer as the frame loop's sleep would,
// instead of spinning, which would count as client CPU.
class BenchSocket : public platform::net::SecureSocket {
public:
    using Socket::fd;
};

Figures secureSocket(int port, double duration) {
    Figures f;
    int done = 0;
    const double cpuStart = threadCpuSeconds();
    const auto start = Clock::now();
    while (seconds(Clock::now() - start) < duration) {
        BenchSocket socket;
        bool connected = false, failed = false;
        socket.addEventListener(platform::net::Socket::CONNECT, [&](platform::runtime::Event&) { connected = true; });
        socket.addEventListener(platform::net::Socket::IO_ERROR, [&](platform::runtime::Event&) { failed = true; });
        socket.connect("127.0.0.1", port);
        // Writable first (the TCP connect); then the handshake runs on the TLS threads, which
        // read the server's flights themselves, so the socket is polled again every millisecond.
        pollfd p{socket.fd(), POLLOUT, 0};
        ::poll(&p, 1, 20);
        while (!connected && !failed) {
            socket.poll();
            if (!connected && !failed) ::poll(nullptr, 0, 1);
        }
        if (connected) {
            ++done;
            socket.close();
        } else {
            ++f.failures;
        }
    }
    f.rate = done / seconds(Clock::now() - start);
    f.cpuPerMs = done ? (threadCpuSeconds() - cpuStart) * 1000 / done : 0;
    return f;
}

// The tool as it comes, and with the same roots and verification as SecureSocket: without them it
// stops looking at the chain as soon as it finds no issuer, and so skips a signature check per
// handshake that SecureSocket does.
Figures opensslSTime(int port, int duration, const std::string& extra) {
    Figures f;
    const std::string command = "openssl s_time -connect 127.0.0.1:" + std::to_string(port) + " -new -time " +
                                std::to_string(duration) + extra + " 2>&1";
    const double cpuStart = childrenCpuSeconds();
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
    f.cpuPerMs = count > 0 ? (childrenCpuSeconds() - cpuStart) * 1000 / count : 0;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int duration = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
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
    korvel::testing::TlsTestServer server(options);

    std::printf("Full TLS handshakes against a loopback server (EC P-256 certificate, %d s each)\n", duration);
    const Figures ours = secureSocket(server.port(), duration);
    // The key exchange and chain checks run on the TLS threads: this CPU is the polling thread's.
    std::printf("  %-22s %8.1f handshakes/s  %6.3f ms main-thread CPU per handshake%s  (%s)\n", "SecureSocket",
                ours.rate, ours.cpuPerMs,
                ours.failures ? (" (" + std::to_string(ours.failures) + " failed)").c_str() : "",
                server.lastVersion().c_str());
    const std::pair<const char*, std::string> baselines[] = {
        {"openssl s_time -new", ""},
        {"s_time -new, verifying", " -CAfile " + pki.ca().certFile.string() + " -verify 1"},
    };
    for (const auto& [label, extra] : baselines) {
        const Figures baseline = opensslSTime(server.port(), duration, extra);
        if (baseline.rate <= 0) {
            std::printf("  %-22s not available (%s)\n", label, baseline.note.c_str());
            continue;
        }
        std::printf("  %-22s %8.1f handshakes/s  %6.3f ms client CPU per handshake  (%s)\n", label, baseline.rate,
                    baseline.cpuPerMs, baseline.note.c_str());
        std::printf("    ratio SecureSocket / that: %.2f handshakes/s, %.2f client CPU per handshake\n",
                    ours.rate / baseline.rate, baseline.cpuPerMs > 0 ? ours.cpuPerMs / baseline.cpuPerMs : 0.0);
    }
    return ours.failures == 0 ? 0 : 1;
}

// Full TLS handshakes per second of SecureSocket against a loopback TLS server, beside the
// openssl s_time client against the same server in the same run. Prints both and the ratio.
//
//   build/bench_secure_socket [seconds]

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>

#include "platform/net/SecureSocket.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "support/net/TestPki.hpp"
#include "support/net/TlsTestServer.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Handshakes completed by SecureSocket in the given time. The socket is polled back to back (in
// the program it is polled once per frame), so the figure is the cost of the handshake itself.
double secureSocketRate(int port, double duration, int& failures) {
    int done = 0;
    failures = 0;
    const auto start = Clock::now();
    while (seconds(Clock::now() - start) < duration) {
        platform::net::SecureSocket socket;
        bool connected = false, failed = false;
        socket.addEventListener(platform::net::Socket::CONNECT, [&](platform::runtime::Event&) { connected = true; });
        socket.addEventListener(platform::net::Socket::IO_ERROR, [&](platform::runtime::Event&) { failed = true; });
        socket.connect("127.0.0.1", port);
        while (!connected && !failed) socket.poll();
        if (connected) {
            ++done;
            socket.close();
        } else {
            ++failures;
        }
    }
    return done / seconds(Clock::now() - start);
}

// openssl s_time with new sessions only; -1 when the tool is missing or fails.
double opensslRate(int port, int duration, std::string& note) {
    const std::string command = "openssl s_time -connect 127.0.0.1:" + std::to_string(port) + " -new -time " +
                                std::to_string(duration) + " 2>&1";
    const auto start = Clock::now();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string output;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) output += buf;
    const int rc = ::pclose(pipe);
    const double elapsed = seconds(Clock::now() - start);
    std::smatch m;
    static const std::regex line(R"((\d+) connections in ([0-9.]+)s)");
    if (rc != 0 || !std::regex_search(output, m, line)) {
        note = output.substr(0, 300);
        return -1;
    }
    // The count over the wall time of the run (the tool's own figure is per user-CPU second).
    note = m[0].str();
    return std::stod(m[1].str()) / elapsed;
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

    std::printf("TLS handshakes per second against a loopback server (EC P-256 certificate, %d s each)\n", duration);
    int failures = 0;
    const double ours = secureSocketRate(server.port(), duration, failures);
    std::printf("  SecureSocket:     %8.1f handshakes/s%s\n", ours,
                failures ? (" (" + std::to_string(failures) + " failed)").c_str() : "");
    std::string note;
    const double baseline = opensslRate(server.port(), duration, note);
    if (baseline > 0) {
        std::printf("  openssl s_time:   %8.1f handshakes/s  (%s)\n", baseline, note.c_str());
        std::printf("  ratio SecureSocket / openssl s_time: %.2f\n", ours / baseline);
    } else {
        std::printf("  openssl s_time:   not available (%s)\n", note.c_str());
    }
    return failures == 0 ? 0 : 1;
}

// korvel-sim: a local stand-in for the hosting service, for tests and for running the program
// against something. See tools/sim/README.md.

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "sim/FirewallServer.hpp"
#include "sim/Recorder.hpp"
#include "sim/Scenario.hpp"
#include "sim/WebAgents.hpp"
#include "sim/WebServer.hpp"
#include "support/net/TestPki.hpp"

namespace fs = std::filesystem;
using namespace tools::sim;

namespace {

const char* USAGE =
    "usage: korvel-sim --scenario FILE [--address A] [--port N] [--dir DIR] [--exit-with-parent]\n"
    "  --scenario FILE     the accounts, lists, firewalls and faults to serve (JSON)\n"
    "  --address A         address of the web agents (default 127.0.0.1)\n"
    "  --port N            port of the web agents (default: a free one)\n"
    "  --dir DIR           where the CA bundle, record and firewall table go (default: a new\n"
    "                      temporary folder, removed at the end)\n"
    "  --exit-with-parent  end when the process that started the sim ends\n"
    "Prints SSL_CERT_FILE=, KORVEL_BASE_URL=, KORVEL_SIM_RECORD=, KORVEL_SIM_FIREWALLS= and then\n"
    "KORVEL_SIM_READY=1; ends cleanly on SIGTERM, SIGINT or SIGHUP.\n";

// Defaults stand for arguments not given: port 0 asks for a free port, and an unset dir makes
// serve() create a temporary folder and remove it at the end.
struct Options {
    fs::path scenario;
    std::string address = "127.0.0.1";
    int port = 0;
    std::optional<fs::path> dir;
    bool exitWithParent = false;
};

// Failures leave as exceptions, including those std::stoi throws for text that is not a number,
// and main() turns them into exit status 1.
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Captures i by reference and moves it on, so the loop does not take the value for an
        // argument. With "--port 8080" at i = 1, it returns argv[2] and leaves i at 2; the loop
        // then goes on at 3.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--scenario") o.scenario = value();
        else if (a == "--address") o.address = value();
        else if (a == "--port") o.port = std::stoi(value());
        else if (a == "--dir") o.dir = fs::path(value());
        else if (a == "--exit-with-parent") o.exitWithParent = true;
        else if (a == "--help" || a == "-h") {
            std::cout << USAGE;
            std::exit(0);
        } else {
            throw std::runtime_error("unknown argument " + a);
        }
    }
    // Checked after the loop, so the arguments may come in any order.
    if (o.scenario.empty()) throw std::runtime_error("--scenario is required");
    if (o.port < 0 || o.port > 65535) throw std::runtime_error("--port out of range");
    return o;
}

void writeFile(const fs::path& path, const std::string& text, mode_t mode) {
    {
        // The inner block closes the stream, and so writes out its buffer, before the mode is set.
        // The mode is set explicitly because the umask limits what a newly created file gets.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }
    ::chmod(path.c_str(), mode);
}

int serve(const Options& o) {
    // Loaded before anything else, so a scenario that fails to load leaves no folder, file or port
    // behind.
    const Scenario scenario = Scenario::load(o.scenario);

    fs::path dir;
    // True only for the temporary folder made here; a folder named with --dir stays after the run,
    // even when it was created for it.
    bool ownDir = false;
    if (o.dir) {
        dir = *o.dir;
        // It holds private keys: a folder the sim makes is for its owner alone.
        if (fs::create_directories(dir)) fs::permissions(dir, fs::perms::owner_all);
    } else {
        // mkdtemp replaces the X characters in place and creates the folder with access for its
        // owner only, so the string must be writable and holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "korvel-sim-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        dir = pattern;
        ownDir = true;
    }
    // Declared ahead of the recorder and the servers, so it is destroyed after them and the folder
    // goes last, also when an exception leaves serve(). The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    struct Cleanup {
        fs::path dir;
        bool active;
        ~Cleanup() {
            std::error_code ec;
            if (active) fs::remove_all(dir, ec);
        }
    } cleanup{dir, ownDir};

    // The CA (ca.pem) and every certificate go into the folder as files. One server key serves
    // every certificate: with a thousand firewalls, making a key each would dominate the start.
    korvel::testing::TestPki pki(dir, korvel::testing::TestPki::ServerKeys::Shared);
    const fs::path caFile = pki.ca().certFile;
    // The certificate names the same address that goes into the base URL, since a client compares
    // the host it calls with these names.
    korvel::testing::CertificateNames webNames;
    webNames.commonName = o.address;
    webNames.ipAddresses = {o.address};
    webNames.dnsNames = {o.address};
    const auto web = pki.issue("web", webNames);

    const fs::path recordFile = dir / "record.jsonl";
    Recorder recorder(recordFile);

    WebServer webServer(web.certFile, web.keyFile);
    const int port = webServer.bind(o.address, o.port);
    const std::string baseUrl = fmt::format("https://{}:{}/", o.address, port);

    FirewallServer firewalls(scenario, recorder, pki);
    // Must come before endpoints() is read, here for the table and below for the web agents.
    firewalls.bind();
    nlohmann::json table = nlohmann::json::array();
    for (const auto& f : scenario.firewalls) {
        const auto& ep = firewalls.endpoints().at(f.id);
        table.push_back({{"id", f.id}, {"address", ep.address}, {"port", ep.port}, {"mode", toString(f.mode)}});
    }
    const fs::path firewallFile = dir / "firewalls.json";
    // Written before the ready line, so whoever waits for that line finds the table complete.
    writeFile(firewallFile, table.dump(1), 0644);

    WebAgents agents(scenario, baseUrl, firewalls.endpoints(), recorder);
    agents.setPublicIpFile(dir / "public-ip");
    // Both threads use locals of this function by reference, so they have to be joined before it
    // returns.
    std::thread webThread([&] { webServer.run(agents); });
    std::thread firewallThread([&] { firewalls.run(); });
    while (!webServer.running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));

    // The ready line comes last because a reader may stop there, as SimProcess::start does. The
    // flush by std::endl matters: into a pipe, the text would otherwise stay in the buffer while
    // sigwait blocks.
    std::cout << "SSL_CERT_FILE=" << caFile.string() << "\n"
              << "KORVEL_BASE_URL=" << baseUrl << "\n"
              << "KORVEL_SIM_RECORD=" << recordFile.string() << "\n"
              << "KORVEL_SIM_FIREWALLS=" << firewallFile.string() << "\n"
              << "KORVEL_SIM_READY=1" << std::endl;

    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, s);
    int signal = 0;
    // Relies on main() having blocked these signals. One that arrived during the start is still
    // pending, so it is taken here at once and the sim ends in the normal way.
    sigwait(&set, &signal);

    webServer.stop();
    firewalls.stop();
    webThread.join();
    firewallThread.join();
    // Recorded once both server threads have ended; the signal is its number, such as 15 for
    // SIGTERM.
    recorder.record({{"kind", "sim"}, {"event", "stopped"}, {"signal", signal}});
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Every thread inherits the blocked set, so the ending signals reach only sigwait above.
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    try {
        const Options o = parse(argc, argv);
        if (o.exitWithParent) {
            // The death signal covers only a parent that ends after the prctl call. If it ended
            // just before, getppid() now gives another process, and the sim leaves instead of
            // running on alone.
            const pid_t parent = ::getppid();
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) return 0;
        }
        return serve(o);
    } catch (const ScenarioError& e) {
        // Handlers are tried in order, so this one stands before the general one to give scenario
        // errors status 2 rather than 1.
        std::cerr << "korvel-sim: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "korvel-sim: " << e.what() << "\n";
        return 1;
    }
}

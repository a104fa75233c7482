/*
 * Runs korvel-sim as a child process and gives a test its addresses, its record and control over
 * its end. Construction writes the scenario to a file, spawns the child and reads KEY=value lines
 * from its standard output until the ready line; the accessors return what was read then. After
 * that, data passes through files in the sim's folder: the record is read afresh on each request,
 * and the public address is set by placing a file beside it. A stored exit status means that the
 * child has been reaped, so its pid is not signalled or waited for again.
 */
#include "sim/testing/SimProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

#include <fmt/format.h>

extern char** environ;

namespace tools::sim::testing {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Reads until end of file or an error, so on a blocking pipe it returns only once the write ends
// are closed. It is called after the child has been reaped.
std::string drain(int fd) {
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
    return out;
}

}  // namespace

SimProcess::SimProcess(const json& scenario) : SimProcess(scenario, Options{}) {}

SimProcess::SimProcess(const json& scenario, Options options) {
    try {
        // When this throws, the object was never completed and its destructor will not run, so the
        // handler has to do the same clean-up itself. The child is stopped before the folder is
        // removed, as it may still be writing there.
        start(scenario, options);
    } catch (...) {
        stop();
        if (ownDir_) {
            std::error_code ec;
            fs::remove_all(dir_, ec);
        }
        throw;
    }
}

SimProcess::~SimProcess() {
    stop();
    if (ownDir_) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
}

void SimProcess::start(const json& scenario, const Options& options) {
    if (options.dir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "korvel-sim-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw SimProcessError("cannot make a temporary folder");
        dir_ = pattern;
        ownDir_ = true;
    } else {
        dir_ = options.dir;
        fs::create_directories(dir_);
    }
    const fs::path scenarioFile = dir_ / "scenario.json";
    // The unnamed stream is destroyed at the end of this statement, so the file is complete before
    // the child starts.
    std::ofstream(scenarioFile) << scenario.dump(1);

    int out[2], err[2];
    // The child keeps only the copies made by dup2, which do not carry the close-on-exec flag. The
    // parent closes its own write ends after the spawn; otherwise reading would never reach end of
    // file when the child ends.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw SimProcessError("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // Nothing else of the test's (its sockets above all) stays open in the sim.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const std::string executable = KORVEL_SIM_EXECUTABLE;
    // A subfolder of its own, apart from scenario.json; the sim creates it, and with it the access
    // rights for its owner alone.
    const std::string dirText = (dir_ / "sim").string();
    std::vector<std::string> args{executable, "--scenario", scenarioFile.string(), "--dir",
                                  dirText,    "--address",  options.address,       "--exit-with-parent"};
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must stay unchanged until the spawn is
    // done.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = ::posix_spawn(&pid_, executable.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // Stored before the result is checked, so that stop() closes the read ends after a failed
    // spawn too.
    stdoutFd_ = out[0];
    stderrFd_ = err[0];
    if (rc != 0) {
        // The pid is unspecified after a failed spawn; -1 keeps stop() from signalling some other
        // process. The error number is the return value, not errno.
        pid_ = -1;
        throw SimProcessError(fmt::format("cannot start {}: {}", executable, std::strerror(rc)));
    }

    // Read the announcement lines until the sim says it is ready, or fails, or takes too long.
    std::map<std::string, std::string> values;
    // Keeps an unfinished line between reads: "KORVEL_SIM_RE" waits here until "ADY=1" and its
    // line end arrive.
    std::string pending;
    const auto deadline = Clock::now() + options.startTimeout;
    while (!values.count("KORVEL_SIM_READY")) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) throw SimProcessError("korvel-sim did not get ready in time");
        pollfd p{stdoutFd_, POLLIN, 0};
        // A time-out or an interrupted call goes round again, where the deadline decides.
        if (::poll(&p, 1, int(left)) <= 0) continue;
        char buf[1024];
        const ssize_t n = ::read(stdoutFd_, buf, sizeof buf);
        // End of file means that the child has ended. Storing its status here makes the stop()
        // call during clean-up skip the reaped pid. A death by signal counts as 128 plus its
        // number, so SIGKILL (9) gives 137.
        if (n <= 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            throw SimProcessError(
                fmt::format("korvel-sim ended ({}) before it was ready: {}", *exitStatus_, drain(stderrFd_)));
        }
        pending.append(buf, std::size_t(n));
        for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
            const std::string line = pending.substr(0, nl);
            const std::size_t eq = line.find('=');
            // Split at the first equals sign only, so a value may contain more of them.
            if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    baseUrl_ = values["KORVEL_BASE_URL"];
    caBundle_ = values["SSL_CERT_FILE"];
    recordFile_ = values["KORVEL_SIM_RECORD"];
    std::ifstream table(values["KORVEL_SIM_FIREWALLS"]);
    for (const auto& f : json::parse(table)) {
        firewalls_[f["id"].get<std::string>()] = {f["address"], f["port"], f["mode"]};
    }
}

const SimProcess::Endpoint& SimProcess::firewall(const std::string& id) const {
    auto it = firewalls_.find(id);
    if (it == firewalls_.end()) throw SimProcessError("the scenario has no firewall " + id);
    return it->second;
}

std::vector<std::pair<std::string, std::string>> SimProcess::clientEnvironment() const {
    return {{"SSL_CERT_FILE", caBundle_.string()}, {"KORVEL_BASE_URL", baseUrl_}};
}

std::vector<json> SimProcess::records() const {
    std::vector<json> out;
    // If the file cannot be opened, the loop does not run and the result is empty.
    std::ifstream in(recordFile_);
    for (std::string line; std::getline(in, line);) {
        // A line still being written has no end yet; it is read next time.
        if (in.eof()) break;
        out.push_back(json::parse(line));
    }
    return out;
}

std::vector<json> SimProcess::waitForRecords(const std::function<bool(const std::vector<json>&)>& done,
                                             std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        auto r = records();
        // Tested before the deadline, so even a zero time-out gets one look. The returned lines
        // are exactly those that done accepted.
        if (done(r)) return r;
        if (Clock::now() > deadline) {
            throw SimProcessError(
                fmt::format("the record did not reach the expected state; it holds {} lines", r.size()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int SimProcess::stop() {
    if (pid_ > 0 && !exitStatus_) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(15);
        pid_t r;
        // waitpid gives 0 while the child still runs. After 15 seconds without an end it is
        // killed, and the status becomes 137.
        while ((r = ::waitpid(pid_, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (r == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    for (int* fd : {&stdoutFd_, &stderrFd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    // Gives -1 when no child was ever started.
    return exitStatus_.value_or(-1);
}

void SimProcess::setPublicAddress(const std::string& address) const {
    // The same folder and name that serve() passes to setPublicIpFile, next to the record.
    const auto file = recordFile_.parent_path() / "public-ip";
    if (address.empty()) {
        std::filesystem::remove(file);
        return;
    }
    const auto part = recordFile_.parent_path() / "public-ip.part";
    {
        std::ofstream out(part, std::ios::trunc);
        out << address << "\n";
        // Flushed and checked before the rename, so a failed write leaves the current file in
        // place.
        if (!out.flush()) throw SimProcessError("could not write " + part.string());
    }
    std::filesystem::rename(part, file);
}

std::vector<json> SimProcess::ofKind(const std::vector<json>& records, const std::string& kind) {
    std::vector<json> out;
    for (const auto& r : records) {
        // A record without a kind compares as an empty string instead of throwing.
        if (r.value("kind", "") == kind) out.push_back(r);
    }
    return out;
}

}  // namespace tools::sim::testing

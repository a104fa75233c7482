#include "platform/sys/ProcessLauncher.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/runtime/FrameLoop.hpp"

extern char** environ;

namespace platform::sys {

namespace {

std::mutex gLauncherMutex;
std::shared_ptr<ProcessLauncher>& installed() {
    static std::shared_ptr<ProcessLauncher> launcher = std::make_shared<PosixProcessLauncher>();
    return launcher;
}

std::mutex gIdleMutex;
std::condition_variable gIdleChanged;
int gRunsInFlight = 0;

void endRun() {
    std::lock_guard lock(gIdleMutex);
    --gRunsInFlight;
    gIdleChanged.notify_all();
}

class SpawnActions {
public:
    SpawnActions() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnActions() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
};

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Starts argv with standard input from /dev/null and, when outputFd is given, standard output
// into a pipe whose reading end is returned there. The child starts with every signal at its
// default action and an empty signal mask, whatever this process has installed.
pid_t spawn(const ProcessLauncher::Arguments& argv, int* outputFd) {
    if (argv.empty() || argv[0].empty()) throw ProcessError("No program given to start");
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) {
        if (a.find('\0') != std::string::npos) throw ProcessError("Argument holds a NUL character");
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);

    SpawnActions sa;
    posix_spawn_file_actions_addopen(&sa.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    int pipeFds[2] = {-1, -1};
    if (outputFd) {
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw ProcessError(std::string("Cannot create a pipe: ") + std::strerror(errno));
        posix_spawn_file_actions_adddup2(&sa.actions, pipeFds[1], STDOUT_FILENO);
    }
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&sa.attr, &all);
    posix_spawnattr_setsigmask(&sa.attr, &none);
    posix_spawnattr_setflags(&sa.attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, args[0], &sa.actions, &sa.attr, args.data(), environ);
    if (outputFd) ::close(pipeFds[1]);
    if (rc != 0) {
        if (outputFd) ::close(pipeFds[0]);
        throw ProcessError("Cannot start " + argv[0] + ": " + std::strerror(rc));
    }
    if (outputFd) *outputFd = pipeFds[0];
    return pid;
}

std::string readAll(int fd) {
    std::string out;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(fd);
    return out;
}

}  // namespace

std::shared_ptr<ProcessLauncher> ProcessLauncher::current() {
    std::lock_guard lock(gLauncherMutex);
    return installed();
}

void ProcessLauncher::install(std::shared_ptr<ProcessLauncher> launcher) {
    std::lock_guard lock(gLauncherMutex);
    installed() = launcher ? std::move(launcher) : std::make_shared<PosixProcessLauncher>();
}

void PosixProcessLauncher::launchDetached(const Arguments& argv) {
    pid_t pid = spawn(argv, nullptr);
    // Reaped by a thread of its own so that no zombie stays behind; SIGCHLD is left alone
    // because other parts of the program wait for their own children.
    std::thread([pid] { waitFor(pid); }).detach();
}

ProcessResult PosixProcessLauncher::runAndWait(const Arguments& argv) {
    int fd = -1;
    pid_t pid = spawn(argv, &fd);
    ProcessResult result;
    result.output = readAll(fd);
    result.exitCode = waitFor(pid);
    return result;
}

void PosixProcessLauncher::run(const Arguments& argv, Completion onDone) {
    int fd = -1;
    pid_t pid = spawn(argv, &fd);
    std::weak_ptr<runtime::FrameLoop> loop = runtime::FrameLoop::instance().sharedAs<runtime::FrameLoop>();
    {
        std::lock_guard lock(gIdleMutex);
        ++gRunsInFlight;
    }
    std::thread([pid, fd, loop, onDone = std::move(onDone)]() mutable {
        ProcessResult result;
        result.output = readAll(fd);
        result.exitCode = waitFor(pid);
        if (auto target = loop.lock()) {
            target->post([onDone = std::move(onDone), result = std::move(result)]() mutable {
                if (onDone) onDone(std::move(result));
            });
        }
        endRun();
    }).detach();
}

bool PosixProcessLauncher::waitUntilIdle(double timeoutMs) {
    std::unique_lock lock(gIdleMutex);
    return gIdleChanged.wait_for(lock, std::chrono::duration<double, std::milli>(timeoutMs),
                                 [] { return gRunsInFlight == 0; });
}

}  // namespace platform::sys

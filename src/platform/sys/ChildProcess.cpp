/*
 * Starts child processes with posix_spawn, gathers their standard output through a pipe and
 * reports how they ended. spawn() validates the arguments, prepares the three streams and signal
 * state, and returns the pid with the parent's pipe ends. collectOutput() then reads until end of
 * data or the deadline, closes the pipe and reaps the child through waitForExit().
 */
#include "platform/sys/ChildProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace platform::sys {

namespace {

// Ties the spawn structures to a scope, so they are released even when a later setup step throws.
class SpawnAttributes {
public:
    SpawnAttributes() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnAttributes() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
};

// The posix_spawn family returns its error code instead of setting errno, so rc itself is turned
// into the message.
void check(int rc, const std::string& program) {
    if (rc != 0) throw ProcessError("Cannot start " + program + ": " + std::strerror(rc), rc);
}

// Sets up one standard stream of the child; for a pipe, the parent's end goes to parentEnd and
// the child's end to childEnd, which the caller closes once the child exists.
void prepareStream(SpawnAttributes& sa, int target, StreamMode mode, const std::string& program,
                   FileDescriptor& parentEnd, FileDescriptor& childEnd) {
    const bool childReads = target == STDIN_FILENO;
    switch (mode) {
        case StreamMode::Inherit:
            return;
        case StreamMode::Null:
            check(posix_spawn_file_actions_addopen(&sa.actions, target, "/dev/null",
                                                   childReads ? O_RDONLY : O_WRONLY, 0),
                  program);
            return;
        case StreamMode::Pipe: {
            int fds[2] = {-1, -1};
            // Close-on-exec is set at creation, so no other child started meanwhile inherits these
            // ends. A stray copy of a write end would keep the reader from ever seeing end of
            // data.
            if (::pipe2(fds, O_CLOEXEC) != 0) {
                const int error = errno;
                throw ProcessError(std::string("Cannot create a pipe: ") + std::strerror(error), error);
            }
            parentEnd.reset(childReads ? fds[1] : fds[0]);
            childEnd.reset(childReads ? fds[0] : fds[1]);
            // dup2 onto the standard number clears close-on-exec on the child's copy only.
            check(posix_spawn_file_actions_adddup2(&sa.actions, childEnd.get(), target), program);
            return;
        }
    }
}

// An empty result with ended still false means the read should be tried again.
std::string readSome(int fd, char* buffer, std::size_t size, bool& ended) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
    // End of data, or an error other than an interruption: either way nothing more comes.
    ended = n == 0 || (errno != EINTR && errno != EAGAIN);
    return {};
}

}  // namespace

ChildProcess ChildProcess::spawn(const Arguments& argv, const SpawnOptions& options) {
    if (argv.empty() || argv[0].empty()) throw ProcessError("No program given to start", ENOENT);
    const std::string& program = argv[0];
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) {
        // c_str() would silently cut the argument at the NUL.
        if (a.find('\0') != std::string::npos) throw ProcessError("Argument holds a NUL character", EINVAL);
        // The pointers borrow from argv, which outlives the spawn call below.
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    if (options.workingDirectory && options.workingDirectory->find('\0') != std::string::npos)
        throw ProcessError("Working directory holds a NUL character", EINVAL);

    ChildProcess child;
    // The parent must not keep these after the spawn: its own copy of the child's output end would
    // hold the pipe open after the child exits.
    FileDescriptor childEnds[3];
    SpawnAttributes sa;
    prepareStream(sa, STDIN_FILENO, options.input, program, child.input, childEnds[0]);
    prepareStream(sa, STDOUT_FILENO, options.output, program, child.output, childEnds[1]);
    prepareStream(sa, STDERR_FILENO, options.error, program, child.error, childEnds[2]);
    if (options.workingDirectory)
        check(posix_spawn_file_actions_addchdir_np(&sa.actions, options.workingDirectory->c_str()), program);

    // Ignored signals and the signal mask survive exec, so the child gets default handling and an
    // empty mask, whatever the parent has set.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&sa.attr, &all);
    posix_spawnattr_setsigmask(&sa.attr, &none);
    // Without these flags the two sets above would have no effect.
    posix_spawnattr_setflags(&sa.attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    check(::posix_spawnp(&pid, args[0], &sa.actions, &sa.attr, args.data(), environ), program);
    child.pid = pid;
    return child;
}

// Gives the exit status, 128 plus the signal number for a killed child (SIGKILL, 9, gives 137), or
// -1 when waiting fails. A successful wait reaps the child, so the pid must not be used
// afterwards.
int ChildProcess::waitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Works once per child, since the pipe is closed at the end. After a timeout, the output read so
// far is still returned.
ProcessResult ChildProcess::collectOutput(std::optional<double> timeoutMs) {
    if (!output) throw std::logic_error("collectOutput needs the child's standard output on a pipe");
    using Clock = std::chrono::steady_clock;
    using Millis = std::chrono::duration<double, std::milli>;
    // Beyond about thirty years the deadline would overflow the clock; such a wait, and NaN,
    // is no deadline at all.
    const bool bounded = timeoutMs && *timeoutMs < 1e12;
    // A zero or negative timeout expires at the first check, before anything is read.
    const Millis allowed(bounded ? std::max(*timeoutMs, 0.0) : 0.0);
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(allowed);

    ProcessResult outcome;
    char buffer[16 * 1024];
    for (bool ended = false; !ended;) {
        int wait = -1;
        if (bounded) {
            const double left = Millis(deadline - Clock::now()).count();
            if (left <= 0) {
                outcome.timedOut = true;
                break;
            }
            // Rounded up so that 0.4 ms left waits 1 ms instead of spinning on zero waits. A wait
            // cut to INT_MAX merely returns early, and the loop computes the remaining time again.
            wait = static_cast<int>(std::min(std::ceil(left), static_cast<double>(INT_MAX)));
        }
        pollfd p{output.get(), POLLIN, 0};
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (ready == 0) continue;
        // A closed pipe also wakes poll; the read then returns zero bytes and sets ended.
        outcome.output += readSome(output.get(), buffer, sizeof buffer, ended);
    }
    output.reset();
    // Killing comes before waiting: until it is reaped, the child keeps its pid, so the signal
    // cannot hit an unrelated process, and the wait does not depend on the child finishing by
    // itself.
    if (outcome.timedOut) ::kill(pid, SIGKILL);
    outcome.exitCode = waitForExit(pid);
    return outcome;
}

}  // namespace platform::sys

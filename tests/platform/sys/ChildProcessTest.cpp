/*
 * Starts small system tools as child processes and checks their streams, signals, working
 * directory, deadline and start errors. A test picks a mode for each stream, spawns the child,
 * feeds and closes its input, reads its output to the end and then collects the exit status. That
 * order matters: a child such as cat ends only when its input closes, and a pipe reports its end
 * only when the last writing descriptor is closed. The launcher built for simple runs is checked
 * at the end.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/sys/ChildProcess.hpp"
#include "platform/sys/ProcessLauncher.hpp"
#include "support/TempDir.hpp"

using namespace platform::sys;

namespace {

// Reads until the other end is closed, starting again when a signal interrupts the read, then
// closes the descriptor. It blocks for as long as some process still holds the writing end.
std::string readAll(FileDescriptor& fd) {
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            // Reached at end of file and also on a real read error, so a failure shows up as
            // missing text in the caller's comparison.
            break;
        }
    }
    fd.reset();
    return out;
}

// Expects a single write to take the whole text, which suits the few bytes used here. Closing
// afterwards is what gives the child its end of file.
void writeAll(FileDescriptor& fd, const std::string& text) {
    ASSERT_EQ(::write(fd.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
    fd.reset();
}

SpawnOptions streams(StreamMode input, StreamMode output, StreamMode error) {
    SpawnOptions options;
    options.input = input;
    options.output = output;
    options.error = error;
    return options;
}

// This process's standard error on a pipe for as long as the object lives, to see what a child
// that inherits it writes there.
class CapturedStandardError {
public:
    // Keeps a duplicate of the original standard error, then puts the pipe in its place. The spare
    // writing end is closed so that descriptor 2 is the only one left in this process.
    CapturedStandardError() {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        reader_.reset(fds[0]);
        saved_.reset(::dup(STDERR_FILENO));
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[1]);
    }
    ~CapturedStandardError() { restore(); }
    // Standard error must be restored before reading: descriptor 2 is itself a writing end of the
    // pipe, and while it is open readAll would never see the end.
    std::string take() {
        restore();
        return readAll(reader_);
    }

private:
    // Does nothing the second time, because saved_ is empty by then; this lets the destructor run
    // after take().
    void restore() {
        if (saved_) ::dup2(saved_.get(), STDERR_FILENO);
        saved_.reset();
    }
    FileDescriptor reader_, saved_;
};

TEST(ChildProcess, EachStreamGoesToAPipeDevNullOrTheParent) {
    using M = StreamMode;
    struct Case {
        const char* name;
        SpawnOptions options;
        std::string script;
        std::string input;  // written to the child's input pipe, if it has one
        std::string output, error;  // read from the child's pipes, if it has them
        std::string inherited;  // what reached this process's own standard error
    } cases[] = {
        {"input on a pipe reaches the child", streams(M::Pipe, M::Pipe, M::Null), "cat", "line\n", "line\n", "", ""},
        {"input from /dev/null ends at once", streams(M::Null, M::Pipe, M::Null), "cat; echo done", "", "done\n", "", ""},
        {"output and error on pipes of their own", streams(M::Null, M::Pipe, M::Pipe), "echo out; echo err >&2", "",
         "out\n", "err\n", ""},
        {"error to /dev/null", streams(M::Null, M::Pipe, M::Null), "echo out; echo err >&2", "", "out\n", "", ""},
        {"output to /dev/null", streams(M::Null, M::Null, M::Pipe), "exec 3>&1; readlink /proc/self/fd/3 >&2; echo lost", "", "",
         "/dev/null\n", ""},
        {"error inherited from the parent", streams(M::Null, M::Pipe, M::Inherit), "echo out; echo err >&2", "",
         "out\n", "", "err\n"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set up before the spawn, since an inheriting child receives whatever descriptor 2 is at
        // that moment.
        CapturedStandardError captured;
        auto child = ChildProcess::spawn({"/bin/sh", "-c", c.script}, c.options);
        EXPECT_GT(child.pid, 0);
        EXPECT_EQ(bool(child.input), c.options.input == M::Pipe);
        EXPECT_EQ(bool(child.output), c.options.output == M::Pipe);
        EXPECT_EQ(bool(child.error), c.options.error == M::Pipe);
        // Must come before the reads below: cat writes its last output and ends only after its
        // input has closed.
        if (child.input) writeAll(child.input, c.input);
        // The two pipes are read one after the other, so a script must write less to its error
        // stream than a pipe can hold, or it would block while its output is still being read.
        if (child.output) {
            EXPECT_EQ(readAll(child.output), c.output);
        }
        if (child.error) {
            EXPECT_EQ(readAll(child.error), c.error);
        }
        EXPECT_EQ(ChildProcess::waitForExit(child.pid), 0);
        EXPECT_EQ(captured.take(), c.inherited);
    }
}

TEST(ChildProcess, NoOtherChildInheritsTheParentsEndsOfThePipes) {
    // This cat stays alive with all three pipes open while the second child lists its own
    // descriptors.
    auto first = ChildProcess::spawn({"cat"}, streams(StreamMode::Pipe, StreamMode::Pipe, StreamMode::Pipe));
    auto second = ChildProcess::spawn({"ls", "/proc/self/fd"}, SpawnOptions{});
    const std::string open = second.collectOutput().output;
    // With a line break on both sides only a whole line matches, so descriptor 5 is not found
    // inside 15.
    std::string listed = "\n" + open;
    for (int fd : {first.input.get(), first.output.get(), first.error.get()})
        EXPECT_EQ(listed.find("\n" + std::to_string(fd) + "\n"), std::string::npos) << fd << " is open in:\n" << open;
    // Closing the input lets cat finish, so collectOutput can return.
    first.input.reset();
    EXPECT_EQ(first.collectOutput().exitCode, 0);
}

// What this process has set up for its own signals must not reach the child.
TEST(ChildProcess, ChildStartsWithDefaultSignalsAndAnEmptyMaskAndReportsItsSignal) {
    // Blocked and ignored signals both normally survive the start of a new program, so this test
    // sets up one blocked and two ignored signals that would show in the child if nothing reset
    // them.
    sigset_t blocked, before;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &before), 0);
    struct sigaction ignore {}, oldTerm {}, oldUsr2 {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGTERM, &ignore, &oldTerm);
    ::sigaction(SIGUSR2, &ignore, &oldUsr2);

    auto status = ChildProcess::spawn({"grep", "-E", "^Sig(Blk|Ign):", "/proc/self/status"}, SpawnOptions{}).collectOutput();
    // The shell sends itself SIGTERM; had it inherited the ignored setting, it would exit with 0
    // instead.
    auto signalled = ChildProcess::spawn({"/bin/sh", "-c", "kill -TERM $$"}, SpawnOptions{}).collectOutput();

    ::sigaction(SIGTERM, &oldTerm, nullptr);
    ::sigaction(SIGUSR2, &oldUsr2, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);

    EXPECT_EQ(status.exitCode, 0);
    // All bits start set, so a mask that was never read cannot look like an empty one.
    unsigned long long blockedMask = ~0ull, ignoredMask = ~0ull;
    // A blank in the format matches any run of white space, including the tab and the line break
    // in the status text.
    ASSERT_EQ(std::sscanf(status.output.c_str(), "SigBlk: %llx SigIgn: %llx", &blockedMask, &ignoredMask), 2) << status.output;
    EXPECT_EQ(blockedMask, 0u);
    // Bit n-1 stands for signal n. The C library's spawn leaves its own two internal real-time
    // signals (32, 33) ignored whatever the attributes say; every other signal is at its default.
    EXPECT_EQ(ignoredMask & ~0x180000000ull, 0u) << status.output;
    // An end by signal is reported as 128 plus its number, here 128 + 15 = 143.
    EXPECT_EQ(signalled.exitCode, 128 + SIGTERM);
    EXPECT_FALSE(signalled.timedOut);
}

TEST(ChildProcess, WorkingDirectoryAppliesToTheChildOnly) {
    korvel::testing::TempDir dir;
    const auto before = std::filesystem::current_path();
    SpawnOptions options;
    options.workingDirectory = dir.path().string();
    auto result = ChildProcess::spawn({"pwd", "-P"}, options).collectOutput();
    EXPECT_EQ(result.exitCode, 0);
    // pwd -P prints the path with symbolic links resolved, so the expected path has to be resolved
    // as well.
    EXPECT_EQ(result.output, std::filesystem::canonical(dir.path()).string() + "\n");
    EXPECT_EQ(std::filesystem::current_path(), before);

    options.workingDirectory = (dir / "missing").string();
    try {
        ChildProcess::spawn({"pwd"}, options);
        ADD_FAILURE() << "a missing working directory must fail the start";
    } catch (const ProcessError& e) {
        // The missing folder is reported to the caller by spawn itself, not as an exit code of the
        // child.
        EXPECT_EQ(e.errorNumber(), ENOENT);
    }
}

TEST(ChildProcess, ChildStillRunningAtTheDeadlineIsKilledAndKeepsItsOutput) {
    // exec turns the shell into sleep, so the kill at the deadline hits the process that holds the
    // output pipe. A separate sleep would survive its shell and keep the pipe open.
    auto late = ChildProcess::spawn({"/bin/sh", "-c", "echo first; exec sleep 30"}, SpawnOptions{}).collectOutput(100);
    EXPECT_TRUE(late.timedOut);
    // SIGKILL is 9, which makes 137. The line written before the deadline must still be returned.
    EXPECT_EQ(late.exitCode, 128 + SIGKILL);
    EXPECT_EQ(late.output, "first\n");

    // The minute is only an upper limit: the call returns when the child ends, with its own exit
    // code.
    auto inTime = ChildProcess::spawn({"/bin/sh", "-c", "echo done; exit 4"}, SpawnOptions{}).collectOutput(60'000);
    EXPECT_FALSE(inTime.timedOut);
    EXPECT_EQ(inTime.exitCode, 4);
    EXPECT_EQ(inTime.output, "done\n");
}

TEST(ChildProcess, ProgramsThatCannotStartThrowWithTheirNameAndReason) {
    struct Case {
        const char* name;
        ChildProcess::Arguments argv;
        int errorNumber;
        std::string message;
    } cases[] = {
        {"missing program", {"/nonexistent/korvel-no-such-program"}, ENOENT,
         std::string("Cannot start /nonexistent/korvel-no-such-program: ") + std::strerror(ENOENT)},
        {"not in PATH", {"korvel-no-such-program-anywhere"}, ENOENT,
         std::string("Cannot start korvel-no-such-program-anywhere: ") + std::strerror(ENOENT)},
        {"a folder", {"/"}, EACCES, std::string("Cannot start /: ") + std::strerror(EACCES)},
        {"no program", {}, ENOENT, "No program given to start"},
        {"empty program name", {""}, ENOENT, "No program given to start"},
        {"NUL inside an argument", {"echo", std::string("a\0b", 3)}, EINVAL, "Argument holds a NUL character"},
    };
    // The message names the program when the system refuses to start it, but not when the argument
    // list itself is unusable; the error number is checked in both situations.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ChildProcess::spawn(c.argv, SpawnOptions{});
            ADD_FAILURE() << "started";
        } catch (const ProcessError& e) {
            EXPECT_EQ(e.errorNumber(), c.errorNumber);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(PosixProcessLauncherOptions, WorkingDirectoryDiscardedErrorsAndTimeOut) {
    korvel::testing::TempDir dir;
    RunOptions options;
    options.workingDirectory = dir.path().string();
    options.discardErrors = true;
    // Replaces standard error for the run, so an empty capture shows that the child's error text
    // was discarded and not passed on to this process.
    CapturedStandardError captured;
    auto result = PosixProcessLauncher::runAndWait({"/bin/sh", "-c", "pwd -P; echo err >&2"}, options);
    EXPECT_EQ(captured.take(), "");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, std::filesystem::canonical(dir.path()).string() + "\n");

    // The folder and the discarded errors stay set; only the deadline is added for the second run.
    options.timeoutMs = 100;
    result = PosixProcessLauncher::runAndWait({"sleep", "30"}, options);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.exitCode, 128 + SIGKILL);
}

}  // namespace

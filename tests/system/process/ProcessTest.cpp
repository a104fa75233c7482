/*
 * Runs real commands, inline and threaded, and checks the exit code, the buffered output and the
 * list of running processes. The expected order is start(), then waitFinished(), then reading the
 * results; before the start there is neither a pid nor an exit code. Further tests cover the parts
 * around it: default settings, killing by pid, the text buffer and the message format.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "support/TempDir.hpp"
#include "system/process/BufferedProcess.hpp"
#include "system/process/Message.hpp"
#include "system/process/ProcessManager.hpp"
#include "system/process/ProcessTools.hpp"
#include "system/process/StringBuffer.hpp"

using namespace korvel::system::process;

namespace {
// Compares the core object and not the pid, so a process that has not started or has ended is not
// confused with another.
bool listed(const BufferedProcess& p) {
    for (auto& c : ProcessManager::runningProcesses())
        if (c == p.core()) return true;
    return false;
}
}  // namespace

TEST(Process, ExitCodesSignalsAndAMissingCommand) {
    // A child ended by a signal reports 128 plus the signal number, as shells do. A command that
    // cannot be found gives 1 and a message on the error stream instead of an exception.
    struct Case {
        const char* name;
        std::string cmd;
        std::vector<std::string> args;
        int exitCode;
        std::string out, err;
    } cases[] = {
        {"silent, status 3", "sh", {"-c", "exit 3"}, 3, "", ""},
        {"both streams", "sh", {"-c", "printf out; printf err >&2"}, 0, "out", "err"},
        {"killed by a signal", "sh", {"-c", "kill -TERM $$"}, 128 + SIGTERM, "", ""},
        {"missing command", "no-such-command-korvel", {}, 1, "", "Command not found : no-such-command-korvel\n"},
    };
    for (bool inlineRun : {true, false}) {
        for (const auto& c : cases) {
            BufferedProcess p(c.cmd, c.args);
            EXPECT_EQ(p.exitCode(), -1);
            EXPECT_EQ(p.pid(), 0);
            p.start(inlineRun);
            ASSERT_TRUE(p.waitFinished(20)) << c.name;
            EXPECT_EQ(p.exitCode(), c.exitCode) << c.name << (inlineRun ? " inline" : " threaded");
            EXPECT_EQ(p.stdoutBuffer().getAll(), c.out) << c.name;
            EXPECT_EQ(p.stderrBuffer().getAll(), c.err) << c.name;
            EXPECT_FALSE(p.running()) << c.name;
            EXPECT_FALSE(listed(p)) << c.name;
            p.start(inlineRun);  // a finished runner is not started again
            EXPECT_EQ(p.exitCode(), c.exitCode);
        }
    }
}

TEST(Process, LargeOutputArrivesWholeAndInOrder) {
    // Each number makes a line of 10 bytes, so a stream carries 100000 bytes, more than the
    // default input buffer of 32768 and the usual 64 KiB of a Linux pipe.
    const std::string script = "i=0; while [ $i -lt 10000 ]; do printf '%09d\\n' $i; i=$((i+1)); done";
    std::string expected;
    for (int i = 0; i < 10000; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "%09d\n", i);
        expected += line;
    }
    for (bool inlineRun : {true, false}) {
        // The child fills the output stream first and then the error stream. A runner that read
        // one to its end before the other would hang, as the child blocks on the full error pipe
        // while its output is still open.
        BufferedProcess p("sh", std::vector<std::string>{"-c", script + "; " + script + " >&2"});
        p.start(inlineRun);
        ASSERT_TRUE(p.waitFinished(60));
        EXPECT_EQ(p.stdoutBuffer().getAll(), expected);
        EXPECT_EQ(p.stderrBuffer().getAll(), expected);
    }
}

TEST(Process, WorkingDirectoryStopAndKill) {
    korvel::testing::TempDir dir;
    BufferedProcess pwd("pwd", std::nullopt, dir.path().string());
    pwd.start(true);
    EXPECT_EQ(pwd.stdoutBuffer().getAll(), dir.path().string() + "\n");

    BufferedProcess reader("cat");  // waits on its input until the runner closes it
    reader.stop();
    reader.kill();  // before start: nothing
    reader.start();
    EXPECT_GT(reader.pid(), 0);
    EXPECT_TRUE(listed(reader));
    // A plain stop() closes the input, so cat sees the end of it and exits by itself. Code 0 shows
    // that no signal was used.
    reader.stop();
    ASSERT_TRUE(reader.waitFinished(20));
    EXPECT_EQ(reader.exitCode(), 0);

    BufferedProcess sleeper("sleep", std::vector<std::string>{"60"});
    sleeper.start();
    ProcessManager::killByPid(sleeper.pid());
    ASSERT_TRUE(sleeper.waitFinished(20));
    EXPECT_EQ(sleeper.exitCode(), 128 + SIGKILL);

    BufferedProcess term("sleep", std::vector<std::string>{"60"}, std::nullopt,
                         PerformanceSettings{.disableWaitForExitThread = true});
    term.start();
    // sleep does not read its input, so closing it would not end the child; stop(true) sends
    // SIGTERM. The exit code must come through with the exit thread disabled as well.
    term.stop(true);
    ASSERT_TRUE(term.waitFinished(20));
    EXPECT_EQ(term.exitCode(), 128 + SIGTERM);
}

TEST(Process, SettingsAreCompletedFromTheDefaults) {
    // One field is given and kept; the others are filled in. Five events per second is the 200 ms
    // tick of the callback classes.
    BufferedProcess p("true", std::nullopt, std::nullopt, PerformanceSettings{.inputReadRepeatDelay = 0.5});
    const auto& s = p.performanceSettings();
    EXPECT_EQ(s.inputReadRepeatDelay, 0.5);
    EXPECT_EQ(s.eventsPerSecond, 5);
    EXPECT_EQ(s.disableWaitForExitThread, false);
    EXPECT_EQ(s.inputBufferSize, 32768);
    EXPECT_EQ(s.messageReceiverRepeatDelay, 0.0);
    EXPECT_EQ(s.waitForExitDelay, 0.0);
}

TEST(ProcessTools, RefusesGroupIdsAndBuildsTheLogText) {
    // To the system call, 0 means the caller's whole process group and -1 every process it may
    // signal, so passing them on would hit the test run itself.
    EXPECT_FALSE(ProcessTools::kill(0));
    EXPECT_FALSE(ProcessTools::kill(-1));
    EXPECT_EQ(ProcessTools::commandLine(812), "kill -s 9 812");
    EXPECT_EQ(ProcessTools::commandLine(812, 15), "kill -s 15 812");
    ProcessManager::killByPid(0);  // nothing listed with it: nothing happens
}

TEST(StringBuffer, TakesRangesByCodePoint) {
    StringBuffer b("abcabc");
    // get() removes what it returns: one "abc" is taken and the other stays. A start past the end
    // returns nothing and removes nothing.
    EXPECT_EQ(b.get(0, 3), "abc");
    EXPECT_EQ(b.length(), 3);
    EXPECT_EQ(b.get(10, 2), "");
    EXPECT_EQ(b.getAll(), "abc");
    EXPECT_EQ(b.length(), 0);
    StringBuffer u("añé€x");
    EXPECT_EQ(u.length(), 5);
    // Positions count code points, not bytes. A negative start counts from the end, so -2 takes
    // "€x" and leaves "añé"; taking one at position 1 then leaves "aé".
    EXPECT_EQ(u.get(-2), "€x");
    EXPECT_EQ(u.get(1, 1), "ñ");
    EXPECT_EQ(u.getAll(), "aé");
}

TEST(Message, RoundTripsAndSurvivesInvalidUtf8) {
    auto m = Message::toMessageObject(Message::fromMessageObject({2, 1, std::string("hi\n"), std::nullopt}));
    EXPECT_EQ(m.sender, 2);
    EXPECT_EQ(m.command, 1);
    EXPECT_EQ(m.data.value_or(""), "hi\n");
    auto e = Message::toMessageObject(Message::fromMessageObject({0, 2, std::nullopt, 7}));
    EXPECT_EQ(e.value.value_or(-1), 7);
    // The bytes 0xff and 0xfe occur in no valid UTF-8 text. Output of a child may hold such bytes,
    // so packing them must not throw.
    EXPECT_NO_THROW(Message::fromMessageObject({1, 1, std::string("\xff\xfe"), std::nullopt}));
}

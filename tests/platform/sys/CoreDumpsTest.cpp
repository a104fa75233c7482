// Core dumps off: checked in a child, since the switch cannot be undone in the process that makes
// it, and what it closes is seen from outside that process.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/sys/ChildProcess.hpp"
#include "platform/sys/CoreDumps.hpp"

namespace {

using namespace platform::sys;

constexpr const char* CHILD_VARIABLE = "KORVEL_CORE_DUMPS_CHILD";
constexpr const char* PREFIX = "core-dumps ";

bool opens(const char* path) {
    std::ifstream in(path);
    std::string line;
    return static_cast<bool>(std::getline(in, line));
}

bool lists(const char* path) {
    DIR* folder = ::opendir(path);
    if (!folder) return false;
    ::closedir(folder);
    return true;
}

// Run in a child by the test below: switches core dumps off, says what it sees of itself, then
// waits until the parent has looked at it from outside and closes its input.
TEST(CoreDumpsChild, SwitchesOffAndReports) {
    if (!std::getenv(CHILD_VARIABLE)) GTEST_SKIP() << "runs only as the child of the core dump test";
    const auto failed = disableCoreDumps();
    rlimit limit{};
    ::getrlimit(RLIMIT_CORE, &limit);
    char exe[4096];
    std::printf("%sswitch %s\n", PREFIX, failed ? failed->c_str() : "ok");
    std::printf("%slimit %llu/%llu\n", PREFIX, static_cast<unsigned long long>(limit.rlim_cur),
                static_cast<unsigned long long>(limit.rlim_max));
    std::printf("%sdumpable %d\n", PREFIX, ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0));
    std::printf("%sexe %s\n", PREFIX, ::readlink("/proc/self/exe", exe, sizeof exe) > 0 ? "read" : "refused");
    std::printf("%sfd %s\n", PREFIX, lists("/proc/self/fd") ? "listed" : "refused");
    std::printf("%sstatus %s\n", PREFIX, opens("/proc/self/status") ? "read" : "refused");
    std::printf("%sready\n", PREFIX);
    std::fflush(stdout);
    char byte;
    while (::read(0, &byte, 1) > 0 || errno == EINTR) {
    }
}

// The report lines, by their first word.
std::map<std::string, std::string> reportOf(const std::string& output) {
    std::map<std::string, std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(PREFIX, 0) != 0) continue;
        line.erase(0, std::string(PREFIX).size());
        const auto blank = line.find(' ');
        lines[line.substr(0, blank)] = blank == std::string::npos ? "" : line.substr(blank + 1);
    }
    return lines;
}

TEST(CoreDumps, SwitchedOffTheProcessKeepsWhatItReadsOfItselfAndOthersStillSeeItsSignals) {
    ::setenv(CHILD_VARIABLE, "1", 1);
    auto child = ChildProcess::spawn({"/proc/self/exe", "--gtest_filter=CoreDumpsChild.SwitchesOffAndReports"},
                                     {.input = StreamMode::Pipe,
                                      .output = StreamMode::Pipe,
                                      .error = StreamMode::Inherit,
                                      .workingDirectory = std::nullopt});
    ::unsetenv(CHILD_VARIABLE);

    // Until the child has switched and reported; it then waits for its input to close.
    std::string output;
    char buffer[4096];
    while (output.find(std::string(PREFIX) + "ready") == std::string::npos) {
        const ssize_t n = ::read(child.output.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    // As the window tests do before they signal the program: its status, with the signal masks.
    std::ifstream status("/proc/" + std::to_string(child.pid) + "/status");
    std::string statusText((std::istreambuf_iterator<char>(status)), {});
    child.input.reset();
    output += child.collectOutput(30000).output;

    const auto report = reportOf(output);
    struct Row {
        const char* story;
        const char* line;
        const char* expected;
    };
    const Row rows[] = {
        {"both steps held", "switch", "ok"},
        {"no core file of any size, and the limit cannot be raised again", "limit", "0/0"},
        {"not dumpable: no dump through a pipe handler, no debugger from outside", "dumpable", "0"},
        {"the program's folder is still found", "exe", "read"},
        {"its descriptors can still be counted", "fd", "listed"},
        {"its own status is still read", "status", "read"},
    };
    for (const auto& row : rows) {
        const auto found = report.find(row.line);
        ASSERT_NE(found, report.end()) << row.story << "\n" << output;
        EXPECT_EQ(found->second, row.expected) << row.story;
    }
    EXPECT_NE(statusText.find("SigCgt:"), std::string::npos)
        << "another process still reads its status (the window tests wait for the probe's handler there)";
}

}  // namespace

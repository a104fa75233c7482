/*
 * Checks what is read from and changed in the Linux system around the process: the platform name,
 * the limit on open files and the size of the descriptor table. The plan for a new limit is
 * computed from plain numbers and tested without touching the system, while the tests after it
 * change the real limits of the test process. Their results depend on its rights and its current
 * limits, so they compare with values read beforehand.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>

#include "support/TempDir.hpp"
#include "system/process/Process.hpp"
#include "system/process/SysTools.hpp"

using namespace korvel::system::process;

TEST(SysTools, OnLinuxOnlyIsLinuxHolds) {
    EXPECT_EQ(SysTools::systemName(), "Linux");
    EXPECT_TRUE(SysTools::isLinux());
    EXPECT_FALSE(SysTools::isMac());
    EXPECT_FALSE(SysTools::isWindows());
    EXPECT_FALSE(SysTools::isBSD());
    // The answer depends on the machine the tests run on, so all that is checked is that two calls
    // agree.
    EXPECT_EQ(SysTools::isRaspberryPi(), SysTools::isRaspberryPi());
}

// The word may stand anywhere in the text, but its case counts. An empty or missing file gives
// false, not an error.
TEST(SysTools, ModelFileTest) {
    korvel::testing::TempDir dir;
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {{"Raspberry Pi 4 Model B", true},
                 {"Some board, a Raspberry inside", true},
                 {"raspberry pi", false},
                 {"", false}};
    for (const auto& c : cases) {
        const auto path = (dir.path() / "model").string();
        // The temporary stream is closed at the end of the statement, so the text is on file
        // before it is read; opening it again replaces the text of the previous case.
        std::ofstream(path) << c.text;
        EXPECT_EQ(SysTools::modelFileNamesRaspberry(path), c.expected) << c.text;
    }
    EXPECT_FALSE(SysTools::modelFileNamesRaspberry((dir.path() / "missing").string()));
}

TEST(ProcessLimits, PlanNeverLowersAHigherHardLimit) {
    // Handed to the plan as its value for "no limit". It is also the largest 64-bit number, so it
    // compares as above the 65535 asked for.
    const std::uint64_t inf = ~0ull;
    struct Case {
        std::uint64_t soft, hard, n;
        bool raise;
        std::uint64_t wantSoft, wantHard;
    } cases[] = {
        {1024, 1048576, 65535, true, 65535, 1048576},  // hard above: kept
        {1024, inf, 65535, true, 65535, inf},
        {1024, 4096, 65535, true, 65535, 65535},  // try to raise the hard limit
        {1024, 4096, 65535, false, 4096, 4096},   // refused: soft up to hard
    };
    for (const auto& c : cases) {
        auto p = Process::planFileLimit(c.soft, c.hard, c.n, c.raise, inf);
        EXPECT_EQ(p.soft, c.wantSoft);
        EXPECT_EQ(p.hard, c.wantHard);
    }
}

TEST(ProcessLimits, RaisesTheOpenFileLimit) {
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    // Going above the hard limit needs privileges, so both results are accepted: the full 65535,
    // or a soft limit brought up to the hard one.
    const bool ok = Process::setFileResourceLimit(65535);
    rlimit after{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &after), 0);
    EXPECT_GE(after.rlim_max, before.rlim_max) << "never lowered";
    if (ok) EXPECT_EQ(Process::getFileResourceLimit(), 65535);
    else EXPECT_EQ(after.rlim_cur, after.rlim_max);
    EXPECT_FALSE(Process::setFileResourceLimit(-5));
    EXPECT_EQ(Process::isUserRoot(), geteuid() == 0);
}

TEST(ProcessLimits, RaisingTheOpenFileLimitNeverLowersIt) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // The soft limit is cast to 32 bits and reduced by 32 below, so it must be finite and large
    // enough to stay positive.
    ASSERT_NE(saved.rlim_cur, RLIM_INFINITY);
    ASSERT_GT(saved.rlim_cur, 64u);
    // The destructor puts the limits back even when an ASSERT leaves the test early, so later
    // tests in the same process see the old values.
    struct Restore {
        rlimit limit;
        ~Restore() { setrlimit(RLIMIT_NOFILE, &limit); }
    } restore{saved};
    const auto soft = static_cast<std::int32_t>(saved.rlim_cur);
    struct Row {
        const char* story;
        std::int32_t asked;
        std::int32_t softAfter;
    };
    const std::vector<Row> rows{
        {"below the soft limit: kept", soft - 32, soft},
        {"at the soft limit: kept", soft, soft},
    };
    for (const auto& row : rows) {
        EXPECT_TRUE(Process::raiseFileResourceLimit(row.asked)) << row.story;
        EXPECT_EQ(Process::getFileResourceLimit(), row.softAfter) << row.story;
    }
    rlimit lowered = saved;
    // Just the soft limit is lowered. With the hard limit untouched, raising it again needs no
    // privileges.
    lowered.rlim_cur = saved.rlim_cur - 32;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    EXPECT_TRUE(Process::raiseFileResourceLimit(soft)) << "a lower soft limit is raised";
    EXPECT_EQ(Process::getFileResourceLimit(), soft);
    EXPECT_FALSE(Process::raiseFileResourceLimit(-5));
}

namespace {
// FDSize is the number of descriptor slots the kernel has allocated, not the number open. The
// prefix takes 7 characters, and stol skips the white space after it; -1 means that no such line
// was found.
long descriptorTableSize() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("FDSize:", 0) == 0) return std::stol(line.substr(7));
    return -1;
}
}  // namespace

// The descriptor table grown once for the sockets to come: it holds the count asked for (never
// more than the soft limit), and no descriptor is left open by the growing.
TEST(ProcessLimits, GrowsTheDescriptorTableAndLeavesNothingOpen) {
    const int open = Process::openDescriptorCount();
    ASSERT_GT(open, 2) << "standard input, output and error at least";
    const long before = descriptorTableSize();
    ASSERT_GT(before, 0);
    const int limit = Process::getFileResourceLimit();
    // Four times the present size forces the table to grow, unless the soft limit is lower and
    // caps the request. The kernel may allocate more slots than asked for, hence the check for at
    // least this many.
    const int wanted = static_cast<int>(std::min<long>(before * 4, limit));
    Process::growDescriptorTable(wanted);
    EXPECT_GE(descriptorTableSize(), wanted) << "the table holds the count asked for";
    EXPECT_EQ(Process::openDescriptorCount(), open);
    Process::growDescriptorTable(limit + 1000);
    EXPECT_EQ(Process::openDescriptorCount(), open) << "past the limit: nothing happens, nothing leaks";
}

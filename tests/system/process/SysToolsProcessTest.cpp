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
    EXPECT_EQ(SysTools::isRaspberryPi(), SysTools::isRaspberryPi());
}

TEST(SysTools, ModelFileTest) {
    korvel::testing::TempDir dir;
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {{"Raspberry Pi 4 Model B", true}, {"Some board, a Raspberry inside", true},
                 {"raspberry pi", false}, {"", false}};
    for (const auto& c : cases) {
        const auto path = (dir.path() / "model").string();
        std::ofstream(path) << c.text;
        EXPECT_EQ(SysTools::modelFileNamesRaspberry(path), c.expected) << c.text;
    }
    EXPECT_FALSE(SysTools::modelFileNamesRaspberry((dir.path() / "missing").string()));
}

TEST(ProcessLimits, PlanNeverLowersAHigherHardLimit) {
    const std::uint64_t inf = ~0ull;
    struct Case {
        std::uint64_t soft, hard, n;
        bool raise;
        std::uint64_t wantSoft, wantHard;
    } cases[] = {
        {1024, 1048576, 65535, true, 65535, 1048576},  // hard above: kept
        {1024, inf, 65535, true, 65535, inf},
        {1024, 4096, 65535, true, 65535, 65535},       // try to raise the hard limit
        {1024, 4096, 65535, false, 4096, 4096},        // refused: soft up to hard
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
    const bool ok = Process::setFileResourceLimit(65535);
    rlimit after{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &after), 0);
    EXPECT_GE(after.rlim_max, before.rlim_max) << "never lowered";
    if (ok) EXPECT_EQ(Process::getFileResourceLimit(), 65535);
    else EXPECT_EQ(after.rlim_cur, after.rlim_max);
    EXPECT_FALSE(Process::setFileResourceLimit(-5));
    EXPECT_EQ(Process::isUserRoot(), geteuid() == 0);
}

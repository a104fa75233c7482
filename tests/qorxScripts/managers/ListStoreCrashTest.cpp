// A process killed (SIGKILL) in the middle of writing the list store's small files leaves each
// file whole: the previous content or the new one, never a part.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/fs/File.hpp"
#include "platform/sys/ChildProcess.hpp"
#include "qorxScripts/managers/ZELQPreferencesFile.hpp"
#include "qorxScripts/managers/ZELQSavedLoginFile.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/utils/FileUtil.hpp"
#include "support/TempDir.hpp"
#include "support/net/TestPki.hpp"

namespace {

namespace fs = std::filesystem;
using qorxScripts::managers::ZELQPreferencesFile;
using qorxScripts::managers::ZELQSavedLoginFile;

constexpr const char* WRITER_FOLDER = "KORVEL_CRASH_WRITER_FOLDER";

// Two versions of each file, the second much longer, so that a torn write would show.
std::string preferences(int version) {
    qorxScripts::valueObjects::ConstantsKorvelVO::initialise();
    shared::qorxScripts::valueObjects::UpdaterPreferencesVO p;
    p.pingFrequency = qorxScripts::valueObjects::ConstantsKorvelVO::pingFrequencyCollection().front();
    p.autoLoadedFileListTitle = version == 0 ? "short" : std::string(200000, 'L');
    return ZELQPreferencesFile::write(p);
}
std::string savedLogin(int version) {
    return ZELQSavedLoginFile::write(version == 0 ? "a@example.com" : std::string(150000, 'u') + "@example.com",
                                     platform::runtime::Secret("pw"));
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Run in a child by the test below: writes both files in turn, for ever, until it is killed.
TEST(ListStoreCrashWriter, WritesInALoopUntilKilled) {
    const char* folder = std::getenv(WRITER_FOLDER);
    if (!folder) GTEST_SKIP() << "runs only as the child of the crash test";
    const std::string texts[2][2] = {{preferences(0), preferences(1)}, {savedLogin(0), savedLogin(1)}};
    platform::fs::File prefs(std::string(folder) + "/preferences.zelu");
    platform::fs::File login(std::string(folder) + "/userData.zelu");
    for (unsigned long i = 0;; ++i) {
        shared::qorxScripts::utils::FileUtil::writeToFile(prefs, texts[0][i % 2]);
        shared::qorxScripts::utils::FileUtil::writeToFile(login, texts[1][(i / 2) % 2]);
    }
}

TEST(ListStoreCrash, AKilledWriterLeavesEveryFileWhole) {
    korvel::testing::TempDir folder;
    const std::string allowed[2][2] = {{preferences(0), preferences(1)}, {savedLogin(0), savedLogin(1)}};
    for (int round = 0; round < 12; ++round) {
        platform::sys::ChildProcess child;
        {
            korvel::testing::ScopedEnv env(WRITER_FOLDER, folder.path().string());
            child = platform::sys::ChildProcess::spawn(
                {"/proc/self/exe", "--gtest_filter=ListStoreCrashWriter.WritesInALoopUntilKilled"},
                {.input = platform::sys::StreamMode::Null,
                 .output = platform::sys::StreamMode::Null,
                 .error = platform::sys::StreamMode::Null,
                 .workingDirectory = std::nullopt});
        }
        // The child needs its own time to get into the loop; the kill lands at a different
        // point of a write each round.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!(fs::exists(folder / "userData.zelu")) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(1500 * (round + 1)));
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself in round " << round;
        const std::string prefs = readText(folder / "preferences.zelu");
        const std::string login = readText(folder / "userData.zelu");
        EXPECT_TRUE(prefs == allowed[0][0] || prefs == allowed[0][1])
            << "round " << round << ": preferences of " << prefs.size() << " bytes";
        EXPECT_TRUE(login == allowed[1][0] || login == allowed[1][1])
            << "round " << round << ": saved login of " << login.size() << " bytes";
    }
}

}  // namespace

// The whole program as a process, headless: one instance per user, the clean end on SIGTERM and
// what a killed run leaves for the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/InstanceLock.hpp"
#include "support/TempDir.hpp"
#include "support/window/ProgramProcess.hpp"

namespace app {
namespace {

namespace stdfs = std::filesystem;
using korvel::testing::ProgramProcess;

TEST(InstanceLockTest, OneHolderAtATimeAndFreeAgainWhenItGoes) {
    korvel::testing::TempDir folder;
    auto first = InstanceLock::acquire(folder.path().string());
    ASSERT_TRUE(first && first->held());
    EXPECT_FALSE(InstanceLock::acquire(folder.path().string())) << "a second holder is refused";
    EXPECT_EQ(stdfs::status(folder.path() / "korvel.lock").permissions() & stdfs::perms::all,
              stdfs::perms::owner_read | stdfs::perms::owner_write);
    first.reset();
    EXPECT_TRUE(InstanceLock::acquire(folder.path().string())) << "free again once the first is gone";
}

class ProgramRunTest : public ::testing::Test {
protected:
    std::string program = std::string(KORVEL_BINARY_DIR) + "/korvel";
    korvel::testing::TempDir home;
    korvel::testing::TempDir work;
    // Its own data, no display, and a service address that answers nothing, so nothing leaves
    // the machine.
    std::map<std::string, std::string> environment{{"XDG_DATA_HOME", home.path().string()},
                                                   {"HOME", home.path().string()},
                                                   {"DISPLAY", ""},
                                                   {"WAYLAND_DISPLAY", ""},
                                                   {"SDL_VIDEODRIVER", "dummy-none"},
                                                   {"KORVEL_BASE_URL", "https://127.0.0.1:9/"}};
    stdfs::path storage() const { return home.path() / "korvel"; }
    std::unique_ptr<ProgramProcess> launch(const std::string& name, const std::vector<std::string>& arguments = {}) {
        return std::make_unique<ProgramProcess>(program, arguments, environment, work.path() / (name + ".out"));
    }
    static std::string read(const stdfs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(ProgramRunTest, ASecondStartSaysSoAndLeavesTheFirstRunAlone) {
    auto first = launch("first", {"-customer=alice@example.com", "-usepass=never=logged"});
    ASSERT_TRUE(first->started());
    ASSERT_TRUE(first->waitForOutput("Start-up checks (")) << first->output();
    const auto marker = read(storage() / "start");
    const auto markerTime = stdfs::last_write_time(storage() / "start");
    const auto logSize = stdfs::file_size(storage() / "logs" / "current.txt");

    auto second = launch("second");
    EXPECT_EQ(second->waitForExit(), 0);
    EXPECT_EQ(second->output(), "Korvel is already running.\n");
    EXPECT_EQ(read(storage() / "start"), marker);
    EXPECT_EQ(stdfs::last_write_time(storage() / "start"), markerTime) << "the start marker is not touched";
    EXPECT_GE(stdfs::file_size(storage() / "logs" / "current.txt"), logSize);
    EXPECT_EQ(read(storage() / "logs" / "current.txt").find("already running"), std::string::npos)
        << "nor the first run's log";

    first->signal(SIGTERM);
    EXPECT_EQ(first->waitForExit(std::chrono::seconds(2) + std::chrono::milliseconds(500)), 0)
        << "SIGTERM ends the run cleanly, within 2 s\n"
        << first->output();
    EXPECT_FALSE(stdfs::exists(storage() / "start")) << "a clean end removes the marker";
    EXPECT_EQ(first->output().find("never=logged"), std::string::npos) << "the launch arguments are never logged";
    EXPECT_EQ(read(storage() / "logs" / "current.txt").find("never=logged"), std::string::npos);
}

// Started where there is no display at all (no driver chosen for it either): one warning says so
// before the run goes on without a window, and no library's own complaint comes before it.
TEST_F(ProgramRunTest, WithoutADisplayOneWarningSaysSoAndTheRunGoesOn) {
    environment["SDL_VIDEODRIVER"] = "";
    auto run = launch("no-display");
    ASSERT_TRUE(run->waitForOutput("Start-up checks (")) << run->output();
    const std::string output = run->output();
    const auto warning = output.find("No window: there is no display");
    ASSERT_NE(warning, std::string::npos) << output;
    EXPECT_EQ(output.rfind("[WARNING] ", warning), warning - 10) << "as a warning\n" << output;
    EXPECT_EQ(output.find("No window", warning + 1), std::string::npos) << "said once\n" << output;
    EXPECT_EQ(output.find("XDG_RUNTIME_DIR"), std::string::npos) << "no other program's error line\n" << output;
    run->signal(SIGTERM);
    EXPECT_EQ(run->waitForExit(), 0) << run->output();
}

TEST_F(ProgramRunTest, TheNextStartKnowsWhetherThePreviousRunEndedCleanly) {
    struct Row {
        const char* story;
        int signal;
        const char* nextDecision;
    };
    const std::vector<Row> rows{
        {"SIGTERM", SIGTERM, "the previous run ended cleanly"},
        {"SIGKILL", SIGKILL, "the previous run did not end cleanly"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.story);
        auto run = launch(std::string("run-") + row.story);
        ASSERT_TRUE(run->waitForOutput("Start-up checks (")) << run->output();
        run->signal(row.signal);
        ASSERT_TRUE(run->waitForExit());
        auto next = launch(std::string("next-") + row.story);
        EXPECT_TRUE(next->waitForOutput(row.nextDecision)) << next->output();
        next->signal(SIGTERM);
        EXPECT_EQ(next->waitForExit(), 0);
    }
}

}  // namespace
}  // namespace app

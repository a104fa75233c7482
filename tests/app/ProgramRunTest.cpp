// The whole program as a process, headless: one instance per user, the clean end on SIGTERM,
// what a killed run leaves for the next start and what every start does first.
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

// The lock lasts as long as the handle that acquire returns, so the test steers it by keeping one
// handle and then dropping it.
TEST(InstanceLockTest, OneHolderAtATimeAndFreeAgainWhenItGoes) {
    korvel::testing::TempDir folder;
    auto first = InstanceLock::acquire(folder.path().string());
    ASSERT_TRUE(first && first->held());
    // This second request comes from the same process, so a lock that belongs to the process as a
    // whole, such as a POSIX fcntl record lock, would be granted again and fail here.
    EXPECT_FALSE(InstanceLock::acquire(folder.path().string())) << "a second holder is refused";
    // The perms::all mask keeps the set-id and sticky bits too, so the mode must be exactly 0600;
    // 0640 or 0644 would fail.
    EXPECT_EQ(stdfs::status(folder.path() / "korvel.lock").permissions() & stdfs::perms::all,
              stdfs::perms::owner_read | stdfs::perms::owner_write);
    first.reset();
    EXPECT_TRUE(InstanceLock::acquire(folder.path().string())) << "free again once the first is gone";
}

// GoogleTest builds a new fixture for each test, so the folders are not shared between tests and a
// change to environment stays within one. The processes are locals of the test bodies, so they are
// destroyed before the folders they use.
class ProgramRunTest : public ::testing::Test {
protected:
    std::string program = std::string(KORVEL_BINARY_DIR) + "/korvel";
    // Must stay declared above environment, whose initialiser calls home.path(): members are
    // initialised in the order of their declaration.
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
    // Has to agree with XDG_DATA_HOME in environment, or the tests would look in a folder the
    // program does not use.
    stdfs::path storage() const { return home.path() / "korvel"; }
    // Passes environment as it stands at the call, so a test must change it before launching. Runs
    // within one test need different names, because the name picks the file that takes their
    // output.
    std::unique_ptr<ProgramProcess> launch(const std::string& name, const std::vector<std::string>& arguments = {}) {
        return std::make_unique<ProgramProcess>(program, arguments, environment, work.path() / (name + ".out"));
    }
    // A file that cannot be opened reads as empty text, not as an error.
    static std::string read(const stdfs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(ProgramRunTest, ASecondStartSaysSoAndLeavesTheFirstRunAlone) {
    // The last two checks of this test search for never=logged, so the argument and those searches
    // must change together.
    auto first = launch("first", {"-customer=alice@example.com", "-usepass=never=logged"});
    ASSERT_TRUE(first->started());
    // The snapshots below need the marker and the log to exist already; file_size and
    // last_write_time throw on a missing file.
    ASSERT_TRUE(first->waitForOutput("Start-up checks (")) << first->output();
    const auto marker = read(storage() / "start");
    const auto markerTime = stdfs::last_write_time(storage() / "start");
    const auto logSize = stdfs::file_size(storage() / "logs" / "current.txt");

    auto second = launch("second");
    EXPECT_EQ(second->waitForExit(), 0);
    // Compares the whole output, so even one log line printed before the message would fail.
    EXPECT_EQ(second->output(), "Korvel is already running.\n");
    EXPECT_EQ(read(storage() / "start"), marker);
    // The time is compared as well as the text, since rewriting the marker with the same bytes
    // would show only here.
    EXPECT_EQ(stdfs::last_write_time(storage() / "start"), markerTime) << "the start marker is not touched";
    // The first run is still alive and may have added lines, so the log may grow; a smaller size
    // would mean that it was started afresh.
    EXPECT_GE(stdfs::file_size(storage() / "logs" / "current.txt"), logSize);
    EXPECT_EQ(read(storage() / "logs" / "current.txt").find("already running"), std::string::npos)
        << "nor the first run's log";

    first->signal(SIGTERM);
    // The limit is 2 s plus 500 ms of slack for a busy machine, 2500 ms in all.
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
    // The fixture already leaves both display variables empty; this clears its driver name too,
    // and must come before the launch.
    environment["SDL_VIDEODRIVER"] = "";
    auto run = launch("no-display");
    ASSERT_TRUE(run->waitForOutput("Start-up checks (")) << run->output();
    // One copy serves all the searches, so the positions stay comparable while the run may still
    // be printing.
    const std::string output = run->output();
    const auto warning = output.find("No window: there is no display");
    ASSERT_NE(warning, std::string::npos) << output;
    // The tag "[WARNING] " is 10 characters long, so the nearest one before the message must start
    // exactly 10 earlier: a message at 40 needs its tag at 30. Anything between the two breaks the
    // match.
    EXPECT_EQ(output.rfind("[WARNING] ", warning), warning - 10) << "as a warning\n" << output;
    EXPECT_EQ(output.find("No window", warning + 1), std::string::npos) << "said once\n" << output;
    EXPECT_EQ(output.find("XDG_RUNTIME_DIR"), std::string::npos) << "no other program's error line\n" << output;
    run->signal(SIGTERM);
    EXPECT_EQ(run->waitForExit(), 0) << run->output();
}

// Both rows share one home folder, so what a run leaves there is what the next launch judges.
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
        // Asks only that the run has ended, because a killed process has no exit code 0 to
        // compare. It must be gone before the next launch, which would otherwise find an instance
        // still running.
        ASSERT_TRUE(run->waitForExit());
        auto next = launch(std::string("next-") + row.story);
        EXPECT_TRUE(next->waitForOutput(row.nextDecision)) << next->output();
        next->signal(SIGTERM);
        // Also clears the way for the next row, whose first launch needs the earlier instance
        // gone.
        EXPECT_EQ(next->waitForExit(), 0);
    }
}

TEST_F(ProgramRunTest, EveryStartSwitchesCoreDumpsOffAndRemovesWhatInterruptedWritesLeft) {
    const auto user = storage() / "korvelUser";
    stdfs::create_directories(user);
    stdfs::create_directories(storage() / "sharedObjects");
    std::ofstream(user / ".Main-03-15-2024.zelq.tmp-K1lled", std::ios::binary) << "<root>enciphered passwords</root>";
    std::ofstream(storage() / "sharedObjects" / ".korvelSO.json.tmp-Abc123", std::ios::binary) << "{}";
    std::ofstream(work.path() / "elsewhere.txt") << "another program's";
    // The link's name has the same shape as the two leftovers, with .tmp- and six characters at
    // the end, so it must be spared for being a link and not for its name.
    stdfs::create_symlink(work.path() / "elsewhere.txt", user / ".link.zelq.tmp-L1nked");

    auto run = launch("start");
    ASSERT_TRUE(run->waitForOutput("Start-up checks (")) << run->output();
    // Three names match but the count is 2, as the link is not included.
    EXPECT_NE(run->output().find("Removed 2 temporary file(s) that interrupted writes left"), std::string::npos)
        << run->output();
    EXPECT_FALSE(stdfs::exists(user / ".Main-03-15-2024.zelq.tmp-K1lled"));
    EXPECT_FALSE(stdfs::exists(storage() / "sharedObjects" / ".korvelSO.json.tmp-Abc123"));
    // is_symlink looks at the link itself, while the next check looks at its target; following the
    // link would have cost the target.
    EXPECT_TRUE(stdfs::is_symlink(user / ".link.zelq.tmp-L1nked")) << "a link is neither followed nor removed";
    EXPECT_TRUE(stdfs::exists(work.path() / "elsewhere.txt"));

    std::string coreLimit;
    // Linux shows a process's limits here only while it exists, so this is read before the SIGTERM
    // below.
    std::ifstream limits("/proc/" + std::to_string(run->pid()) + "/limits");
    for (std::string line; std::getline(limits, line);)
        if (line.rfind("Max core file size", 0) == 0) coreLimit = line;
    // What follows the label is the soft limit, then the hard one: "0 0 bytes" gives 0/0, while a
    // hard limit left open would give 0/unlimited and fail.
    std::istringstream fields(coreLimit.substr(std::string("Max core file size").size()));
    std::string soft, hard;
    fields >> soft >> hard;
    EXPECT_EQ(soft + "/" + hard, "0/0") << "no core file, whatever the shell allowed: " << coreLimit;

    run->signal(SIGTERM);
    EXPECT_EQ(run->waitForExit(), 0) << run->output();
}

}  // namespace
}  // namespace app

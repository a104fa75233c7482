// The program in its real window on a virtual display, started the way `make run` starts it
// (scripts/run-demo: the sim with the demo scenario, a data folder of its own): the window, a
// clean end on SIGTERM, a killed run found at the next start, and SIGINT asking first.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "app/ProgramProcess.hpp"
#include "platform/window/XvfbFixture.hpp"
#include "support/TempDir.hpp"

namespace app {
namespace {

namespace stdfs = std::filesystem;
using korvel::testing::ProgramProcess;

// What a program prints, for the few outside tools the test asks (fixed arguments only).
std::string outputOf(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    return out;
}

class WindowSmokeTest : public korvel::testing::XvfbTest {
protected:
    std::string script =
        (stdfs::path(KORVEL_FIXTURES_DIR).parent_path().parent_path() / "scripts" / "run-demo").string();
    korvel::testing::TempDir home;
    korvel::testing::TempDir work;
    int runs = 0;

    std::unique_ptr<ProgramProcess> launch(const std::string& display) {
        return std::make_unique<ProgramProcess>(
            script, std::vector<std::string>{KORVEL_BINARY_DIR},
            std::map<std::string, std::string>{{"DISPLAY", display},
                                               {"WAYLAND_DISPLAY", ""},
                                               {"SDL_VIDEODRIVER", "x11"},
                                               {"HOME", home.path().string()},
                                               {"KORVEL_DEMO_DATA", (home.path() / "demo-data").string()}},
            work.path() / ("run-" + std::to_string(++runs) + ".out"));
    }
    std::string convert = korvel::testing::findProgram("convert");
    // Whether the window shows more than one colour: the X server maps it before the program's
    // first frame is drawn into it, and a screenshot then is all black. Asked a bounded number of
    // times, not for a time.
    bool windowDrawn(const std::string& id) {
        if (import.empty() || convert.empty()) return true;
        const auto shot = work.path() / "window-probe.png";
        for (int i = 0; i < 100; ++i) {
            if (korvel::testing::runToEnd({import, "-window", id, shot.string()}) == 0 &&
                std::stol("0" + outputOf(convert + " '" + shot.string() + "' -format %k info: 2>/dev/null")) > 1)
                return true;
        }
        return false;
    }
    // The program's pid as the script prints it.
    static pid_t programPid(const ProgramProcess& run) {
        std::smatch m;
        const std::string out = run.output();
        static const std::regex pid("Korvel pid ([0-9]+)");
        return std::regex_search(out, m, pid) ? static_cast<pid_t>(std::stol(m[1])) : -1;
    }
};

TEST_F(WindowSmokeTest, TheWindowOpensEndsCleanlyAndANextStartKnowsHowTheLastEnded) {
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (package xvfb); the real-window test cannot run";
    if (xdotool.empty()) GTEST_SKIP() << "xdotool is not installed; nothing can find the window";
    korvel::testing::VirtualDisplay x(xvfb, "1280x1024x24");
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    useDisplay(x);

    // 1. The window, a screenshot, SIGTERM: a clean end with 0.
    auto first = launch(x.display());
    ASSERT_TRUE(first->waitForOutput("Start-up checks (")) << first->output();
    EXPECT_NE(first->output().find("the previous run ended cleanly"), std::string::npos);
    EXPECT_NE(first->output().find("demo@korvel.example"), std::string::npos) << "the demo sign-in is printed";
    const std::string id = outputOf(xdotool + " search --sync --name '^Korvel 3$' 2>/dev/null | head -n 1");
    ASSERT_FALSE(id.empty()) << "no window titled \"Korvel 3\"";
    const std::string geometry = outputOf(xdotool + " getwindowgeometry " + id);
    EXPECT_NE(geometry.find("1128x768"), std::string::npos) << geometry;
    EXPECT_TRUE(windowDrawn(id.substr(0, id.find('\n')))) << "the window stays blank";
    screenshot("shell-window.png");
    const pid_t pid = programPid(*first);
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(first->waitForExit(), 0) << first->output();

    // 2. The next start shows no crash notice; SIGKILL leaves the marker behind.
    auto second = launch(x.display());
    ASSERT_TRUE(second->waitForOutput("Start-up checks (")) << second->output();
    EXPECT_NE(second->output().find("the previous run ended cleanly"), std::string::npos) << second->output();
    ::kill(programPid(*second), SIGKILL);
    EXPECT_TRUE(second->waitForExit()) << "the script ends, and the sim with it";

    // 3. The next start shows the crash notice; SIGINT asks, and Exit (the focused first
    // button, Enter) ends the run with 0.
    auto third = launch(x.display());
    ASSERT_TRUE(third->waitForOutput("Start-up checks (")) << third->output();
    EXPECT_NE(third->output().find("did not end cleanly"), std::string::npos) << third->output();
    EXPECT_NE(third->output().find("showing the crash notice"), std::string::npos);
    const pid_t thirdPid = programPid(*third);
    ::kill(thirdPid, SIGINT);
    ASSERT_TRUE(third->waitForOutput("Exit confirmation shown")) << third->output();
    EXPECT_EQ(::kill(thirdPid, 0), 0) << "SIGINT alone does not end the run";
    const std::string thirdId = outputOf(xdotool + " search --sync --name '^Korvel 3$' 2>/dev/null | head -n 1");
    ASSERT_FALSE(thirdId.empty());
    screenshot("shell-exit-question.png");
    EXPECT_EQ(korvel::testing::runToEnd({xdotool, "key", "--window", thirdId.substr(0, thirdId.find('\n')), "Return"}),
              0);
    EXPECT_EQ(third->waitForExit(), 0) << third->output();
    EXPECT_NE(third->output().find("Exit: sessions closed"), std::string::npos);
}

}  // namespace
}  // namespace app

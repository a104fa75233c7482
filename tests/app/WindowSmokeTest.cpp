// The program in its real window on a virtual display, started the way `make run` starts it
// (scripts/run-demo: the sim with the demo scenario, a data folder of its own): the window, a
// clean end on SIGTERM, a killed run found at the next start, and SIGINT asking first. Every wait
// is on what the window shows (through the screen probe) or what the program prints.
#include <gtest/gtest.h>

#include <signal.h>

#include "support/window/ExternalPrograms.hpp"
#include "support/window/WindowDriver.hpp"

namespace app {
namespace {

using korvel::testing::ControlQuery;
using korvel::testing::ProbedScreen;
using korvel::testing::WindowDriver;

// The main object fills the window once it is laid out.
bool mainObjectFillsTheWindow(const ProbedScreen& s) {
    const auto* master = s.find({.className = "KorvelMaster"});
    return master && master->bounds.width == s.width() && master->bounds.height == s.height();
}

TEST(WindowSmokeTest, TheWindowOpensEndsCleanlyAndANextStartKnowsHowTheLastEnded) {
    WindowDriver driver;
    if (const auto why = driver.missingTools(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(driver.startDisplay()) << "Xvfb did not start";

    // 1. The window, a screenshot, SIGTERM: a clean end with 0.
    ASSERT_TRUE(driver.launchDemo()) << driver.run().output() << driver.lastScreenText();
    ASSERT_TRUE(driver.run().waitForOutput("Start-up checks (")) << driver.run().output();
    EXPECT_NE(driver.run().output().find("the previous run ended cleanly"), std::string::npos);
    EXPECT_NE(driver.run().output().find("demo@korvel.example"), std::string::npos) << "the demo sign-in is printed";
    const auto shown = driver.waitFor(mainObjectFillsTheWindow);
    ASSERT_TRUE(shown) << driver.lastScreenText();
    EXPECT_EQ(shown->width(), 1128);
    EXPECT_EQ(shown->height(), 768);
    EXPECT_EQ(shown->find({.className = "CrashNotification"}), nullptr) << "no crash notice after a clean start";
    const std::string id = driver.windowId();
    ASSERT_FALSE(id.empty()) << "no window titled \"Korvel 3\"";
    const std::string geometry =
        korvel::testing::outputOf({korvel::testing::findProgram("xdotool"), "getwindowgeometry", id});
    EXPECT_NE(geometry.find("1128x768"), std::string::npos) << geometry;
    driver.screenshot("shell-window.png");
    driver.signal(SIGTERM);
    EXPECT_EQ(driver.waitForExit(), 0) << driver.run().output();

    // 2. The next start shows no crash notice; SIGKILL leaves the marker behind.
    ASSERT_TRUE(driver.launchDemo()) << driver.run().output();
    ASSERT_TRUE(driver.run().waitForOutput("Start-up checks (")) << driver.run().output();
    EXPECT_NE(driver.run().output().find("the previous run ended cleanly"), std::string::npos) << driver.run().output();
    driver.signal(SIGKILL);
    EXPECT_TRUE(driver.waitForExit()) << "the script ends, and the sim with it";

    // 3. The next start shows the crash notice; SIGINT asks, and pressing Exit ends the run with 0.
    ASSERT_TRUE(driver.launchDemo()) << driver.run().output();
    ASSERT_TRUE(driver.run().waitForOutput("Start-up checks (")) << driver.run().output();
    EXPECT_NE(driver.run().output().find("did not end cleanly"), std::string::npos) << driver.run().output();
    EXPECT_TRUE(driver.waitForControl({.className = "CrashNotification"})) << "the crash notice is on the screen\n"
                                                                           << driver.lastScreenText();
    driver.signal(SIGINT);
    const ControlQuery question{.className = "Alert"};
    const auto asked = driver.waitFor([&](const ProbedScreen& s) {
        const auto* alert = s.find(question);
        return alert && alert->popUp && s.find({.text = "Are you sure you want to exit?"}) &&
               s.find({.className = "Button", .text = "Exit"});
    });
    ASSERT_TRUE(asked) << driver.lastScreenText();
    EXPECT_EQ(::kill(driver.programPid(), 0), 0) << "SIGINT alone does not end the run";
    EXPECT_TRUE(asked->find({.className = "Button", .text = "Exit"})->focused) << "the first button has the focus";
    driver.screenshot("shell-exit-question.png");
    ASSERT_TRUE(driver.click(*asked->find({.className = "Button", .text = "Exit"})));
    EXPECT_EQ(driver.waitForExit(), 0) << driver.run().output();
    EXPECT_NE(driver.run().output().find("Exit: sessions closed"), std::string::npos);
}

// The program started by the driver itself against a sim of its own (the way the end-to-end tests
// start it), asked to exit by keyboard and answered with Escape, which keeps it running.
TEST(WindowSmokeTest, ExitByKeyboardAsksAndEscapeKeepsTheProgramRunning) {
    WindowDriver driver;
    if (const auto why = driver.missingTools(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(driver.startDisplay()) << "Xvfb did not start";
    driver.startSim(nlohmann::json::object());
    ASSERT_TRUE(driver.launch()) << driver.run().output() << driver.lastScreenText();
    ASSERT_TRUE(driver.waitFor(mainObjectFillsTheWindow)) << driver.lastScreenText();

    ASSERT_TRUE(driver.key("ctrl+q"));
    const auto asked = driver.waitForControl({.className = "Alert"});
    ASSERT_TRUE(asked) << driver.lastScreenText();
    EXPECT_TRUE(asked->popUp && asked->modal) << "the question holds the window until it is answered";
    ASSERT_TRUE(driver.key("Escape"));
    EXPECT_TRUE(driver.waitForNoControl({.className = "Alert"})) << driver.lastScreenText();
    EXPECT_EQ(::kill(driver.programPid(), 0), 0) << "Escape answers Cancel";

    driver.signal(SIGTERM);
    EXPECT_EQ(driver.waitForExit(), 0) << driver.run().output();
}

}  // namespace
}  // namespace app

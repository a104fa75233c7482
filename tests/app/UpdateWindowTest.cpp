// An offered update in the real window: the header's banner offers it, downloads it, and says
// what installing does; a download that is no system package is not opened but shown in its
// folder, and the alert names the folder when no file manager shows it.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "support/window/WindowDriver.hpp"

namespace app {
namespace {

using korvel::testing::ControlQuery;
using korvel::testing::ProbedControl;
using korvel::testing::ProbedScreen;
using korvel::testing::WindowDriver;

// The icon right of a label on the banner's strip: the first picture that starts after the
// label's right edge on its row.
const ProbedControl* iconAfter(const ProbedScreen& s, const ProbedControl& label) {
    const ProbedControl* best = nullptr;
    for (const auto* icon : s.findAll({.className = "AssetLoader"})) {
        const auto& b = icon->bounds;
        if (b.x < label.bounds.x + label.bounds.width || b.centreY() < label.bounds.y ||
            b.centreY() > label.bounds.y + label.bounds.height)
            continue;
        if (!best || b.x < best->bounds.x) best = icon;
    }
    return best;
}

TEST(UpdateWindowTest, TheBannerDownloadsTheOfferAndSaysWhatInstallingItDoes) {
    WindowDriver driver;
    if (const auto why = driver.missingTools(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(driver.startDisplay()) << "Xvfb did not start";
    driver.startSim({{"update", {{"version", "99.0.0"}, {"fileName", "Korvel-99.0.0.pkg"}, {"packageSize", 2000}}}});
    // A temporary folder of its own: every start removes this user's earlier update folders from
    // the temporary folder, and other tests start the program at the same time.
    const auto temp = driver.dataDir() / "tmp";
    std::filesystem::create_directories(temp);
    ASSERT_TRUE(driver.launch({}, {{"TMPDIR", temp.string()}})) << driver.run().output() << driver.lastScreenText();

    const auto offer = driver.waitForControl({.className = "Button", .text = "Update Available"});
    ASSERT_TRUE(offer) << driver.lastScreenText();
    ASSERT_TRUE(driver.click(*offer));
    const ControlQuery ask{.className = "Label", .text = "Version 99.0.0: Download now?"};
    const auto asked = driver.waitFor([&](const ProbedScreen& s) {
        const auto* label = s.find(ask);
        return label && iconAfter(s, *label);
    });
    ASSERT_TRUE(asked) << driver.lastScreenText();
    driver.screenshot("update-1-download-now.png");
    ASSERT_TRUE(driver.click(*iconAfter(*asked, *asked->find(ask))));

    const ControlQuery ready{.className = "Label", .text = "Downloaded: Open it to install?"};
    const auto downloaded = driver.waitFor([&](const ProbedScreen& s) { return s.find(ready) != nullptr; });
    ASSERT_TRUE(downloaded) << driver.lastScreenText();
    const auto* tick = iconAfter(*downloaded, *downloaded->find(ready));
    ASSERT_TRUE(tick) << driver.lastScreenText();
    EXPECT_NE(tick->toolTip.value_or("").find("package installer"), std::string::npos)
        << "the tick says what opening it does";
    driver.screenshot("update-2-downloaded.png");

    ASSERT_TRUE(driver.click(*tick));
    const auto shown = driver.waitFor([](const ProbedScreen& s) {
        return s.find({.className = "Label", .text = "Downloaded to its folder, not installed"}) ||
               s.find({.text = "Update downloaded"});
    });
    ASSERT_TRUE(shown) << "a .pkg is no system package here: its folder is shown\n" << driver.lastScreenText();
    driver.screenshot("update-3-folder-shown.png");
    EXPECT_EQ(::kill(driver.programPid(), 0), 0) << "the program keeps running";
    EXPECT_NE(driver.run().output().find("is no system package"), std::string::npos) << driver.run().output();

    driver.signal(SIGTERM);
    EXPECT_EQ(driver.waitForExit(), 0) << driver.run().output();
}

}  // namespace
}  // namespace app

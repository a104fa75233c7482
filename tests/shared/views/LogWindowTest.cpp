// The log window: the updater log a line per entry as a snapshot, the debug text followed in the
// system-log mode only.
#include <gtest/gtest.h>

#include "platform/ui/popups/PopUpManager.hpp"
#include "shared/views/ViewsTest.hpp"
#include "shared/views/korvel/LogWindow.hpp"

namespace shared::views::korvel {
namespace {

using omniTracer::OmniTracer;

// The windows read from the OmniTracer singleton, whose contents outlive a single window and a
// single test. Each test that depends on the log therefore sets it before opening a window, and
// opens windows as pop-ups so that they are on the stage and validated.
class LogWindowTest : public ::korvel::testing::ViewsTest {
protected:
    // The type is set before the window is added, because the first validation decides by it which
    // log to show. The frame at the end makes that validation happen, so callers can read the text
    // at once.
    std::shared_ptr<LogWindow> open(std::optional<std::string> type, double width = 500, double height = 300) {
        auto window = std::make_shared<LogWindow>();
        window->logType = std::move(type);
        window->setWidth(width);
        window->setHeight(height);
        platform::ui::PopUpManager::addPopUp(window, app, true, true);
        frame();
        return window;
    }
    static void updaterLog(std::vector<std::string> entries) {
        OmniTracer::getInstance()->setUpdaterLog(std::make_shared<std::vector<std::string>>(std::move(entries)));
    }
};

TEST_F(LogWindowTest, TheUpdaterLogShowsOneEntryALineAndKeepsCommasInsideEntries) {
    struct Row {
        std::string story;
        std::vector<std::string> entries;
        std::string shown;
    };
    // The shown text is the entries joined by line breaks inside one pair of brackets. Two entries
    // give one break even though the second contains a comma, so the text cannot have been made by
    // splitting at commas.
    const std::vector<Row> rows = {
        {"no entries", {}, "[]"},
        {"one entry", {"Checking for update"}, "[Checking for update]"},
        {"a comma inside an entry is no line break",
         {"Checking for update", "Found 3.7.0, downloading"},
         "[Checking for update\nFound 3.7.0, downloading]"},
    };
    for (const auto& row : rows) {
        updaterLog(row.entries);
        auto window = open(LogWindow::UPDATER_LOG);
        EXPECT_EQ(window->logTextArea->text(), row.shown) << row.story;
        // Removed after each row so that only one window is open at a time.
        platform::ui::PopUpManager::removePopUp(window);
    }
}

TEST_F(LogWindowTest, OnlyTheSystemLogFollowsTheTraceStore) {
    OmniTracer::getInstance()->setDebugOutput("first");
    updaterLog({"one"});
    // The three windows are opened on the same contents and then see the same changes, so any
    // difference in their text comes from the type alone.
    auto system = open(LogWindow::SYSTEM_LOG);
    auto snapshot = open(LogWindow::UPDATER_LOG);
    auto unset = open(std::nullopt);
    EXPECT_EQ(unset->logTextArea->text(), "first") << "no type shows the debug text";
    OmniTracer::getInstance()->setDebugOutput("second");
    // Both logs change before the one frame that follows, which gives every window the chance to
    // update. Only the system log may take it.
    updaterLog({"one", "two"});
    frame();
    EXPECT_EQ(system->logTextArea->text(), "second");
    EXPECT_EQ(snapshot->logTextArea->text(), "[one]") << "a snapshot of its first validation";
    EXPECT_EQ(unset->logTextArea->text(), "first") << "shown once, not followed";
    platform::ui::PopUpManager::removePopUp(system);
    OmniTracer::getInstance()->setDebugOutput("third");
    EXPECT_EQ(system->logTextArea->text(), "second") << "off the stage it listens no more";
}

TEST_F(LogWindowTest, RendersForAPersonToLookAt) {
    useProductLook(800, 500);
    updaterLog({"2026-12-19 09:12:03 Checking https://updates.example/updater.xml",
                "2026-12-19 09:12:04 Found 3.7.0, downloading", "2026-12-19 09:12:09 Package saved"});
    // Larger than the default of 500 by 300, so that the long entries can be seen in full width.
    open(LogWindow::UPDATER_LOG, 700, 400);
    render("views-log-window.png", "log window");
}

}  // namespace
}  // namespace shared::views::korvel

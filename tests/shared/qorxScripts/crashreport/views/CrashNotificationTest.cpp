// The crash notice: its two faces, the report it makes on demand, the preview toggle, and a
// rendering with the preview open for a person to look at.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/MouseEvent.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "shared/ShellUiTest.hpp"
#include "shared/qorxScripts/crashreport/views/CrashNotification.hpp"
#include "support/TempDir.hpp"

namespace shared::qorxScripts::crashreport::views {
namespace {

using namespace platform::ui;

// Opens notices with or without a crash log and records the events they raise. The log path is the
// same for all notices of one test.
class CrashNotificationTest : public korvel::testing::ShellUiTest {
protected:
    // The flag and the path are set before the notice is added and a frame runs, because the tests
    // read its buttons and size right after this returns. The path is set even without a log, so
    // crashLogExists has to decide which face is shown.
    CrashNotificationPtr open(bool withLog) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the notice can read it.
        if (withLog) std::ofstream(logPath) << "[2026-12-18 09:12:44] FATAL Fatal exception : boom\n\tat main\n";
        auto notice = std::make_shared<CrashNotification>();
        notice->setTitle("Warning!");
        notice->crashLogExists = withLog;
        notice->crashLogFilePath = logPath;
        // The list is not cleared between notices. A test that opens two and expects a single
        // event also shows that the first one raised nothing.
        for (const auto& type : {CrashNotification::EVENT_CLOSE, CrashNotification::EVENT_SUBMIT_REPORT})
            notice->addEventListener(type, [this](platform::runtime::Event& e) { raised.push_back(e.type()); });
        PopUpManager::addPopUp(notice, app, true, true);
        frame();
        return notice;
    }
    // The submit button and the review link are null when there is no log, so they are skipped.
    // The order of the texts is fixed here and is not read from the layout.
    std::vector<std::string> rowTexts(const CrashNotification& n) const {
        std::vector<std::string> out;
        if (n.btnSubmit) out.push_back(*n.btnSubmit->text());
        out.push_back(*n.btnClose->text());
        if (n.lblReview) out.push_back(*n.lblReview->text());
        return out;
    }

    korvel::testing::TempDir dir;
    std::string logPath = (dir / "crash.txt").string();
    std::vector<std::string> raised;
};

TEST_F(CrashNotificationTest, ButtonRowDependsOnTheCrashLog) {
    auto with = open(true);
    EXPECT_EQ(rowTexts(*with), (std::vector<std::string>{"Submit Crash Report", "Do Not Submit", "Preview Report"}));
    EXPECT_NE(with->lblMessage->text()->find("Please contact Halvoric Support"), std::string::npos)
        << "the maker's name comes from the metadata";
    EXPECT_NE(with->lblMessage->text()->find("previous session"), std::string::npos);
    PopUpManager::removePopUp(with);

    // The file written for the first notice is still on disk, yet this notice offers only
    // "Continue": the face follows the flag and not the file.
    auto without = open(false);
    EXPECT_EQ(rowTexts(*without), std::vector<std::string>{"Continue"});
    EXPECT_NE(without->lblMessage->text()->find("previous launch"), std::string::npos);
    without->btnClose->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    EXPECT_EQ(raised, std::vector<std::string>{CrashNotification::EVENT_CLOSE});
    EXPECT_EQ(without->crashReport(), nullptr) << "no report is ever made without a log";
}

TEST_F(CrashNotificationTest, SubmitMakesTheReportThenAsksForIt) {
    auto notice = open(true);
    EXPECT_EQ(notice->crashReport(), nullptr) << "made on demand";
    // The event goes straight to the button, so no mouse position or drawn layout is involved. The
    // report must exist by the time the submit event has been raised, since whoever hears that
    // event needs it.
    notice->btnSubmit->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    ASSERT_NE(notice->crashReport(), nullptr);
    EXPECT_NE(notice->crashReport()->log()->find("FATAL"), std::string::npos);
    EXPECT_EQ(raised, std::vector<std::string>{CrashNotification::EVENT_SUBMIT_REPORT});
}

TEST_F(CrashNotificationTest, PreviewTogglesSizeAndShowsTheReportAfresh) {
    auto notice = open(true);
    // The closed height is not a fixed number like the other sizes, so it is kept here to check
    // that closing the preview restores it.
    const double height = notice->height();
    // Pressed where its text is drawn, as a user would: the text is part of the link.
    frame();
    click(notice->lblReview);
    frame();
    EXPECT_TRUE(notice->isReportShowing);
    EXPECT_EQ(notice->width(), 700);
    EXPECT_EQ(notice->height(), 600);
    EXPECT_EQ(*notice->lblReview->text(), "Hide Report");
    // The position is rounded to a whole number: on a stage 1001 wide, (1001 - 700) / 2 = 150.5
    // gives 151.
    EXPECT_EQ(notice->x(), std::round((stage->stageWidth() - 700) / 2)) << "centred again";
    // Kept for two later comparisons: closing must hide this panel, and the next opening must put
    // another in its place.
    const auto firstPanel = notice->reviewContainer;
    EXPECT_EQ(notice->reviewPreview->text(), notice->crashReport()->getReportInText());

    click(notice->lblReview);
    frame();
    EXPECT_FALSE(notice->isReportShowing);
    EXPECT_EQ(notice->width(), 600);
    EXPECT_EQ(notice->height(), height);
    EXPECT_FALSE(firstPanel->visible());

    // The third toggle opens the preview again, this time without a pointer position. Reusing the
    // hidden panel would leave reviewContainer unchanged and fail the next check.
    notice->lblReview->dispatchEvent(
        std::make_shared<platform::display::MouseEvent>(platform::display::MouseEvent::CLICK, false));
    EXPECT_NE(notice->reviewContainer, firstPanel) << "a freshly built panel";
    EXPECT_EQ(raised.size(), 0u) << "the link raises none of the notice's events";
}

TEST_F(CrashNotificationTest, RendersWithThePreviewOpenForAPersonToLookAt) {
    // Preparation comes before the notice is opened, and the picture is saved last. Nothing is
    // asserted about how the notice looks.
    prepareRendering();
    open(true)->showReview();
    saveRendering("crash-notice.png", "crash notice");
}

}  // namespace
}  // namespace shared::qorxScripts::crashreport::views

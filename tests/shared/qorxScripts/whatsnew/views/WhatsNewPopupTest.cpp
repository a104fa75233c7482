// The What's New view, rendered from the program's own changelog.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sys/ApplicationInfo.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "shared/ShellUiTest.hpp"
#include "shared/qorxScripts/ui/navigator/vo/NavigatorViewVO.hpp"
#include "shared/qorxScripts/utils/WhatsNewChecker.hpp"
#include "shared/qorxScripts/whatsnew/views/WhatsNewPopup.hpp"

namespace shared::qorxScripts::whatsnew::views {
namespace {

using utils::WhatsNewChecker;

class WhatsNewPopupTest : public korvel::testing::ShellUiTest {
protected:
    // Gives the changelog section for the running version. A missing section is reported with
    // EXPECT, since ASSERT cannot be used in a function that returns a value, and the caller then
    // goes on with an empty text.
    static std::string runningNotes() {
        const auto notes = WhatsNewChecker::extractReleaseNotes(WhatsNewChecker::getFullNotes(),
                                                                platform::sys::ApplicationInfo::version());
        EXPECT_TRUE(notes) << "the changelog has a section for the running version";
        return notes.value_or("");
    }
};

TEST_F(WhatsNewPopupTest, NotesSetBeforeShowingAppearOnceShownAndTheLastSetWins) {
    auto view = std::make_shared<WhatsNewPopup>();
    view->setNotes("* first");
    view->setNotes("## Korvel 3 [3.6.0]\n\n* second");
    // The label does not exist yet, so both earlier calls can only have stored their notes; the
    // first frame after the view is added builds the label from the last ones.
    EXPECT_EQ(view->lblWhatsNew, nullptr) << "built when first shown";
    view->setSize(500, 400);
    app->addChild(view);
    frame();
    ASSERT_NE(view->lblWhatsNew, nullptr);
    const std::string html = view->lblWhatsNew->htmlText().value_or("");
    EXPECT_EQ(html.find("first"), std::string::npos);
    EXPECT_NE(html.find("<li>second</li>"), std::string::npos);
    EXPECT_EQ(view->viewID(), WhatsNewPopup::NAMESPACE);
    EXPECT_FALSE(view->sectionButtons());
    // The label must survive dispose() and a null text, so its HTML is compared after another
    // frame has had the chance to change it.
    view->dispose();
    view->setNotes(std::nullopt);
    frame();
    EXPECT_EQ(view->lblWhatsNew->htmlText(), html) << "null leaves the label, and dispose released nothing";
}

TEST_F(WhatsNewPopupTest, TheCheckerBuildsItsTabFromThisView) {
    // Registers the factory that WhatsNewChecker calls below; resetForTests() at the end takes the
    // checker back to its start state for later tests.
    installWhatsNewView();
    auto descriptor =
        std::dynamic_pointer_cast<ui::navigator::vo::NavigatorViewVO>(WhatsNewChecker::viewFactory()("* a"));
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->viewTitle, "What's New");
    // The descriptor holds the view by a general type, so the cast also proves that the tab
    // contains this popup and not some other view.
    auto view = std::dynamic_pointer_cast<WhatsNewPopup>(descriptor->viewWithDisplayObject);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->notes(), "* a");
    WhatsNewChecker::resetForTests();
}

// Runs the real changelog through the popup and saves a picture. The checks are on things a reader
// would notice: headings and list items turned into markup, and even margins.
TEST_F(WhatsNewPopupTest, RendersTheRunningVersionsNotesForAPersonToLookAt) {
    prepareRendering();
    auto view = std::make_shared<WhatsNewPopup>();
    const std::string notes = runningNotes();
    view->setNotes(notes);
    view->setSize(640, 480);
    platform::ui::PopUpManager::addPopUp(view, app, true, true);
    frame();
    const std::string html = view->lblWhatsNew->htmlText().value_or("");
    EXPECT_NE(html.find("<b>"), std::string::npos) << "the headings are rendered, not shown as Markdown";
    // Heading marks left in the label would mean that the Markdown was passed on unconverted.
    EXPECT_EQ(html.find("## "), std::string::npos);
    EXPECT_NE(html.find("<li>"), std::string::npos);
    // Ten pixels from the box the user sees (inside the rounded box's 5-pixel border) on every side.
    EXPECT_DOUBLE_EQ(view->scroller->x(), 15);
    EXPECT_DOUBLE_EQ(view->scroller->y(), 15);
    // Each side loses 15 pixels, 5 of border and 10 of margin, so 640 x 480 leaves 610 x 450 for
    // the scroller.
    EXPECT_DOUBLE_EQ(view->scroller->width(), 640 - 30);
    EXPECT_DOUBLE_EQ(view->scroller->height(), 480 - 30);
    EXPECT_LT(view->lblWhatsNew->width(), view->scroller->width()) << "the scroll bar takes room beside the text";
    // Guards against a changelog that belongs to some other program: one word must be missing and
    // one feature name must be there.
    EXPECT_EQ(notes.find("headless"), std::string::npos) << "the notes are this program's";
    EXPECT_NE(notes.find("Firewall list"), std::string::npos);
    saveRendering("whats-new.png", "what's new");
}

}  // namespace
}  // namespace shared::qorxScripts::whatsnew::views

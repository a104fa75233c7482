// The status-bar application frame: where children go before and after it is built, its texts,
// and the right-hand items kept left of the version.
#include <gtest/gtest.h>

#include "platform/fs/File.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "shared/SharedUiTest.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/crashreport/AppTemplateConfiguration.hpp"
#include "shared/qorxScripts/crashreport/ExceptionListener.hpp"
#include "shared/qorxScripts/crashreport/RunMarkers.hpp"
#include "shared/qorxScripts/ui/errorConsole/views/ErrorConsoleIndicator.hpp"
#include "shared/qorxScripts/updater/UpdateNotificationViews.hpp"
#include "shared/qorxScripts/utils/WhatsNewChecker.hpp"
#include "shared/views/core/ApplicationWithStatusBar.hpp"
#include "support/TempDir.hpp"

namespace shared::views::core {
namespace {

using platform::ui::AnchorLayoutData;
using platform::ui::Label;

// Holds a frame that is constructed but not yet on the stage, so a test can act on it before it is
// built and then call start().
class ApplicationWithStatusBarTest : public ::korvel::testing::SharedUiTest {
protected:
    // The storage directory is redirected before the frame is constructed, so that nothing it does
    // from then on uses the real application storage.
    void SetUp() override {
        SharedUiTest::SetUp();
        platform::fs::File::setApplicationStorageDirectoryForTests(storage.path().string());
        frameApp = std::make_shared<ApplicationWithStatusBar>();
    }
    // A test may end without calling start(), so the frame is taken off only if it has a stage. It
    // is released before the static state it may use is reset.
    void TearDown() override {
        if (frameApp->stage()) stage->removeChild(frameApp);
        frameApp.reset();
        // Takes its pop-up off while the pop-up manager is still the test's.
        qorxScripts::ui::errorConsole::views::ErrorConsoleIndicator::resetForTests();
        platform::sys::NativeApplication::resetForTests();
        platform::fs::File::setApplicationStorageDirectoryForTests(std::nullopt);
        SharedUiTest::TearDown();
    }
    // Adding to the stage and running one frame builds the parts. The tests touch rootContainer,
    // statusBar and the text labels only after this.
    void start() {
        stage->addChild(frameApp);
        frame();
    }
    ::korvel::testing::TempDir storage;
    std::shared_ptr<ApplicationWithStatusBar> frameApp;
};

TEST_F(ApplicationWithStatusBarTest, ChildrenGoIntoTheFrameBeforeItIsBuiltAndIntoTheColumnAfter) {
    auto early = std::make_shared<Label>("early");
    frameApp->addChild(early);
    EXPECT_EQ(early->parent(), frameApp) << "no column yet";
    start();
    auto late = std::make_shared<Label>("late");
    frameApp->addChild(late);
    EXPECT_EQ(late->parent(), frameApp->rootContainer);
    // The removal is asked of the frame although the label's parent is the column, so removeChild
    // has to follow the same redirection as addChild.
    frameApp->removeChild(late);
    EXPECT_EQ(late->parent(), nullptr);
    EXPECT_EQ(frameApp->statusBar->height(), 24);
    EXPECT_DOUBLE_EQ(frameApp->statusBar->y() + 24, frameApp->height()) << "along the bottom edge";
}

TEST_F(ApplicationWithStatusBarTest, TextsFollowAndTheSameTextMarksNothing) {
    start();
    frameApp->setVersionText("v3.6.0");
    frameApp->setStatusText("Connected: 3 of 4");
    frame();
    EXPECT_EQ(frameApp->statusBarText->text(), "Connected: 3 of 4");
    EXPECT_EQ(frameApp->versionBarText->text(), "v3.6.0");
    // Clears the pending flags first. Without it, the Data flag could still be set from earlier
    // changes, and the check could not tell whether the repeated text had raised it.
    frameApp->validateNow();
    frameApp->setStatusText("Connected: 3 of 4");
    EXPECT_FALSE(frameApp->isInvalid(platform::ui::InvalidationFlag::Data));
    frameApp->setStatusText(std::nullopt);
    frame();
    EXPECT_EQ(frameApp->statusBarText->text(), std::nullopt);
}

TEST_F(ApplicationWithStatusBarTest, RightItemsEndLeftOfTheVersionAndTheGroupStaysWhenEmptied) {
    auto waiting = std::make_shared<Label>("before");
    frameApp->setRightButtonItem(waiting);
    start();
    frameApp->setVersionText("v3.6.0");
    frame();
    EXPECT_EQ(waiting->parent(), frameApp->rightItemsContainer) << "an item given early is placed when built";
    ASSERT_TRUE(frameApp->rightItemsContainer->visible());
    auto anchor = std::dynamic_pointer_cast<AnchorLayoutData>(frameApp->rightItemsContainer->layoutData());
    // The right anchor is measured from the frame's right edge. With a width of 1000 and the
    // version starting at x 940, it is 6 + 60 = 66, so the group ends 6 units left of the version.
    EXPECT_DOUBLE_EQ(anchor->right().value(), 6 + frameApp->width() - frameApp->versionContainer->x());
    // An item that was never added comes first: removing it must do no harm. The second call then
    // takes out the only real item and empties the group.
    frameApp->removeRightButtonItem(std::make_shared<Label>("stranger"));
    frameApp->removeRightButtonItem(waiting);
    frame();
    EXPECT_TRUE(frameApp->rightItemsContainer->visible()) << "the emptied group keeps its place";
}

}  // namespace
}  // namespace shared::views::core

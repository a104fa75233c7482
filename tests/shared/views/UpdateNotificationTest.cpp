// The update dialog and the compact banner: the events the update manager hears, the banner's
// states, the percentage shown, and the banner in each state for a person to look at.
#include <gtest/gtest.h>

#include "platform/display/MouseEvent.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "shared/views/ViewsTest.hpp"
#include "shared/views/containers/UpdateNotification.hpp"

namespace shared::views::containers {
namespace {

using platform::ui::ControlEvent;
using platform::ui::PopUpManager;
using qorxScripts::updater::IUpdateNotification;
using qorxScripts::updater::IUpdateNotificationCompact;
using qorxScripts::updater::UpdateNotificationViews;

// Puts the test in the update manager's place: it writes version, progress and installer state
// through the views' setters and collects in `raised` the events the views send back. A press
// changes what a view shows, raises an event, or both, and the next setter call moves it on. The
// dialog is shown as a pop-up and keeps its parts, toggling their visibility, while the banner
// swaps whole strips, which is why `onBanner` looks at a strip's parent. `listen` has to run
// before the first event a test wants to see. The last two tests draw the views into image files.
class UpdateViewsTest : public ::korvel::testing::ViewsTest {
protected:
    // All three types are registered on whichever view is passed, so an event that a view should
    // not raise would also show up in the list.
    void listen(platform::runtime::EventDispatcher& target) {
        for (const auto& type : {IUpdateNotification::EVENT_UPDATE_CONFIRM, IUpdateNotification::EVENT_UPDATE_CANCEL,
                                 IUpdateNotificationCompact::INSTALL_ACCEPT})
            target.addEventListener(type, [this](platform::runtime::Event& e) { raised.push_back(e.type()); });
    }
    // The strip's icons react to a mouse click, unlike the buttons, which these tests press with a
    // TriggerEvent.
    static void clickIcon(const std::shared_ptr<platform::ui::UIControl>& icon) {
        icon->dispatchEvent(
            std::make_shared<platform::display::MouseEvent>(platform::display::MouseEvent::CLICK, false));
    }
    // A strip pointer may be null before its first use or still be held after the strip was taken
    // off. Both count as not shown; only a strip whose parent is this banner does.
    static bool onBanner(const UpdateNotificationCompact& banner, const std::shared_ptr<platform::ui::LayoutGroup>& s) {
        return s && s->parent().get() == &banner;
    }
    std::vector<std::string> raised;
};

TEST_F(UpdateViewsTest, TheDialogOffersThenShowsTheDownloadAndNeverRemovesItself) {
    installUpdateNotificationViews();
    auto& views = UpdateNotificationViews::installed();
    // Created through the installed views instead of directly, so the cast also proves that the
    // installation registered this dialog class.
    auto dialog = std::dynamic_pointer_cast<UpdateNotification>(views.createDialog());
    ASSERT_NE(dialog, nullptr);
    listen(*dialog);
    dialog->setProgressLoaded(20);
    views.openDialog(dialog);
    frame();
    EXPECT_TRUE(PopUpManager::isModal(dialog.get()));
    EXPECT_EQ(dialog->lblHeading->text(), "UPDATES");
    EXPECT_EQ(dialog->lblConfirmMessage->text(), "Do you want to download it?") << "no install is offered";
    EXPECT_EQ(dialog->lblAfterDownload->text(),
              "A system package then opens in your package installer, which asks you before it installs anything, "
              "and Korvel closes. For any other file its folder is opened.");
    EXPECT_TRUE(dialog->lblAfterDownload->visible());
    EXPECT_DOUBLE_EQ(dialog->hProgressBar->value(), 20) << "progress written before building shows";
    EXPECT_TRUE(dialog->yesNoContainer->visible());
    dialog->btnYes->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    // The total is only stored here. The bar keeps its maximum of 100 until
    // `setProgressLoaded(50)` below applies both, giving 50 of 200.
    dialog->setProgressTotal(200);
    frame();
    EXPECT_DOUBLE_EQ(dialog->hProgressBar->maximum(), 100) << "a new total waits for the next progress";
    dialog->setProgressLoaded(50);
    frame();
    EXPECT_DOUBLE_EQ(dialog->hProgressBar->maximum(), 200);
    EXPECT_FALSE(dialog->yesNoContainer->visible());
    EXPECT_TRUE(dialog->progressContainer->visible());
    // Pressed twice on purpose: each press raises a cancel, and the dialog stays open until
    // `closeDialog` is called from outside.
    dialog->btnCancelDownload->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    dialog->btnCancelDownload->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    EXPECT_EQ(raised, (std::vector<std::string>{IUpdateNotification::EVENT_UPDATE_CONFIRM,
                                                IUpdateNotification::EVENT_UPDATE_CANCEL,
                                                IUpdateNotification::EVENT_UPDATE_CANCEL}));
    EXPECT_TRUE(PopUpManager::isPopUp(dialog.get()));
    views.closeDialog(dialog);
    EXPECT_FALSE(PopUpManager::isPopUp(dialog.get()));
}

TEST_F(UpdateViewsTest, ARequestedDownloadStartsWhileTheDialogIsBuilt) {
    auto dialog = std::make_shared<UpdateNotification>();
    listen(*dialog);
    // Must be set, and the listener attached, before the pop-up is added, because the confirm
    // event is raised during building.
    dialog->setIsArbitraryDownload(true);
    PopUpManager::addPopUp(dialog, app, true, true);
    frame();
    EXPECT_EQ(dialog->lblHeading->text(), "DOWNLOADING");
    EXPECT_EQ(dialog->lblVersionInformation->text(), "Downloading ");
    EXPECT_FALSE(dialog->lblConfirmMessage->visible());
    EXPECT_TRUE(dialog->lblAfterDownload->visible()) << "a requested download also opens a folder, nothing more";
    // Exactly one confirm arrives although no button was pressed.
    EXPECT_EQ(raised, std::vector<std::string>{IUpdateNotification::EVENT_UPDATE_CONFIRM});
}

TEST_F(UpdateViewsTest, TheBannerWalksThroughItsStates) {
    auto banner = std::make_shared<UpdateNotificationCompact>();
    listen(*banner);
    banner->setUpdateVersion("3.7.0");  // before it is built
    app->addChild(banner);
    frame();
    ASSERT_TRUE(banner->btnUpdate->visible()) << "a version written early shows once built";
    // An empty version withdraws the offer, and writing the version again brings it back.
    banner->setUpdateVersion(std::nullopt);
    EXPECT_FALSE(banner->btnUpdate->visible());
    banner->setUpdateVersion("3.7.0");
    banner->btnUpdate->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    EXPECT_FALSE(banner->btnUpdate->visible());
    ASSERT_TRUE(onBanner(*banner, banner->containerDownloadConfirm));
    EXPECT_EQ(banner->lblDownloadConfirm->text(), "Version 3.7.0: Download now?");
    // `stripIcons` holds the icons of the strip now on show, so an index changes meaning with the
    // state: 0 is the tick here, the cancel cross during the download and the tick again once the
    // package is ready.
    clickIcon(banner->stripIcons.at(1));  // the grey cross
    EXPECT_TRUE(banner->btnUpdate->visible());
    EXPECT_FALSE(onBanner(*banner, banner->containerDownloadConfirm));
    EXPECT_TRUE(raised.empty()) << "declining keeps the offer and raises nothing";

    banner->btnUpdate->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    banner->setProgressLoaded(33);        // before the download is accepted: stored only
    clickIcon(banner->stripIcons.at(0));  // the green tick
    frame();
    ASSERT_TRUE(onBanner(*banner, banner->containerDownloadProgress));
    EXPECT_EQ(banner->lblDownloading->text(), "Downloading... (33%)");
    clickIcon(banner->stripIcons.at(0));  // the red cross
    EXPECT_TRUE(banner->btnUpdate->visible());
    // Starts a second download after the cancelled one. The 33 written earlier must not carry
    // over, so the new strip begins at 0%.
    banner->btnUpdate->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    clickIcon(banner->stripIcons.at(0));
    EXPECT_EQ(banner->lblDownloading->text(), "Downloading... (0%)") << "a fresh strip";
    // Readiness replaces the progress strip at once, without a frame in between.
    banner->setIsInstallerReady(true);
    ASSERT_TRUE(onBanner(*banner, banner->containerInstallConfirm));
    EXPECT_FALSE(onBanner(*banner, banner->containerDownloadProgress));
    EXPECT_EQ(banner->lblDownloadConfirm->text(), "Downloaded: Open it to install?")
        << "the program itself never installs or runs the package";
    EXPECT_EQ(banner->stripIcons.at(0)->toolTip(),
              std::optional<std::string>(UpdateNotificationCompact::INSTALL_TOOL_TIP))
        << "the tick says what opening it does";
    clickIcon(banner->stripIcons.at(0));
    banner->setIsInstallerReady(false);
    EXPECT_TRUE(onBanner(*banner, banner->containerInstallConfirm)) << "false after true only stores";
    // Changes the strip already on show: its text is replaced and a single icon remains, which
    // raises the same accept event as the tick did.
    banner->setIsInstallerShown(true);
    EXPECT_EQ(banner->lblDownloadConfirm->text(), "Downloaded to its folder, not installed");
    ASSERT_EQ(banner->stripIcons.size(), 1u);
    clickIcon(banner->stripIcons.at(0));  // the folder once more
    // In order: first tick, red cross, second tick, install tick, folder icon. The grey cross left
    // no entry, and neither did any setter.
    EXPECT_EQ(raised, (std::vector<std::string>{
                          IUpdateNotification::EVENT_UPDATE_CONFIRM, IUpdateNotification::EVENT_UPDATE_CANCEL,
                          IUpdateNotification::EVENT_UPDATE_CONFIRM, IUpdateNotificationCompact::INSTALL_ACCEPT,
                          IUpdateNotificationCompact::INSTALL_ACCEPT}));
}

TEST_F(UpdateViewsTest, AFolderShownBeforeTheStripIsBuiltIsWhatTheStripSays) {
    auto banner = std::make_shared<UpdateNotificationCompact>();
    app->addChild(banner);
    frame();
    banner->setUpdateVersion("3.7.0");
    // The reverse order of the previous test: the flag arrives while there is no install strip, so
    // it has to be remembered and applied when readiness builds one. No press is needed to get
    // from the offer to that strip.
    banner->setIsInstallerShown(true);
    banner->setIsInstallerReady(true);
    ASSERT_TRUE(onBanner(*banner, banner->containerInstallConfirm));
    EXPECT_EQ(banner->lblDownloadConfirm->text(), "Downloaded to its folder, not installed");
}

TEST_F(UpdateViewsTest, TheBannerRoundsItsPercentageHalvesUp) {
    struct Row {
        // Already a percentage; `downloadingText` is given no total to divide by.
        double loaded;
        std::string shown;
    };
    // 49.5 lies exactly halfway and goes up to 50, while 49.4 goes down to 49. The two ends, 0 and
    // 100, must come out unchanged.
    for (const auto& row : std::vector<Row>{{49.5, "Downloading... (50%)"},
                                            {49.4, "Downloading... (49%)"},
                                            {100, "Downloading... (100%)"},
                                            {0, "Downloading... (0%)"}})
        EXPECT_EQ(UpdateNotificationCompact::downloadingText(row.loaded), row.shown) << row.loaded;
}

TEST_F(UpdateViewsTest, RendersTheBannerInItsStatesForAPersonToLookAt) {
    // Comes before any banner is created, so that all of them are built under the product theme
    // and with real text.
    useProductLook(420, 316);
    std::vector<std::shared_ptr<UpdateNotificationCompact>> banners;
    for (int i = 0; i < 5; ++i) {
        auto banner = std::make_shared<UpdateNotificationCompact>();
        banner->setX(20);
        // Tops lie 56 apart: the first at 20, the last at 20 + 4 * 56 = 244, which leaves 72 of
        // the 316 high stage for it.
        banner->setY(20 + i * 56);
        stage->addChild(banner);
        banners.push_back(banner);
    }
    frame();
    for (auto& b : banners) b->setUpdateVersion("3.7.0");
    // From top to bottom the banners stop at the offer, the question, the download at 42%, the
    // ready package and the opened folder. The handlers are called directly, since only the
    // resulting look matters here.
    banners[1]->onUpdateOpen();
    banners[2]->onUpdateOpen();
    banners[2]->onDownloadAccept();
    banners[2]->setProgressLoaded(42);
    banners[3]->onUpdateOpen();
    banners[3]->onDownloadAccept();
    banners[3]->setIsInstallerReady(true);
    banners[4]->onUpdateOpen();
    banners[4]->onDownloadAccept();
    banners[4]->setIsInstallerReady(true);
    banners[4]->setIsInstallerShown(true);
    render("views-update-banner.png", "update banner states");
    // The banners were added to the stage itself and not to `app`, so the test takes them off
    // again.
    for (auto& b : banners) stage->removeChild(b);
}

TEST_F(UpdateViewsTest, RendersTheDialogForAPersonToLookAt) {
    useProductLook(760, 420);
    auto dialog = std::make_shared<UpdateNotification>();
    PopUpManager::addPopUp(dialog, app, true, true);
    frame();
    render("update-dialog.png", "update dialog");
    EXPECT_LE(dialog->lblAfterDownload->width(), UpdateNotification::AFTER_DOWNLOAD_WIDTH)
        << "what follows a download wraps inside the column instead of widening the dialog past the window";
    // The confirm message serves as the measure of a single line, so a taller label must have
    // wrapped.
    EXPECT_GT(dialog->lblAfterDownload->height(), dialog->lblConfirmMessage->height()) << "on more than one line";
    PopUpManager::removePopUp(dialog);
}

}  // namespace
}  // namespace shared::views::containers

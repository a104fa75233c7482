// The update dialog and banner: their events for the update manager, and the dialog rendered for
// a person to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/Application.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "shared/ShellUiTest.hpp"
#include "shared/qorxScripts/updater/views/UpdateNotification.hpp"

namespace shared::qorxScripts::updater::views {
namespace {

using platform::ui::ControlEvent;

// Works on views that are built and wired for real, while the events they raise are gathered in
// raised. Expectations compare that whole list, so a missing, extra or misordered event fails the
// test.
class UpdateNotificationTest : public korvel::testing::ShellUiTest {
protected:
    void TearDown() override {
        // The installed view functions are static state that outlives a test, so they are emptied
        // here before the base fixture shuts down. Otherwise the next test would start with the
        // views this one installed.
        UpdateNotificationViews::installed() = {};
        ShellUiTest::TearDown();
    }
    // Records event types in the order they are dispatched. The lambda captures this, so the
    // target must not raise events once the fixture is gone.
    void listen(platform::runtime::EventDispatcher& target) {
        for (const auto& type : {IUpdateNotification::EVENT_UPDATE_CONFIRM, IUpdateNotification::EVENT_UPDATE_CANCEL,
                                 IUpdateNotificationCompact::INSTALL_ACCEPT})
            target.addEventListener(type, [this](platform::runtime::Event& e) { raised.push_back(e.type()); });
    }
    std::vector<std::string> raised;
};

TEST_F(UpdateNotificationTest, DialogConfirmsThenOffersToCancelTheDownload) {
    installUpdateNotificationViews();
    auto& views = UpdateNotificationViews::installed();
    auto dialog = std::dynamic_pointer_cast<UpdateNotification>(views.createDialog());
    ASSERT_NE(dialog, nullptr);
    listen(*dialog);
    views.openDialog(dialog);
    // Every visibility check in these tests comes after a frame(), once the controls have had a
    // chance to apply their new state.
    frame();
    EXPECT_TRUE(platform::ui::PopUpManager::isModal(dialog.get()));
    // The buttons' parents are checked because the dialog shows and hides whole groups: one holds
    // the confirm button, the other the cancel button for the download.
    EXPECT_TRUE(dialog->btnYes->parent()->visible());
    EXPECT_FALSE(dialog->btnCancelDownload->parent()->visible());
    dialog->btnYes->dispatchEvent(ControlEvent::TRIGGER);
    dialog->setProgressLoaded(40);
    frame();
    EXPECT_TRUE(dialog->btnCancelDownload->parent()->visible()) << "the dialog switches to its progress view";
    EXPECT_FALSE(dialog->btnYes->parent()->visible());
    EXPECT_DOUBLE_EQ(dialog->progressBar->value(), 40);
    dialog->btnCancelDownload->dispatchEvent(ControlEvent::TRIGGER);
    // Exactly two entries are expected, so opening the dialog and setting its progress must raise
    // none of the listened events.
    EXPECT_EQ(raised, (std::vector<std::string>{IUpdateNotification::EVENT_UPDATE_CONFIRM,
                                                IUpdateNotification::EVENT_UPDATE_CANCEL}));
    EXPECT_TRUE(platform::ui::PopUpManager::isPopUp(dialog.get())) << "it never removes itself";
    // Removal is up to whoever opened the dialog, through closeDialog, since even a cancelled
    // download leaves the popup in place.
    views.closeDialog(dialog);
    EXPECT_FALSE(platform::ui::PopUpManager::isPopUp(dialog.get()));
}

TEST_F(UpdateNotificationTest, BannerOffersDownloadsAndShowsTheSavedPackage) {
    auto banner = std::make_shared<UpdateNotificationCompact>();
    listen(*banner);
    app->addChild(banner);
    frame();
    EXPECT_FALSE(banner->btnUpdate->visible()) << "nothing to offer yet";
    banner->setUpdateVersion("3.7.0");
    frame();
    ASSERT_TRUE(banner->btnUpdate->visible());
    EXPECT_EQ(*banner->btnUpdate->text(), "Update to 3.7.0");
    banner->btnDismiss->dispatchEvent(ControlEvent::TRIGGER);
    frame();
    EXPECT_FALSE(banner->btnUpdate->visible());
    EXPECT_TRUE(raised.empty()) << "declining before a download raises nothing";
    // Offering the same version again after a dismissal must work, because the download steps
    // below start from this second offer.
    banner->setUpdateVersion("3.7.0");
    frame();
    banner->btnUpdate->dispatchEvent(ControlEvent::TRIGGER);
    banner->setProgressLoaded(55);
    frame();
    EXPECT_TRUE(banner->progressBar->visible());
    EXPECT_DOUBLE_EQ(banner->progressBar->value(), 55);
    banner->setIsInstallerReady(true);
    frame();
    ASSERT_TRUE(banner->btnShowDownload->visible());
    banner->btnShowDownload->dispatchEvent(ControlEvent::TRIGGER);
    // The dismissal added nothing to the list, so the confirm comes from btnUpdate and the accept
    // from btnShowDownload. Progress and the ready flag change the view without raising either.
    EXPECT_EQ(raised, (std::vector<std::string>{IUpdateNotification::EVENT_UPDATE_CONFIRM,
                                                IUpdateNotificationCompact::INSTALL_ACCEPT}));
}

TEST_F(UpdateNotificationTest, RendersTheDialogForAPersonToLookAt) {
    prepareRendering();
    // The popup is added directly rather than through the installed views, so this test needs no
    // call to installUpdateNotificationViews.
    platform::ui::PopUpManager::addPopUp(std::make_shared<UpdateNotification>(), app, true, true);
    saveRendering("update-dialog.png", "update dialog");
}

}  // namespace
}  // namespace shared::qorxScripts::updater::views

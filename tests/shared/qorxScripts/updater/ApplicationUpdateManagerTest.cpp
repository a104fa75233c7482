// The update workflow over fake views: what goes to the banner, what to the dialog, and what
// each choice of the user does to the updater. The updater's events are raised by the test.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/updater/ApplicationUpdateEvent.hpp"
#include "shared/qorxScripts/updater/ApplicationUpdateManager.hpp"
#include "support/Observed.hpp"
#include "support/TempDir.hpp"
#include "support/VirtualTime.hpp"
#include "support/net/TestPki.hpp"

namespace shared::qorxScripts::updater {
namespace {

using E = ApplicationUpdateEvent;
using platform::runtime::Event;

// A dialog that is its own event source: events() returns the object itself, so a test plays the
// user by dispatching a confirm or cancel event on it. The setters only record what the manager
// passes in.
struct FakeDialog : platform::runtime::EventDispatcher, IUpdateNotification {
    platform::runtime::EventDispatcher& events() override { return *this; }
    void setIsArbitraryDownload(bool v) override { arbitrary = v; }
    void setProgressLoaded(double p) override { progress.push_back(p); }
    bool arbitrary = false;
    std::vector<double> progress;
};

// The compact counterpart of the fake dialog. Versions and progress are kept as lists, so repeated
// calls stay visible, while the two flags hold just the last value.
struct FakeBanner : platform::runtime::EventDispatcher, IUpdateNotificationCompact {
    platform::runtime::EventDispatcher& events() override { return *this; }
    // A missing version is stored as an empty string, so such a call still leaves an entry and
    // differs from no call at all.
    void setUpdateVersion(std::optional<std::string> v) override { versions.push_back(v.value_or("")); }
    void setProgressLoaded(double p) override { progress.push_back(p); }
    void setIsInstallerReady(bool v) override { ready = v; }
    void setIsInstallerShown(bool v) override { shown = v; }
    std::vector<std::string> versions;
    std::vector<double> progress;
    bool ready = false;
    bool shown = false;
};

// Builds a manager on fake views and plays the updater's part through offer() and raise(). The
// tests look at the fakes, the open-dialog count, the recorded alerts and whether the manager
// still holds an updater.
class ApplicationUpdateManagerTest : public korvel::testing::VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        // The installed views are shared by the whole process. Each SetUp replaces all four
        // functions, so the captured this is that of the running test.
        auto& views = UpdateNotificationViews::installed();
        views.createBanner = [this] {
            ++bannersMade;
            banner = std::make_shared<FakeBanner>();
            return banner;
        };
        views.createDialog = [this] {
            dialog = std::make_shared<FakeDialog>();
            return dialog;
        };
        // Opening counts up and closing counts down, so 0 means every opened dialog was closed,
        // and a second close would show as -1.
        views.openDialog = [this](const auto&) { ++dialogsOpen; };
        views.closeDialog = [this](const auto&) { --dialogsOpen; };
        manager = std::make_shared<ApplicationUpdateManager>();
        manager->currentVersion = "3.6.0";
        // No test waits for an answer from this address, since the outcomes are raised by hand.
        manager->updateCheckURL = "https://127.0.0.1:9/qorx/Korvel3/updater.xml";
    }
    void TearDown() override {
        // The manager goes while the virtual clock is still in place, because the base class takes
        // its set-up down afterwards.
        manager.reset();
        VirtualTimeTest::TearDown();
    }
    shared::qorxScripts::SharedContext part;
    // The manager's updater, as if its check had found the offer (or nothing newer).
    void offer(bool newer, const char* version = "3.7.0") {
        // An updater is made only when the manager has none, so a second offer in a row reaches
        // the same one, while an offer after a dropped updater starts afresh.
        if (!manager->applicationUpdater) manager->initializeApplicationUpdater();
        // Must be set before the event: the event carries only true or false, and the version
        // shown in the banner comes from here.
        manager->applicationUpdater->updateInfo = UpdateInfo{"https://127.0.0.1:9/K.pkg", "", version};
        manager->applicationUpdater->dispatchEvent(std::make_shared<E>(E::UPDATE_STATUS_AVAILABLE, newer));
    }
    void raise(const std::string& type, platform::runtime::Value value = {}) {
        // Needs a live updater. After an outcome that drops it, call offer() or
        // initializeApplicationUpdater() first.
        manager->applicationUpdater->dispatchEvent(std::make_shared<E>(type, std::move(value)));
    }

    // Members are built in the order they are declared, so the folder must stand before the
    // variable that takes its path.
    korvel::testing::TempDir temp;
    korvel::testing::ScopedEnv tmpdir{"TMPDIR", temp.path().string()};
    korvel::testing::Alerts alerts;
    std::shared_ptr<ApplicationUpdateManager> manager;
    std::shared_ptr<FakeBanner> banner;
    std::shared_ptr<FakeDialog> dialog;
    int bannersMade = 0;
    int dialogsOpen = 0;
};

TEST_F(ApplicationUpdateManagerTest, CompactModeMakesOneBannerAndOffersThere) {
    manager->setIsCompactNotification(true);
    manager->setIsCompactNotification(true);
    EXPECT_EQ(bannersMade, 1);
    // Made explicitly here to read installOnceDownload before any offer; the offer below then
    // reuses this updater.
    manager->initializeApplicationUpdater();
    EXPECT_FALSE(manager->applicationUpdater->installOnceDownload) << "the banner waits for the user";

    offer(false);
    EXPECT_EQ(manager->applicationUpdater, nullptr) << "nothing newer: the updater goes";
    EXPECT_TRUE(banner->versions.empty()) << "and the banner is not touched";
    EXPECT_TRUE(manager->lastCheckDate);

    offer(true);
    offer(true);
    EXPECT_EQ(banner->versions, (std::vector<std::string>{"3.7.0", "3.7.0"})) << "the same offer is set again";
    ASSERT_NE(manager->applicationUpdater, nullptr) << "the offer keeps its updater";
    EXPECT_EQ(dialogsOpen, 0);

    // Cancel while downloading keeps the offer, so the banner can download again.
    banner->dispatchEvent(IUpdateNotification::EVENT_UPDATE_CONFIRM);
    EXPECT_TRUE(manager->applicationUpdater->downloadFileLoader);
    raise(E::DOWNLOAD_PROGRESS, 40.0);
    banner->dispatchEvent(IUpdateNotification::EVENT_UPDATE_CANCEL);
    ASSERT_NE(manager->applicationUpdater, nullptr);
    // The loader object remains after the cancel but no longer loads, so the download was stopped
    // and not merely hidden.
    EXPECT_FALSE(manager->applicationUpdater->downloadFileLoader->loading());
    EXPECT_EQ(banner->progress, std::vector<double>{40.0});

    // This event is raised as a plain Event without a value, so the manager must handle it without
    // expecting an ApplicationUpdateEvent.
    manager->applicationUpdater->dispatchEvent(std::make_shared<Event>(E::INSTALLER_READY, false, false));
    EXPECT_TRUE(banner->ready);
    raise(E::INSTALLER_SHOWN, "/tmp/korvel-update-x");
    EXPECT_TRUE(banner->shown) << "the banner says the package waits in its folder, not installed";
    ASSERT_NE(manager->applicationUpdater, nullptr) << "the banner can show the folder again";
}

TEST_F(ApplicationUpdateManagerTest, CheckErrorDropsTheUpdaterAndKeepsTheLastDate) {
    manager->initializeApplicationUpdater();
    raise(E::UPDATE_ERROR);
    EXPECT_EQ(manager->applicationUpdater, nullptr);
    EXPECT_FALSE(manager->lastCheckDate) << "only a check with a status counts";
    EXPECT_TRUE(alerts.shown().empty()) << "nothing is shown";
}

TEST_F(ApplicationUpdateManagerTest, DialogModeOpensOneDialogAndFollowsIt) {
    offer(true);
    ASSERT_EQ(dialogsOpen, 1);
    // The opposite of compact mode: confirming in the dialog covers the installation too, so
    // nothing waits for a second choice.
    EXPECT_TRUE(manager->applicationUpdater->installOnceDownload);
    dialog->dispatchEvent(IUpdateNotification::EVENT_UPDATE_CONFIRM);
    raise(E::DOWNLOAD_PROGRESS, 12.5);
    raise(E::DOWNLOAD_PROGRESS, 100.0);
    EXPECT_EQ(dialog->progress, (std::vector<double>{12.5, 100.0}));
    raise(E::INSTALLER_SHOWN, "/tmp/korvel-update-x");
    EXPECT_EQ(dialogsOpen, 0) << "the folder is shown and the program keeps running: the dialog goes";
    EXPECT_EQ(manager->applicationUpdater, nullptr);
}

TEST_F(ApplicationUpdateManagerTest, DialogCancelClosesAndDropsTheUpdater) {
    offer(true);
    dialog->dispatchEvent(IUpdateNotification::EVENT_UPDATE_CANCEL);
    EXPECT_EQ(dialogsOpen, 0);
    EXPECT_EQ(manager->updateNotification, nullptr);
    EXPECT_EQ(manager->applicationUpdater, nullptr);
}

TEST_F(ApplicationUpdateManagerTest, DownloadErrorTextReachesTheAlertUnchanged) {
    // The dialog round must come first: no banner exists yet then, which is why the last step of
    // the loop tests for one.
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "banner" : "dialog");
        manager->setIsCompactNotification(compact);
        offer(true);
        raise(E::DOWNLOAD_ERROR, "Error downloading update file: Connection refused");
        // take() also empties the list, so the second round sees only its own alert.
        EXPECT_EQ(alerts.take(), std::vector<std::string>{"Error!: Error downloading update file: Connection refused"});
        EXPECT_EQ(manager->applicationUpdater, nullptr);
        EXPECT_EQ(dialogsOpen, 0);
        // A banner action after the error finds no updater and does nothing.
        if (banner) banner->dispatchEvent(IUpdateNotification::EVENT_UPDATE_CONFIRM);
    }
}

TEST_F(ApplicationUpdateManagerTest, ArbitraryInstallerAlwaysOpensTheDialog) {
    manager->setIsCompactNotification(true);
    manager->downloadArbitraryInstaller("https://127.0.0.1:9/Other.pkg");
    EXPECT_EQ(dialogsOpen, 1);
    EXPECT_TRUE(dialog->arbitrary);
    // The caller gives just an address, so the offer is filled with 0.0.0 in place of a version.
    EXPECT_EQ(manager->applicationUpdater->updateInfo->version, "0.0.0");
}

}  // namespace
}  // namespace shared::qorxScripts::updater

#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/File.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/fs/SharedObject.hpp"
#include "platform/ui/popups/Alert.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/SOController.hpp"
#include "qorxScripts/managers/ZELQFileFormat.hpp"
#include "qorxScripts/managers/ZELQPreferencesFile.hpp"
#include "qorxScripts/managers/ZELQSavedLoginFile.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "qorxScripts/socket/HandshakePacer.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/controllers/KorvelInterfaceProvider.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "shared/qorxScripts/utils/CriticalAlert.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"
#include "shared/views/ViewsTest.hpp"
#include "support/EngineParts.hpp"
#include "support/TempDir.hpp"
#include "support/net/TestPki.hpp"
#include "system/network/FakeIcmpLayer.hpp"
#include "system/network/Pinger.hpp"
#include "views/components/ZELQListView.hpp"

namespace korvel::testing {

// The library screens on the headless stage over a list store in a fresh storage folder: files
// are planted first, then `start()` makes the connection manager and the list updater as the
// program does (their reads of the saved login and the preferences start there).
class LibraryTest : public ViewsTest {
protected:
    // A list file of one firewall on a loopback address nothing answers on.
    static std::string oneFirewallList() {
        auto record = std::make_shared<shared::qorxScripts::valueObjects::ConnectionVO>();
        record->hostIP = "127.0.0.250";
        record->hostPort = 4443;
        record->userName = "alice";
        record->userPass = platform::runtime::Secret("fw-pass");
        record->description = "Office";
        return qorxScripts::managers::ZELQFileFormat::write({record}, "Office.zelq");
    }

    void SetUp() override {
        ViewsTest::SetUp();
        // The screens take their layouts from their variants, so they are tested in the product's
        // theme (on the fixed-advance text engine).
        shared::themes::korvel::KorvelTheme::initializeTheme();
        shared::qorxScripts::valueObjects::resetStaticsForTests();
        engine_.emplace(storage.path(), icmp);
    }
    void TearDown() override {
        stop();
        engine_.reset();
        ViewsTest::TearDown();
    }

    std::filesystem::path userFolder() const {
        return storage.path() / qorxScripts::valueObjects::ConstantsKorvelVO::LOCAL_ZELQ_DIRECTORY;
    }
    void plant(const std::string& name, const std::string& text = oneFirewallList()) {
        std::filesystem::create_directories(userFolder());
        std::ofstream(userFolder() / name, std::ios::binary) << text;
    }
    void plantSavedLogin(const std::string& user, const std::string& password) {
        plant(qorxScripts::managers::ZELQUpdater::SAVED_LOGIN_FILE,
              qorxScripts::managers::ZELQSavedLoginFile::write(user, platform::runtime::Secret(password)));
    }
    // Preferences with automatic retrieval on (or off) every `hours`.
    void plantPreferences(bool autoUpdates, double hours) {
        shared::qorxScripts::valueObjects::UpdaterPreferencesVO prefs;
        prefs.isAutoUpdatesOn = autoUpdates;
        prefs.autoUpdateInEvery = hours;
        plant(qorxScripts::managers::ZELQUpdater::PREFERENCES_FILE,
              qorxScripts::managers::ZELQPreferencesFile::write(prefs));
    }

    // The engine and the store as the program makes them; their file reads still pending.
    void start() {
        manager = qorxScripts::managers::KorvelConnectionManager::getInstance();
        shared::qorxScripts::controllers::KorvelInterfaceProvider::getInstance()->korvelConnectionManager = manager;
        updater = qorxScripts::managers::ZELQUpdater::getInstance();
    }
    // The screen gone and the run ended: both singletons are made anew by the next start().
    void stop() {
        if (screen) {
            if (screen->parent()) app->removeChild(screen);
            screen->dispose();
        }
        screen.reset();
        settle();
        updater.reset();
        qorxScripts::managers::KorvelConnectionManager::resetForTests();
        manager.reset();
    }
    // Every file operation handed to the worker has reported back on the frame loop.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            platform::fs::FileWorker::instance().waitUntilIdle(5000);
            advance(20);
        }
    }
    // A new Load List screen on the stage, built at once.
    void showScreen(double width = 780, double height = 560) {
        screen = std::make_shared<views::components::ZELQListView>();
        screen->setWidth(width);
        screen->setHeight(height);
        app->addChild(screen);
        frame();
    }
    // The screen lists the folder (200 ms), the listing arrives, the grid gets it (a second).
    void showListing() {
        advance(views::components::ZELQListView::LIST_FOLDER_DELAY_MS);
        settle();
        advance(views::components::ZELQListView::SHOW_COLLECTION_DELAY_MS);
        frame();
        frame();
    }
    // The titles in the grid's order.
    std::vector<std::string> gridTitles() const {
        std::vector<std::string> out;
        auto list = screen->gridZELQ->dataProvider();
        if (!list) return out;
        for (std::size_t i = 0; i < list->length(); ++i) {
            auto record = list->valueAt(i).asObjectOf<shared::qorxScripts::valueObjects::ZELQFileVO>();
            out.push_back(record ? record->titleInUI.value_or("?") : "?");
        }
        return out;
    }
    // "title: text" of every alert shown on the stage now.
    std::vector<std::string> alertsShown() const {
        std::vector<std::string> out;
        collectAlerts(*stage, out);
        return out;
    }
    static void collectAlerts(const platform::display::DisplayObjectContainer& parent, std::vector<std::string>& out) {
        for (int i = 0; i < parent.numChildren(); ++i) {
            auto child = parent.getChildAt(i);
            if (auto alert = std::dynamic_pointer_cast<platform::ui::Alert>(child)) {
                out.push_back(alert->title().value_or("") + ": " + alert->text());
            } else if (auto container = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(child)) {
                collectAlerts(*container, out);
            }
        }
    }

    TempDir storage;
    ScopedEnv ownConfig{"XDG_CONFIG_HOME", (storage.path() / "config").string()};
    std::shared_ptr<FakeIcmpLayer> icmp = std::make_shared<FakeIcmpLayer>();
    std::shared_ptr<qorxScripts::managers::KorvelConnectionManager> manager;
    std::shared_ptr<qorxScripts::managers::ZELQUpdater> updater;
    std::shared_ptr<views::components::ZELQListView> screen;

private:
    std::optional<EngineParts> engine_;
};

}  // namespace korvel::testing

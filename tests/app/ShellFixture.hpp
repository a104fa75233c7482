#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/KorvelMaster.hpp"
#include "app/ShellViews.hpp"
#include "frontline/business/ServiceLocator.hpp"
#include "frontline/control/FrontlineEventDispatcher.hpp"
#include "platform/fs/File.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/fs/SharedObject.hpp"
#include "platform/sys/ApplicationInfo.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "qorxScripts/implementation/SharedKorvelBridgeImp.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/SOController.hpp"
#include "qorxScripts/socket/HandshakePacer.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/SharedUiTest.hpp"
#include "shared/qorxScripts/commands/SessionErrorCommand.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/controllers/KorvelInterfaceProvider.hpp"
#include "shared/qorxScripts/controllers/SOControllerGlobal.hpp"
#include "shared/qorxScripts/crashreport/AppTemplateConfiguration.hpp"
#include "shared/qorxScripts/crashreport/ExceptionListener.hpp"
#include "shared/qorxScripts/crashreport/RunMarkers.hpp"
#include "shared/qorxScripts/crashreport/views/ICrashReportPreview.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "shared/qorxScripts/ui/errorConsole/views/ErrorConsoleIndicator.hpp"
#include "shared/qorxScripts/updater/UpdateNotificationViews.hpp"
#include "shared/qorxScripts/utils/CriticalAlert.hpp"
#include "shared/qorxScripts/utils/WhatsNewChecker.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"
#include "shared/themes/korvel/KorvelTheme.hpp"
#include "support/TempDir.hpp"
#include "support/net/TestPki.hpp"
#include "system/network/FakeIcmpLayer.hpp"
#include "system/network/Pinger.hpp"

namespace korvel::testing {

// The main object with the test's log target kept once the start-up checks install theirs.
class TestMaster : public app::KorvelMaster {
public:
    explicit TestMaster(std::shared_ptr<LogLines> lines) : lines_(std::move(lines)) {}

protected:
    void initializeLogging() override {
        KorvelMaster::initializeLogging();
        ::core::logging::Logger::addTarget(lines_);
    }

private:
    std::shared_ptr<LogLines> lines_;
};

// The shell headless, on the virtual clock: a fresh storage folder and data home, every
// process-wide object new, the pinger on an in-memory network without threads.
class ShellTest : public SharedUiTest {
protected:
    void SetUp() override {
        SharedUiTest::SetUp();
        resetProcess();
        platform::fs::File::setApplicationStorageDirectoryForTests(storage.path().string());
        korvel::system::network::Pinger::resetForTests(
            {.layer = icmp, .clock = {}, .randomIndex = {}, .threaded = false});
    }
    void TearDown() override {
        if (master) {
            if (master->parent()) stage->removeChild(master);
            master.reset();
        }
        ::qorxScripts::managers::KorvelConnectionManager::resetForTests();
        platform::fs::FileWorker::instance().waitUntilIdle(5000);
        resetProcess();
        platform::fs::File::setApplicationStorageDirectoryForTests(std::nullopt);
        SharedUiTest::TearDown();
    }

    // Makes the main object; on the stage and validated unless told otherwise.
    void start(bool onStage = true) {
        master = std::make_shared<TestMaster>(log);
        // No update check reaches out of the test.
        master->appTemplateConfiguration->checkForUpdates = false;
        if (!onStage) return;
        stage->addChild(master);
        frame();
    }
    std::shared_ptr<platform::ui::Alert> alert() const { return master ? master->exitConfirmation : nullptr; }

    static void resetProcess() {
        namespace sq = shared::qorxScripts;
        sq::valueObjects::resetStaticsForTests();
        ::qorxScripts::valueObjects::ConstantsKorvelVO::resetForTests();
        platform::sys::ApplicationInfo::resetForTests();
        platform::sys::NativeApplication::resetForTests();
        platform::fs::SharedObject::resetForTests();
        ::qorxScripts::managers::SOController::resetForTests();
        sq::controllers::SOControllerGlobal::resetForTests();
        frontline::control::FrontlineEventDispatcher::releaseInstance();
        frontline::business::ServiceLocator::releaseInstance();
        sq::controllers::KorvelInterfaceProvider::resetForTests();
        sq::commands::SessionErrorCommand::LOGIN_MANAGER_PATH().reset();
        sq::ui::errorConsole::ErrorConsole::resetForTests();
        sq::ui::errorConsole::views::ErrorConsoleIndicator::resetForTests();
        sq::utils::CriticalAlert::resetForTests();
        sq::utils::WhatsNewChecker::resetForTests();
        sq::updater::UpdateNotificationViews::installed() = {};
        sq::crashreport::AppTemplateConfiguration::resetForTests();
        sq::crashreport::ExceptionListener::resetForTests();
        sq::crashreport::RunMarkers::resetForTests();
        ::qorxScripts::implementation::SharedKorvelBridgeImp::resetForTests();
        ::qorxScripts::socket::HandshakePacer::resetForTests();
        shared::themes::korvel::KorvelTheme::resetForTests();
        app::ShellViews::installed() = {};
        sq::crashreport::views::ICrashReportPreview::setFactory(nullptr);
        sq::controllers::GenericCoreControls::setBusyOverlayHost(nullptr);
    }

    TempDir storage;
    TempDir dataHome;
    ScopedEnv xdgDataHome{"XDG_DATA_HOME", dataHome.path().string()};
    std::shared_ptr<FakeIcmpLayer> icmp = std::make_shared<FakeIcmpLayer>();
    std::shared_ptr<TestMaster> master;
};

}  // namespace korvel::testing

#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/AppContext.hpp"
#include "app/KorvelMaster.hpp"
#include "app/ShellViews.hpp"
#include "frontline/FrontlineContext.hpp"
#include "frontline/business/ServiceLocator.hpp"
#include "frontline/control/FrontlineEventDispatcher.hpp"
#include "platform/fs/File.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/fs/SharedObject.hpp"
#include "platform/sys/ApplicationInfo.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "platform/sys/SysContext.hpp"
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
#include "support/EngineParts.hpp"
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

// The shell headless, on the virtual clock: a fresh storage folder and data home, the parts of the
// context the shell reaches beyond the shared UI stage's the test's own (system services, file
// system, pinger on an in-memory network without threads, framework, engine, application).
class ShellTest : public SharedUiTest {
protected:
    void SetUp() override {
        SharedUiTest::SetUp();
        shared::qorxScripts::valueObjects::resetStaticsForTests();
        system_.emplace();
        engine_.emplace(storage.path(), icmp);
        frontline_.emplace();
        application_.emplace();
        resetLooks();
    }
    void TearDown() override {
        if (master) {
            if (master->parent()) stage->removeChild(master);
            master.reset();
        }
        application_.reset();
        frontline_.reset();
        engine_.reset();
        system_.reset();
        resetLooks();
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

    // What no part holds yet: the product's theme and the crash report's preview factory.
    static void resetLooks() {
        shared::themes::korvel::KorvelTheme::resetForTests();
        shared::qorxScripts::crashreport::views::ICrashReportPreview::setFactory(nullptr);
    }

    TempDir storage;
    TempDir dataHome;
    ScopedEnv xdgDataHome{"XDG_DATA_HOME", dataHome.path().string()};
    std::shared_ptr<FakeIcmpLayer> icmp = std::make_shared<FakeIcmpLayer>();
    std::shared_ptr<TestMaster> master;

private:
    std::optional<platform::sys::SysContext> system_;
    std::optional<EngineParts> engine_;
    std::optional<frontline::FrontlineContext> frontline_;
    std::optional<app::AppContext> application_;
};

}  // namespace korvel::testing

#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/Lifetime.hpp"
#include "platform/sys/InvokeEvent.hpp"
#include "platform/ui/controls/Application.hpp"
#include "shared/qorxScripts/crashreport/AppTemplateConfiguration.hpp"
#include "shared/qorxScripts/crashreport/views/CrashNotification.hpp"
#include "shared/qorxScripts/updater/ApplicationUpdateManager.hpp"

namespace platform::window {
class NativeWindow;
}

namespace shared::qorxScripts::core {

// The base of the application's main object. Around the product's own screens it runs the
// start-up checks once, on the "invoke" event or 1000 ms after initialisation, whichever comes
// first: the three log targets, the handlers of uncaught errors, the start marker and the crash
// log of the previous run, then either the crash notice (with the report) or the update check and
// What's New. It re-checks for updates when the window comes back from a minimise on another day,
// and removes the marker and the crash log at a clean exit.
//
// The decision is logged at INFO ("Start-up checks (...): ..."), so that a smoke test can read it.
class HalvoricTemplateApplication : public platform::ui::Application {
public:
    static constexpr double INVOKE_CHECK_TIMEOUT_MS = 1000;
    static constexpr double WHATS_NEW_DELAY_MS = 1000;

    HalvoricTemplateApplication();

    std::shared_ptr<crashreport::AppTemplateConfiguration> appTemplateConfiguration;
    bool applicationQuitUnexpectedly = false;
    bool isCrashLogExistsFromPreviousSession = false;
    bool isMinimized = false;
    // The delays go with the application: neither runs into one that has gone.
    platform::runtime::Delay invokeCheckTimeout;
    crashreport::views::CrashNotificationPtr crashNotification;

    const updater::ApplicationUpdateManagerPtr& applicationUpdateManager() const { return _applicationUpdateManager; }
    const std::optional<std::string>& updateCheckURL() const { return _updateCheckURL; }
    const std::optional<std::string>& setUpdateCheckURL(std::optional<std::string> v);

    // The window whose minimise, show and close request the base follows.
    void setApplicationWindow(const std::shared_ptr<platform::window::NativeWindow>& window);
    std::shared_ptr<platform::window::NativeWindow> applicationWindow() const { return window_.lock(); }

    virtual void onInvokeEvent(platform::sys::InvokeEvent& e);
    void runLogAndUpdateChecks();
    bool startupChecksDone() const { return startupChecksDone_; }
    void initializeUpdateCheck();
    void initializeWhatsNew();
    bool crashLogExists() const;
    bool deleteCrashLog();
    bool deleteStartFile();

    void onCrashNotificationClose(platform::runtime::Event& e);
    void onSubmitReport(platform::runtime::Event& e);
    void onQorxException(const std::exception_ptr& error);

    void onApplicationWindowMinimized(platform::runtime::Event& e);
    void onApplicationWindowRestoredOrActivated(platform::runtime::Event& e);
    virtual void onApplicationCloseRequest(platform::runtime::Event& e);
    void onApplicationExit(platform::runtime::Event& e);

    std::string className() const override { return "HalvoricTemplateApplication"; }

protected:
    void initialize() override;
    // Steps 3 to 6 of the start-up checks and the uncaught-error handler; tests add their own
    // target after these.
    virtual void initializeLogging();

private:
    void showCrashNotice();
    void releaseCrashNotice();
    void runChecks(const char* trigger);

    updater::ApplicationUpdateManagerPtr _applicationUpdateManager;
    std::optional<std::string> _updateCheckURL;
    std::weak_ptr<platform::window::NativeWindow> window_;
    bool startupChecksDone_ = false;
    platform::runtime::Delay whatsNewTimeout_;
};

}  // namespace shared::qorxScripts::core

#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/Lifetime.hpp"
#include "shared/qorxScripts/updater/ApplicationUpdateManager.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

namespace qorxScripts::managers {

// What the state watcher needs of the application window. The window raises EVENT_MINIMIZE,
// EVENT_SHOW and a cancelable EVENT_CLOSE (preventing it keeps the window open).
class IWatchedWindow : public platform::runtime::EventDispatcher {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_MINIMIZE{"minimize"};
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_SHOW{"show"};
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_CLOSE{"close"};

    virtual void minimize() = 0;
    virtual void setMinimumSize(int width, int height) = 0;
    virtual void setWidth(int width) = 0;
    virtual void setHeight(int height) = 0;
};

// Watches the application across runs and within one: whether the previous run ended without
// cleaning up (the start marker "start" in the storage folder was left behind) and whether a
// crash log ("logs/crash.txt") waits; uncaught errors to the log; an update check when the
// window is shown again after a minimise; the exit confirmation; and, when the application
// exits, the start marker and a crash log that was there at start removed (one written during
// this run survives for the next start). Everything happens from the constructor: it stores the
// running application's metadata in ConstantsCoreVO::APPLICATION_META(), makes its own update
// manager (the running version from that metadata, the descriptor address from Config), becomes
// the frame loop's
// uncaught-error handler (the one it replaced is put back when the watcher goes) and joins
// ExceptionListener's callbacks (its entry does nothing once the watcher is gone). Main thread
// only.
class ApplicationStateWatcher {
public:
    static inline const std::string crashLogFile = "logs/crash.txt";
    static inline const std::string START_FILE_TEXT = "start";

    // Where the watcher's update manager looks for the update descriptor unless Config names
    // another address: the development web server's.
    static inline const std::string DEFAULT_UPDATE_CHECK_URL =
        std::string(shared::qorxScripts::valueObjects::URLDescriptorVO::FIRST_DEV_HOST_PREFIX) +
        "KorvelQorxMaster/updater.xml";

    struct Config {
        std::shared_ptr<IWatchedWindow> window;
        // Starts an update check; the watcher's own update manager checks when none is given.
        std::function<void()> initializeUpdateCheck;
        std::optional<std::string> updateCheckURL = DEFAULT_UPDATE_CHECK_URL;
    };

    // Throws when the start marker cannot be written.
    explicit ApplicationStateWatcher(Config config);
    ~ApplicationStateWatcher();
    ApplicationStateWatcher(const ApplicationStateWatcher&) = delete;
    ApplicationStateWatcher& operator=(const ApplicationStateWatcher&) = delete;

    // The update manager the constructor made; the same one for the watcher's whole life.
    const std::shared_ptr<shared::qorxScripts::updater::ApplicationUpdateManager>& applicationUpdateManager() const {
        return _applicationUpdateManager;
    }

    static bool crashLogExists();
    // False when the deletion failed (the failure is logged).
    bool deleteCrashLog();
    bool deleteStartFile();

    void onApplicationWindowMinimized();
    void onApplicationWindowRestoredOrActivated();
    void onApplicationCloseRequest(platform::runtime::Event& event);
    void onUncaughtError(const std::string& text);
    void onQorxException(const std::exception& error);
    // An exception that escaped the event loop, as ExceptionListener hands it on.
    void onQorxException(const std::exception_ptr& error);
    void onApplicationResized(int width, int height);
    void onApplicationExit(platform::runtime::Event& event);

    bool isMinimized = false;
    bool isExitConfirmationShowing = false;
    bool applicationQuitUnexpectedly = false;
    bool isCrashLogExistsFromPreviousSession = false;

private:
    std::string _startFileName = "start";
    std::shared_ptr<shared::qorxScripts::updater::ApplicationUpdateManager> _applicationUpdateManager;
    Config config_;
    platform::runtime::LifeGuard life_;
    platform::runtime::ListenerToken minimizeToken_{}, showToken_{}, closeToken_{}, exitToken_{};
    platform::runtime::UncaughtHandler previousUncaughtHandler_;
};

}  // namespace qorxScripts::managers

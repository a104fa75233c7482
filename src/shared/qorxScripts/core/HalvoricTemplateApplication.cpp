/*
 * Drives a run from construction to exit around one pass of start-up checks. The invoke event, the
 * start-up delay and runLogAndUpdateChecks all end in runChecks, which opens the logs, reads what
 * the previous run left behind and picks one of two paths: the crash notice, whose closing leads
 * on to the update check, or the update check and What's New straight away. The start marker ties
 * runs together: it is written at the start and deleted at exit, so a marker found at the start
 * means that the run before did not reach its exit handler. Window events only feed the later
 * update checks.
 */
#include "shared/qorxScripts/core/HalvoricTemplateApplication.hpp"

#include <ctime>

#include "core/logging/LogLevel.hpp"
#include "core/logging/Logger.hpp"
#include "core/logging/targets/FileTarget.hpp"
#include "core/logging/targets/SysPrintTarget.hpp"
#include "harrowind/desktop/application/Application.hpp"
#include "platform/fs/File.hpp"
#include "platform/runtime/Lifetime.hpp"
#include "platform/sys/ApplicationInfo.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/window/NativeWindow.hpp"
#include "shared/qorxScripts/crashreport/ExceptionListener.hpp"
#include "shared/qorxScripts/crashreport/RunMarkers.hpp"
#include "shared/qorxScripts/ui/errorConsole/views/ErrorConsoleIndicator.hpp"
#include "shared/qorxScripts/ui/utils/SharedQorxUtilsDisplay.hpp"
#include "shared/qorxScripts/updater/ApplicationUpdater.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/whatsnew/views/WhatsNewPopup.hpp"
#include "shared/views/SharedViews.hpp"

namespace shared::qorxScripts::core {

using ::core::logging::Logger;
using ::core::logging::LogLevel;
using crashreport::RunMarkers;
using crashreport::views::CrashNotification;
using platform::runtime::Event;
using platform::ui::PopUpManager;
using valueObjects::ConstantsCoreVO;

namespace {

// "day:month" of a moment in local time; the year is not part of it.
std::string dayKey(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_mon counts from 0, hence the + 1: 3 February gives "3:2". The text is only compared for
    // equality and has no order.
    return std::to_string(local.tm_mday) + ":" + std::to_string(local.tm_mon + 1);
}

// FileTarget takes the folder and the file name apart, while RunMarkers hands out whole paths:
// "/a/b/app.log" becomes "/a/b" and "app.log".
std::pair<std::string, std::string> folderAndName(const std::string& path) {
    const platform::fs::File file(path);
    return {file.parent()->nativePath(), file.name()};
}

}  // namespace

// The configuration is only taken here, not read: the main class fills in its addresses later, so
// runChecks is the place that copies the update address to the manager.
HalvoricTemplateApplication::HalvoricTemplateApplication()
    : appTemplateConfiguration(crashreport::AppTemplateConfiguration::getInstance()),
      _applicationUpdateManager(std::make_shared<updater::ApplicationUpdateManager>()) {
    // The views the headless parts hand their work to: the update dialog and banner, the busy
    // overlay, the utility library's form container and busy sheet, the error indicator and its
    // popup, the What's New tab. Installed before the main
    // class switches the update manager to its banner.
    ::shared::views::installSharedViews();
    ui::utils::installSharedQorxUtilsDisplay();
    ui::errorConsole::views::ErrorConsoleIndicator::install();
    whatsnew::views::installWhatsNewView();
    _applicationUpdateManager->currentVersion = platform::sys::ApplicationInfo::version();
    platform::sys::NativeApplication::getInstance()->addEventListener(platform::sys::NativeApplication::EXIT, this,
                                                                      &HalvoricTemplateApplication::onApplicationExit);
}

// Keeps the manager's address and the own copy equal. The manager is served first, because the
// move on the next line leaves v without a dependable value. An empty optional clears both.
const std::optional<std::string>& HalvoricTemplateApplication::setUpdateCheckURL(std::optional<std::string> v) {
    if (_applicationUpdateManager) _applicationUpdateManager->updateCheckURL = v;
    _updateCheckURL = std::move(v);
    return _updateCheckURL;
}

// Holds the window weakly, so the application does not keep it alive and applicationWindow() gives
// null once it is gone. A null window is still passed on as the main window, but then there is
// nothing to listen to.
void HalvoricTemplateApplication::setApplicationWindow(const std::shared_ptr<platform::window::NativeWindow>& window) {
    window_ = window;
    harrowind::desktop::application::Application::setMainWindow(window);
    if (!window) return;
    window->addEventListener(platform::window::NativeWindow::MINIMIZE, this,
                             &HalvoricTemplateApplication::onApplicationWindowMinimized);
    window->addEventListener(platform::window::NativeWindow::SHOW, this,
                             &HalvoricTemplateApplication::onApplicationWindowRestoredOrActivated);
    window->addEventListener(Event::CLOSING, this, &HalvoricTemplateApplication::onApplicationCloseRequest);
}

// Starts the fallback for a run in which no invoke event arrives. The callback may hold a bare
// this because the delay is a member and goes with the application.
void HalvoricTemplateApplication::initialize() {
    Application::initialize();
    invokeCheckTimeout.start(INVOKE_CHECK_TIMEOUT_MS, [this] { runChecks("1000 ms after start"); });
}

void HalvoricTemplateApplication::onInvokeEvent(platform::sys::InvokeEvent&) { runChecks("invoke"); }

// Lets a caller run the checks without waiting for the event or the delay. Once they have run, a
// further call changes nothing.
void HalvoricTemplateApplication::runLogAndUpdateChecks() { runChecks("requested"); }

// Must run after the choice of duplicate-instance names, since both file paths are asked from
// RunMarkers here, and before the first log line of the checks. The console and the application
// log take everything from DEBUG up; the crash log takes FATAL only, so an ordinary run adds no
// lines to it.
void HalvoricTemplateApplication::initializeLogging() {
    Logger::init(LogLevel::DEBUG, false);
    Logger::addTarget(
        std::make_shared<::core::logging::targets::SysPrintTarget>(LogLevel::DEBUG, true, false, true, false));
    const auto [appFolder, appName] = folderAndName(RunMarkers::appLogPath());
    Logger::addTarget(std::make_shared<::core::logging::targets::FileTarget>(
        appFolder, ::core::logging::targets::FileTargetOptions{.filename = appName,
                                                               .numLogFiles = 9,
                                                               .logLevel = LogLevel::DEBUG,
                                                               .printTime = true,
                                                               .machineReadable = false,
                                                               .clearLogFile = true,
                                                               .useThread = false}));
    const auto [crashFolder, crashName] = folderAndName(RunMarkers::crashLogPath());
    // Unlike the application log, this one is opened with clearLogFile off: the text of the
    // previous run must survive until the checks have looked for it and the crash report has read
    // it.
    Logger::addTarget(std::make_shared<::core::logging::targets::FileTarget>(
        crashFolder, ::core::logging::targets::FileTargetOptions{.filename = crashName,
                                                                 .numLogFiles = 0,
                                                                 .logLevel = LogLevel::FATAL,
                                                                 .printTime = true,
                                                                 .machineReadable = false,
                                                                 .clearLogFile = false,
                                                                 .useThread = false}));
    // Errors that the frame loop caught in a handler: FATAL, so that they reach the crash log.
    platform::runtime::setUncaughtHandler([](const std::string& where, const std::string& what) {
        Logger::fatal("Fatal error. UncaughtErrorEvent: " + what + " (in " + where + ")");
    });
}

// The trigger only words the log line. The delay is cancelled before the guard, and the flag is
// set before any work, so a second trigger, even one that arrives during the checks, returns at
// once.
void HalvoricTemplateApplication::runChecks(const char* trigger) {
    invokeCheckTimeout.cancel();
    if (startupChecksDone_) return;
    startupChecksDone_ = true;

    const bool duplicate = ConstantsCoreVO::IS_DUP_NATIVE_INSTANCE();
    // Has to come before initializeLogging, which fixes the log file paths for the run.
    if (duplicate) RunMarkers::useDuplicateInstanceNames();
    initializeLogging();
    Logger::debug("Halvoric application started");
    // The handler list does not belong to this object, so the callback is tied to the
    // application's lifetime and a later exception cannot reach a destroyed one.
    crashreport::ExceptionListener::onException().push_back(
        platform::runtime::whileAlive(*this, [this](const std::exception_ptr& error) { onQorxException(error); }));

    isCrashLogExistsFromPreviousSession = crashLogExists();
    if (!duplicate) {
        // Looked up before the marker is written; the other way round, this run would find its own
        // marker and report a crash at every start. A marker that is already there is left in
        // place and serves this run too, so only a missing one is written. A duplicate instance
        // skips all this, and its applicationQuitUnexpectedly stays false.
        applicationQuitUnexpectedly = RunMarkers::startFileExists();
        if (!applicationQuitUnexpectedly) {
            try {
                RunMarkers::writeStartFile();
            } catch (const std::exception& e) {
                // The run goes on; only the next start's crash detection loses this marker.
                Logger::error(std::string("Cannot write the start marker: ") + e.what());
            }
        }
        updater::ApplicationUpdater::removeOldDownloadFolders();
    }
    // Read this late so that an address the main class set after construction still counts. This
    // also replaces an address given earlier through setUpdateCheckURL.
    if (_applicationUpdateManager) setUpdateCheckURL(appTemplateConfiguration->updateCheckURL);

    const std::string why = std::string("Start-up checks (") + trigger + "): ";
    // Either sign is enough. A run that logged a FATAL error and then exited normally has removed
    // both files, so it counts as clean.
    if (applicationQuitUnexpectedly || isCrashLogExistsFromPreviousSession) {
        Logger::info(why + "the previous run did not end cleanly (start marker " +
                     (applicationQuitUnexpectedly ? "found" : "absent") + ", crash log " +
                     (isCrashLogExistsFromPreviousSession ? "found" : "absent") + "); showing the crash notice");
        showCrashNotice();
    } else {
        Logger::info(why + "the previous run ended cleanly; " +
                     (duplicate ? "no update check in a duplicate instance" : "checking for updates"));
        // A duplicate instance skips the update check but still gets What's New. The crash path
        // above does it differently: closing the notice leads to the update check and not to
        // What's New.
        if (!duplicate) initializeUpdateCheck();
        initializeWhatsNew();
    }
}

void HalvoricTemplateApplication::showCrashNotice() {
    crashNotification = std::make_shared<CrashNotification>();
    crashNotification->setTitle("Warning!");
    crashNotification->crashLogExists = crashLogExists();
    crashNotification->crashLogFilePath = RunMarkers::crashLogPath();
    crashNotification->addEventListener(CrashNotification::EVENT_CLOSE, this,
                                        &HalvoricTemplateApplication::onCrashNotificationClose);
    crashNotification->addEventListener(CrashNotification::EVENT_SUBMIT_REPORT, this,
                                        &HalvoricTemplateApplication::onSubmitReport);
    PopUpManager::addPopUp(crashNotification, sharedAs<platform::display::DisplayObject>(), true, true);
}

// The listeners go first, so nothing that the removal raises on the notice can enter the close
// handler again. The member keeps pointing to the notice afterwards.
void HalvoricTemplateApplication::releaseCrashNotice() {
    if (!crashNotification) return;
    crashNotification->removeEventListener(CrashNotification::EVENT_CLOSE, this,
                                           &HalvoricTemplateApplication::onCrashNotificationClose);
    crashNotification->removeEventListener(CrashNotification::EVENT_SUBMIT_REPORT, this,
                                           &HalvoricTemplateApplication::onSubmitReport);
    PopUpManager::removePopUp(crashNotification);
}

void HalvoricTemplateApplication::onCrashNotificationClose(Event&) {
    releaseCrashNotice();
    Logger::info("Crash notice closed; checking for updates");
    initializeUpdateCheck();
}

// Sends the report and then takes the same way out as a plain close, without waiting for the
// server's answer. The address is copied just before sending; when none is configured, submit
// reports that to the error console and the notice closes all the same.
void HalvoricTemplateApplication::onSubmitReport(Event& e) {
    if (crashNotification) {
        if (const auto& report = crashNotification->crashReport()) {
            report->crashReportSubmissionURL = appTemplateConfiguration->crashReportSubmissionURL;
            report->submit();
        }
    }
    onCrashNotificationClose(e);
}

// Does nothing when checks are switched off or no address is configured. The manager's own address
// is tested separately because setUpdateCheckURL can clear it after the checks have copied it;
// that case is logged.
void HalvoricTemplateApplication::initializeUpdateCheck() {
    if (!appTemplateConfiguration->checkForUpdates || !appTemplateConfiguration->updateCheckURL) return;
    if (_applicationUpdateManager->updateCheckURL) {
        _applicationUpdateManager->initializeUpdateCheck();
    } else {
        Logger::warning("Warning: update check URL is missing.");
    }
}

void HalvoricTemplateApplication::initializeWhatsNew() {
    if (!appTemplateConfiguration->showWhatsNew) return;
    // The popup is created and the top-level application looked up only when the delay ends, so
    // the callback needs nothing from this object.
    whatsNewTimeout_.start(WHATS_NEW_DELAY_MS, [] {
        PopUpManager::addPopUp(std::make_shared<whatsnew::views::WhatsNewPopup>(),
                               platform::ui::Application::topLevelApplication(), true, true);
    });
}

bool HalvoricTemplateApplication::crashLogExists() const { return RunMarkers::crashLogExists(); }
bool HalvoricTemplateApplication::deleteCrashLog() { return RunMarkers::deleteCrashLog(); }

// A duplicate instance writes no marker, so it reports success without touching the one that
// belongs to the first instance.
bool HalvoricTemplateApplication::deleteStartFile() {
    if (ConstantsCoreVO::IS_DUP_NATIVE_INSTANCE()) return true;
    return RunMarkers::deleteStartFile();
}

void HalvoricTemplateApplication::onQorxException(const std::exception_ptr& error) {
    utils::SharedQorxUtils::logException(error, std::string("HalvoricTemplateApplication"));
}

void HalvoricTemplateApplication::onApplicationWindowMinimized(Event&) { isMinimized = true; }

// SHOW can arrive without a minimise before it; isMinimized tells the two apart. A check runs when
// none has been made yet or when the last was on another day: "31:12" against "1:1" checks, two
// restores on one day do not. Clearing the flag makes the next SHOW wait for a new minimise.
void HalvoricTemplateApplication::onApplicationWindowRestoredOrActivated(Event&) {
    if (!isMinimized) return;
    const auto& last = _applicationUpdateManager->lastCheckDate;
    if (!last || dayKey(*last) != dayKey(std::chrono::system_clock::now())) {
        _applicationUpdateManager->initializeUpdateCheck();
    }
    isMinimized = false;
}

// Does nothing here; it is virtual and already registered on the window, so a subclass only has to
// override it to act on a close request.
void HalvoricTemplateApplication::onApplicationCloseRequest(Event&) {}

// Reached through the EXIT event only. A run that is killed skips it and leaves its marker for the
// next start to find.
void HalvoricTemplateApplication::onApplicationExit(Event&) {
    deleteStartFile();
    deleteCrashLog();
}

}  // namespace shared::qorxScripts::core

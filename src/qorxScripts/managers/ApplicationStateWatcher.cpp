/*
 * Connects start-up, window, error and exit events to a few flags and to two files in the
 * application storage folder. The constructor does all the subscribing and routes each callback
 * through whileAlive with life_. The start marker travels between runs: the constructor writes it
 * when it is absent and onApplicationExit deletes it, so a marker found at start means the last
 * run did not get it removed. The crash log is looked for once at start, and that answer decides
 * at exit whether the log may go. isMinimized links the minimise handler and the exit dialog to
 * the update check made on the next show.
 */
#include "qorxScripts/managers/ApplicationStateWatcher.hpp"

#include <exception>

#include "core/logging/Logger.hpp"
#include "platform/fs/File.hpp"
#include "platform/sys/AlertChoice.hpp"
#include "platform/sys/AlertService.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/crashreport/ExceptionListener.hpp"
#include "shared/qorxScripts/utils/FileUtil.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

namespace qorxScripts::managers {

using core::logging::Logger;
using platform::fs::File;
using valueObjects::ConstantsKorvelVO;

ApplicationStateWatcher::ApplicationStateWatcher(Config config) : config_(std::move(config)) {
    using shared::qorxScripts::valueObjects::ConstantsCoreVO;
    // The metadata has to be stored before the version lookup below, because meta refers to the
    // stored object and not to a separate copy.
    const auto& meta = ConstantsCoreVO::APPLICATION_META() = ConstantsCoreVO::runningApplicationMeta();
    // Taken before this run's error handlers are installed, so a log written later in this run
    // does not count as an old one; deleteCrashLog relies on that.
    isCrashLogExistsFromPreviousSession = crashLogExists();
    _applicationUpdateManager = std::make_shared<shared::qorxScripts::updater::ApplicationUpdateManager>();
    // Without a "version" entry the manager keeps the currentVersion it was made with.
    if (auto version = meta->find("version"); version != meta->end())
        _applicationUpdateManager->currentVersion = version->second;
    _applicationUpdateManager->updateCheckURL = config_.updateCheckURL;
    // The call returns the handler that was active before, which the destructor needs in order to
    // restore it. The text puts the error first and its place second: what "disk full" and where
    // "timer" become "disk full (in timer)".
    previousUncaughtHandler_ = platform::runtime::setUncaughtHandler(platform::runtime::whileAlive(
        life_,
        [this](const std::string& where, const std::string& what) { onUncaughtError(what + " (in " + where + ")"); }));
    shared::qorxScripts::crashreport::ExceptionListener::onException().push_back(
        platform::runtime::whileAlive(life_, [this](const std::exception_ptr& error) { onQorxException(error); }));
    // The window is optional. Without one the three window tokens keep their initial values, and
    // the destructor skips them under the same condition.
    if (auto& window = config_.window) {
        minimizeToken_ = window->addEventListener(
            IWatchedWindow::EVENT_MINIMIZE, platform::runtime::whileAlive(life_, [this](platform::runtime::Event&) {
                onApplicationWindowMinimized();
            }));
        showToken_ = window->addEventListener(IWatchedWindow::EVENT_SHOW,
                                              platform::runtime::whileAlive(life_, [this](platform::runtime::Event&) {
                                                  onApplicationWindowRestoredOrActivated();
                                              }));
        closeToken_ = window->addEventListener(
            IWatchedWindow::EVENT_CLOSE, platform::runtime::whileAlive(life_, [this](platform::runtime::Event& e) {
                onApplicationCloseRequest(e);
            }));
        window->setMinimumSize(ConstantsKorvelVO::APPLICATION_MIN_WIDTH, ConstantsKorvelVO::APPLICATION_MIN_HEIGHT);
    }
    exitToken_ = platform::sys::NativeApplication::getInstance()->addEventListener(
        platform::sys::NativeApplication::EXIT,
        platform::runtime::whileAlive(life_, [this](platform::runtime::Event& e) { onApplicationExit(e); }));
    // An existing marker is left in place, since it already serves this run as well; only a
    // missing one is written. Reading the flag has to come before the write, or every start would
    // look like the one after a crash.
    auto start = File::applicationStorageDirectory()->resolvePath(_startFileName);
    applicationQuitUnexpectedly = start->exists();
    if (!applicationQuitUnexpectedly) shared::qorxScripts::utils::FileUtil::writeToFile(*start, START_FILE_TEXT);
}

ApplicationStateWatcher::~ApplicationStateWatcher() {
    // The earlier handler is put back whatever is installed at this moment, so a handler set after
    // this watcher must be removed before the watcher goes.
    platform::runtime::setUncaughtHandler(std::move(previousUncaughtHandler_));
    if (config_.window) {
        config_.window->removeEventListener(minimizeToken_);
        config_.window->removeEventListener(showToken_);
        config_.window->removeEventListener(closeToken_);
    }
    platform::sys::NativeApplication::getInstance()->removeEventListener(exitToken_);
}

// Asks the disk at each call, unlike isCrashLogExistsFromPreviousSession, which keeps the answer
// from start-up.
bool ApplicationStateWatcher::crashLogExists() {
    return File::applicationStorageDirectory()->resolvePath(crashLogFile)->exists();
}

bool ApplicationStateWatcher::deleteCrashLog() {
    try {
        auto log = File::applicationStorageDirectory()->resolvePath(crashLogFile);
        // A log that appeared during this run is kept, and the result is still true: true means
        // that nothing failed, not that a file was deleted.
        if (log->exists() && isCrashLogExistsFromPreviousSession) log->deleteFile();
        return true;
    } catch (const std::exception& e) {
        Logger::warning(std::string("The crash log cannot be deleted: ") + e.what());
        return false;
    }
}

bool ApplicationStateWatcher::deleteStartFile() {
    try {
        auto start = File::applicationStorageDirectory()->resolvePath(_startFileName);
        if (start->exists()) start->deleteFile();
        return true;
    } catch (const std::exception& e) {
        Logger::warning(std::string("The start marker cannot be deleted: ") + e.what());
        return false;
    }
}

void ApplicationStateWatcher::onApplicationWindowMinimized() { isMinimized = true; }

void ApplicationStateWatcher::onApplicationWindowRestoredOrActivated() {
    // A show event without a minimise before it, such as the first display of the window, starts
    // no update check.
    if (!isMinimized) return;
    if (config_.initializeUpdateCheck) {
        config_.initializeUpdateCheck();
    } else {
        _applicationUpdateManager->initializeUpdateCheck();
    }
    // Cleared only after the check was started; if starting it throws, the flag stays set and the
    // next show tries again.
    isMinimized = false;
}

void ApplicationStateWatcher::onApplicationCloseRequest(platform::runtime::Event& event) {
    // The close is always stopped first, because the answer arrives later through the callback; a
    // second request while the dialog is open is stopped too but opens no second dialog.
    event.preventDefault();
    if (isExitConfirmationShowing) return;
    isExitConfirmationShowing = true;
    // The dialog can outlive the watcher, so the callback tests this token before it touches any
    // member.
    const auto alive = life_.token();
    enum class Answer { Exit, Minimize, Cancel };
    platform::sys::AlertService::current()->show(platform::sys::alertRequest<Answer>(
        "Warning!", "Are you sure you want to exit?",
        {{Answer::Exit, "Exit"}, {Answer::Minimize, "Minimize"}, {Answer::Cancel, "Cancel"}},
        [this, alive](std::optional<Answer> answer) {
            if (alive.expired()) return;
            isExitConfirmationShowing = false;
            // An empty answer matches neither branch and so acts like Cancel: the window stays
            // open and the next close request asks again.
            if (answer == Answer::Exit) {
                platform::sys::NativeApplication::getInstance()->exit(0);
            } else if (answer == Answer::Minimize) {
                // Set here as well as in the minimise handler, so the next show leads to an update
                // check even if no minimise event arrives.
                isMinimized = true;
                if (config_.window) config_.window->minimize();
            }
        }));
}

void ApplicationStateWatcher::onUncaughtError(const std::string& text) {
    Logger::fatal("Fatal error. UncaughtErrorEvent: " + text);
    shared::omniTracer::OmniTracer::getInstance()->getEvent(platform::runtime::Value(text));
}

void ApplicationStateWatcher::onQorxException(const std::exception& error) {
    shared::qorxScripts::utils::SharedQorxUtils::logException(error, std::nullopt);
}

// Passes the pointer on without rethrowing it here; this is the overload that the
// ExceptionListener callback uses.
void ApplicationStateWatcher::onQorxException(const std::exception_ptr& error) {
    shared::qorxScripts::utils::SharedQorxUtils::logException(error, std::nullopt);
}

// Width and height are corrected independently, so a window too narrow but tall enough only has
// its width changed. A size equal to the minimum is left alone.
void ApplicationStateWatcher::onApplicationResized(int width, int height) {
    if (!config_.window) return;
    if (width < ConstantsKorvelVO::APPLICATION_MIN_WIDTH)
        config_.window->setWidth(ConstantsKorvelVO::APPLICATION_MIN_WIDTH);
    if (height < ConstantsKorvelVO::APPLICATION_MIN_HEIGHT) {
        config_.window->setHeight(ConstantsKorvelVO::APPLICATION_MIN_HEIGHT);
    }
}

void ApplicationStateWatcher::onApplicationExit(platform::runtime::Event&) {
    // The two deletions catch their own standard exceptions, so a marker that cannot be removed
    // does not keep the crash log from being handled.
    deleteStartFile();
    deleteCrashLog();
}

}  // namespace qorxScripts::managers

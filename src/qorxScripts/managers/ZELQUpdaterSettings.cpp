// The list updater's two small files: the preferences and the remembered list login.
#include <exception>

#include "core/logging/Logger.hpp"
#include "platform/sys/AlertService.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/ZELQPreferencesFile.hpp"
#include "qorxScripts/managers/ZELQSavedLoginFile.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "shared/qorxScripts/utils/FileUtil.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsSharedQorx.hpp"
#include "shared/qorxScripts/valueObjects/ViewTypes.hpp"

namespace qorxScripts::managers {

using core::logging::Logger;
using platform::fs::File;
using shared::qorxScripts::events::GeneralEvent;
using shared::qorxScripts::ui::errorConsole::ErrorConsole;
using shared::qorxScripts::utils::FileUtil;
using shared::qorxScripts::valueObjects::UpdaterPreferencesVO;

// Puts the general text on the first line of the alert and the concrete failure text on the
// second. Shared by the preferences and the remembered login.
void ZELQUpdater::tellNotSaved(const std::string& what, const std::string& why) {
    platform::sys::AlertService::current()->show({"Error!", what + "\n" + why, {"OK"}, {}});
}

// Both small files are read through here: done is the member that gets the text, and pending is
// the flag that marks the read as under way. A file that does not exist ends the call before the
// flag is set, so neither done nor the event follows and the values in memory stay.
void ZELQUpdater::readSmallFile(const std::string& name, void (ZELQUpdater::*done)(const std::string&), bool& pending) {
    auto file = userFolder()->resolvePath(name);
    if (!file->exists()) return;
    // The callbacks may run after the updater is gone. They test this token before they touch this
    // or flag, which points into the updater itself.
    const auto alive = life_.token();
    bool* flag = &pending;
    pending = true;
    try {
        FileUtil::readFromFileAsync(
            file, shared::qorxScripts::utils::ReadDataFormat::DATA_FORMAT_STRING,
            [this, alive, done, flag](const File::Ptr&, const shared::qorxScripts::utils::FileContent& content) {
                if (alive.expired()) return;
                *flag = false;
                // Only a preferences read can be superseded. The && also keeps a login read that
                // ends first from clearing the mark meant for the preferences read; the exchange
                // uses the mark up, so the next read counts again.
                const bool superseded =
                    flag == &preferencesReadPending_ && std::exchange(preferencesReadSuperseded_, false);
                if (!superseded) (this->*done)(content.text);
                // The held write goes out only after the stored values have been taken over; the
                // other way round it would write the defaults over them.
                if (flag == &preferencesReadPending_ && preferencesWriteHeld_) writePreferencesNow();
                // Preferences and login may be read at the same time, so the event waits for the
                // callback after which no read is pending.
                if (!isReadingStoredSettings()) dispatchEvent(EVENT_STORED_SETTINGS_READ);
            },
            [this, alive, flag](const std::string& message) {
                if (alive.expired()) return;
                *flag = false;
                // The failed read has no text left to drop. A mark left standing would make the
                // next successful read be ignored.
                if (flag == &preferencesReadPending_) preferencesReadSuperseded_ = false;
                onZELQWriteError(message);
                // A failed read releases the held write too, or the user's change would stay in
                // memory only.
                if (flag == &preferencesReadPending_ && preferencesWriteHeld_) writePreferencesNow();
                if (!isReadingStoredSettings()) dispatchEvent(EVENT_STORED_SETTINGS_READ);
            });
    } catch (const std::exception& e) {
        // If the read cannot be started, the flag has to fall here; left standing, it would make
        // saveUpdaterPreferences hold back its writes.
        pending = false;
        onZELQWriteError(e.what());
    }
}

// ---- preferences

void ZELQUpdater::getUpdaterPreferences() {
    readSmallFile(PREFERENCES_FILE, &ZELQUpdater::onPrefReadCompletes, preferencesReadPending_);
}

// Takes over the stored preferences and then brings the timer, the screen timeout and the
// connections manager into line with them. Text that throws or yields nothing leads to
// setPreferencesFileAside and leaves these untouched.
void ZELQUpdater::onPrefReadCompletes(const std::string& text) {
    using shared::qorxScripts::valueObjects::ConstantsSharedQorx;
    using shared::qorxScripts::valueObjects::ViewTypes;
    ZELQPreferencesFile::ReadResult result;
    try {
        // viewType() can be unset, hence the test before it is dereferenced; unset counts as not
        // native.
        const bool native = ConstantsSharedQorx::viewType() && *ConstantsSharedQorx::viewType() == ViewTypes::NATIVE;
        result = ZELQPreferencesFile::read(text, *updaterPrefVO, native);
    } catch (const std::exception& e) {
        // The preferences in force stay; the file is kept aside before a later write replaces it.
        setPreferencesFileAside(e.what());
        return;
    }
    // Text that parses but holds no preferences is treated like an unreadable file, so that the
    // next write does not destroy it.
    if (!result.applied) {
        setPreferencesFileAside("it holds no preferences");
        return;
    }
    // A single unusable value does not reject the file: it is named in the log and the rest
    // counts.
    for (const auto& name : result.ignored) {
        Logger::warning("The preferences file's value of " + name + " was ignored.");
    }
    // Compared before setIsDebugColumn below; once that has run both sides are equal and the event
    // would not go out.
    if (updaterPrefVO->isShowDebug != connectionsManager->isDebugColumn()) {
        connectionsManager->dispatchEvent(std::make_shared<GeneralEvent>(
            EVENT_SHOW_DEBUG_COLUMN, platform::runtime::Value(updaterPrefVO->isShowDebug), false, false));
    }
    allowScreenTimeout();
    initiateAutoUpdateTimer();
    connectionsManager->setIsDebugColumn(updaterPrefVO->isShowDebug);
    connectionsManager->setLocalIP2Bind(updaterPrefVO->ipToBind);
    dispatchEvent(EVENT_COOKIES_LOADED);
}

void ZELQUpdater::allowScreenTimeout() const {
    // The preference says prevent while the handler expects allow, hence the negation:
    // isPreventSystemSleep true calls allow(false). Without a handler nothing happens.
    if (const auto& allow = screenTimeoutHandler()) allow(!updaterPrefVO->isPreventSystemSleep);
}

void ZELQUpdater::saveUpdaterPreferences() {
    // Writing before the stored preferences are read would replace them with the defaults.
    if (preferencesReadPending_) {
        // Only the wish to write is noted, not the values. Several calls during one read therefore
        // end in a single write of whatever is in force by then.
        preferencesWriteHeld_ = true;
        return;
    }
    writePreferencesNow();
}

void ZELQUpdater::writePreferencesNow() {
    // Cleared before the attempt, so a failed write is reported once and not repeated by the next
    // read that ends.
    preferencesWriteHeld_ = false;
    // The preferences in memory stay in force; the previous file is whole.
    if (auto failure = writePreferencesFile(*updaterPrefVO)) ErrorConsole::error(WRITE_ERROR_TEXT + *failure);
}

// Returns nothing on success and the reason as text on failure; exceptions derived from
// std::exception do not leave it, so callers need only test the result.
std::optional<std::string> ZELQUpdater::writePreferencesFile(const UpdaterPreferencesVO& prefs) {
    // Set when an unreadable file could not be moved away. Writing is then refused with that
    // reason, because it would destroy the only copy.
    if (preferencesFileKept_) return *preferencesFileKept_;
    try {
        FileUtil::writeToFile(*userFolder()->resolvePath(PREFERENCES_FILE), ZELQPreferencesFile::write(prefs));
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

void ZELQUpdater::setPreferencesFileAside(const std::string& why) {
    auto file = userFolder()->resolvePath(PREFERENCES_FILE);
    // The suffix goes behind the whole name, so a file "a.txt" becomes "a.txt.bad" in the same
    // folder.
    const platform::fs::File aside(file->nativePath() + ".bad");
    try {
        file->moveTo(aside, true);
        Logger::warning("The preferences file cannot be read (" + why + "); it was kept as " + aside.nativePath() +
                        " and the preferences stay as they are");
        ErrorConsole::error("The preferences file cannot be read; it was kept as " + aside.name() + ".");
    } catch (const std::exception& e) {
        // The text doubles as a lock: while it is set, writePreferencesFile returns it instead of
        // writing.
        preferencesFileKept_ = "the preferences file " + file->nativePath() + " cannot be read (" + why +
                               ") and cannot be set aside (" + e.what() + "); it is not overwritten";
        Logger::warning("The preferences stay as they are: " + *preferencesFileKept_);
        ErrorConsole::error("The preferences file cannot be read.");
    }
}

std::optional<std::string> ZELQUpdater::onSetUpdaterPref() {
    // Passes a copy, so preferences already changed in place take the same path of write, then
    // apply.
    return onSetUpdaterPref(UpdaterPreferencesVO(*updaterPrefVO));
}

// The file is written first and memory follows only on success, so a failure leaves the
// preferences in force as they were and hands the reason to the caller.
std::optional<std::string> ZELQUpdater::onSetUpdaterPref(const UpdaterPreferencesVO& edited) {
    if (auto failure = writePreferencesFile(edited)) {
        ErrorConsole::error(WRITE_ERROR_TEXT + *failure);
        tellNotSaved(PREFERENCES_NOT_SAVED_TEXT, *failure);
        return failure;
    }
    // The read still under way brings text older than this edit; the mark makes its callback drop
    // it.
    if (preferencesReadPending_) preferencesReadSuperseded_ = true;
    // A held write would only repeat what the file now holds.
    preferencesWriteHeld_ = false;
    *updaterPrefVO = edited;
    applyEditedPreferences();
    return std::nullopt;
}

void ZELQUpdater::applyEditedPreferences() {
    if (updaterPrefVO->isManualUpdateRequested) {
        // Has to be set before onUserLogin, which sends this date in place of lastUpdatedDate and
        // then resets it.
        lastDateUpdated_Manual = updaterPrefVO->manualUpdateFrom;
        if (savedUserLogin && !savedUserLogin->empty()) {
            onUserLogin(std::make_shared<LoginEvent>(LoginEvent::LOGIN, savedUserLogin, savedUserPassword, true),
                        false);
        } else {
            // Without a remembered user the login has to be asked for; the manual date stays set
            // until that login uses it.
            dispatchEvent(EVENT_SHOW_LOAD_LIST_LOGIN);
        }
    } else {
        // Drops a date left from a manual request that never reached a login, which would
        // otherwise shift the start of the next update.
        lastDateUpdated_Manual.reset();
    }
    if (updaterPrefVO->isAutoUpdateTimerChanged) {
        // The flag stands for one change. Left set, it would restart the timer's interval at each
        // later save.
        updaterPrefVO->isAutoUpdateTimerChanged = false;
        initiateAutoUpdateTimer();
    }
    connectionsManager->setLocalIP2Bind(updaterPrefVO->ipToBind);
    if (updaterPrefVO->isShowDebug != connectionsManager->isDebugColumn()) {
        connectionsManager->setIsDebugColumn(updaterPrefVO->isShowDebug);
        if (!connectionsManager->isDebugColumn()) connectionsManager->stopFirewallsDebug();
        connectionsManager->dispatchEvent(std::make_shared<GeneralEvent>(
            EVENT_SHOW_DEBUG_COLUMN, platform::runtime::Value(updaterPrefVO->isShowDebug), false, false));
    }
    allowScreenTimeout();
    // The ages depend on suggestedCleanOn, which may just have changed. They are worked out before
    // the collection event, so its listeners see the new marks.
    checkZELQAges();
    dispatchEvent(EVENT_COLLECTION_UPDATED);
    dispatchEvent(EVENT_SETTINGS_UPDATED);
    // The label is held weakly and may be gone by now.
    if (auto label = ipLabel.lock()) label->setDefaultIPCheckInterval(updaterPrefVO->defaultIPCheckInterval());
}

// ---- the remembered list login

void ZELQUpdater::getSavedUserLogin() {
    readSmallFile(SAVED_LOGIN_FILE, &ZELQUpdater::onSavedUserLoginRead, savedLoginReadPending_);
}

void ZELQUpdater::onSavedUserLoginRead(const std::string& text) {
    try {
        // Parsed completely before either member is assigned, so a damaged file cannot leave a new
        // user beside an old password.
        auto login = ZELQSavedLoginFile::read(text);
        savedUserLogin = std::move(login.user);
        savedUserPassword = std::move(login.password);
    } catch (const std::exception& e) {
        // Both stay as they were; the message names no password or cipher text.
        Logger::warning(std::string("The saved list login cannot be read: ") + e.what());
        ErrorConsole::error(std::string("The saved list login cannot be read: ") + e.what());
    }
}

// With save the login is written to the file and then kept in memory; without it both are removed.
// The result is empty on success, otherwise the reason for the failed write.
std::optional<std::string> ZELQUpdater::saveLoadListAuthentication(
    bool save, const std::optional<std::string>& user, const std::optional<platform::runtime::Secret>& password) {
    auto file = userFolder()->resolvePath(SAVED_LOGIN_FILE);
    if (save) {
        // A missing password is stored as an empty one, and memory gets the same value as the
        // file.
        const platform::runtime::Secret secret = password.value_or(platform::runtime::Secret());
        try {
            FileUtil::writeToFile(*file, ZELQSavedLoginFile::write(user.value_or(""), secret));
            // Reached only once the file is written, so memory never holds a login that failed to
            // be stored.
            savedUserLogin = user.value_or("");
            savedUserPassword = secret;
        } catch (const std::exception& e) {
            ErrorConsole::error(WRITE_ERROR_TEXT + e.what());
            return std::string(e.what());
        }
        return std::nullopt;
    }
    if (!file->exists()) return std::nullopt;
    try {
        file->deleteFile();
    } catch (const std::exception& e) {
        Logger::warning(std::string("The saved list login is deleted in the background: ") + e.what());
        file->deleteFileAsync();
    }
    // Cleared even if the deletion is still running in the background, so the timer stops signing
    // in with this login at once.
    savedUserLogin.reset();
    savedUserPassword.reset();
    return std::nullopt;
}

void ZELQUpdater::onUserSuccessfullyAuthenticated(GeneralEvent& general) {
    if (auto login = general.data().asObjectOf<LoginEvent>()) {
        const auto failure =
            saveLoadListAuthentication(login->isSaveAuthentication, login->userName, login->userPassword);
        // A sign-in of the user's own tells; an automatic update's quiet one leaves the error
        // console entry only.
        if (failure && !userLoginClass->runHidesAlerts()) tellNotSaved(LOGIN_NOT_SAVED_TEXT, *failure);
    }
    // Passed on whatever became of the saving: a login that could not be stored is still a
    // successful one.
    dispatchEvent(general.clone());
}

}  // namespace qorxScripts::managers

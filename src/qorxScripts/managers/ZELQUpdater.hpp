#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/fs/File.hpp"
#include "platform/fs/FileListEvent.hpp"
#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/Lifetime.hpp"
#include "platform/runtime/Secret.hpp"
#include "platform/runtime/Timer.hpp"
#include "qorxScripts/managers/ZELQUserLoginManager.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/events/ZELQUpdateLoginEvent.hpp"
#include "shared/qorxScripts/utils/ReadDataFormat.hpp"
#include "shared/qorxScripts/valueObjects/UpdaterPreferencesVO.hpp"
#include "shared/qorxScripts/valueObjects/ZELQFileVO.hpp"

namespace qorxScripts::managers {

class KorvelConnectionManager;

// Whatever takes the public-IP check interval of the preferences (the firewall list screen's
// address label).
class IIPCheckIntervalTarget {
public:
    virtual ~IIPCheckIntervalTarget() = default;
    virtual void setDefaultIPCheckInterval(std::int32_t seconds) = 0;
};

// The keeper of the stored firewall-list files in the per-user folder "korvelUser": it lists
// them into one collection for the library screen, writes downloaded lists and lists saved under
// a name, deletes and loads them, keeps their bookmarks in the product's store, ages them, owns
// the updater preferences ("preferences.zelu"), the remembered list login ("userData.zelu") and
// the automatic list update on a timer.
//
// It and the connection manager make each other on first use; whichever is asked for first,
// exactly one of each exists. The two file reads the constructor starts complete later on the
// frame loop. Every file it writes is replaced atomically (0600, the folder 0700); nothing it
// logs holds a password or cipher text. Main thread only.
class ZELQUpdater : public platform::runtime::EventDispatcher {
    struct Key {};

public:
    using Date = std::chrono::system_clock::time_point;
    using ZELQFileVO = shared::qorxScripts::valueObjects::ZELQFileVO;
    using ZELQFileVOPtr = shared::qorxScripts::valueObjects::ZELQFileVOPtr;
    using LoginEvent = shared::qorxScripts::events::ZELQUpdateLoginEvent;

    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_COLLECTION_UPDATED{
        "eventZELQCollectionUpdated"};
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_COOKIES_LOADED{
        "eventCookiesLoaded"};
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_SHOW_LOAD_LIST_LOGIN{
        "eventShowLoadListLoginView"};
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_SETTINGS_UPDATED{
        "event-settings-updated"};
    // Raised when the last pending read of "preferences.zelu" and "userData.zelu" has ended, in
    // success or failure: screens that show the saved login or the retrieval switch wait for it,
    // so that a state read half-way is never written back.
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_STORED_SETTINGS_READ{
        "eventStoredSettingsRead"};
    static inline const std::string KEY_COOKIE_ZELQ_BOOKMARK = "zelq-cookie-bookmark-keyword";
    static inline const std::string PREFERENCES_FILE = "preferences.zelu";
    static inline const std::string SAVED_LOGIN_FILE = "userData.zelu";
    static inline const std::string WRITE_ERROR_TEXT = "ZELQ file write error: ";
    static inline const std::string NO_NEW_UPDATES_TEXT = "No new updates available.";
    // The "Error!" alert of a save the user asked for that did not reach the disk; the reason
    // follows on the next line.
    static inline const std::string PREFERENCES_NOT_SAVED_TEXT = "The preferences were not saved.";
    static inline const std::string LIST_NOT_SAVED_TEXT = "The list was not saved.";
    static inline const std::string LOGIN_NOT_SAVED_TEXT = "The list login was not saved.";
    static inline const std::string BOOKMARK_NOT_SAVED_TEXT = "The favorite was not saved.";
    // That alert: the text, and the reason on the next line.
    static void tellNotSaved(const std::string& what, const std::string& why);
    // Raised on the connection manager; the firewall list screen shows or hides its debug column.
    static inline const platform::runtime::EventType<shared::qorxScripts::events::GeneralEvent> EVENT_SHOW_DEBUG_COLUMN{
        "event-show-debug-column"};

    explicit ZELQUpdater(Key);
    ~ZELQUpdater() override;

    static std::shared_ptr<ZELQUpdater> getInstance();
    // Whether the system may blank the screen or sleep (true when the preferences do not prevent
    // it); the shell installs the window's switch here. Nothing happens without one.
    static std::function<void(bool allowed)>& screenTimeoutHandler();
    // Forgets the live part's instance; the connection manager's end calls it.
    static void forgetInstance();

    // ---- state (read by the screens)
    std::shared_ptr<ZELQFileCollection> zelqFileListAC = std::make_shared<ZELQFileCollection>();
    std::optional<std::string> savedUserLogin;
    std::optional<platform::runtime::Secret> savedUserPassword;
    ZELQFileVOPtr presentlySelectedZELQTitle;
    std::shared_ptr<shared::qorxScripts::valueObjects::UpdaterPreferencesVO> updaterPrefVO;
    std::shared_ptr<KorvelConnectionManager> connectionsManager;
    std::weak_ptr<IIPCheckIntervalTarget> ipLabel;
    std::shared_ptr<ZELQUserLoginManager> userLoginClass;
    std::optional<Date> lastDateUpdated_Manual;
    std::shared_ptr<platform::runtime::Timer> updaterTimer;
    bool isDirectoryListingAttempted = false;
    // Native path to record: every listed file and every file whose write was started.
    std::map<std::string, ZELQFileVOPtr> zelqWriteMap;
    std::map<std::string, bool> zelqBookmarkMap;
    bool isZELQCheckConducted = false;
    const std::shared_ptr<ZELQFileCollection>& zelqDeletedList() const { return zelqDeletedList_; }
    // Whether the preferences or the saved login are still being read (see
    // EVENT_STORED_SETTINGS_READ).
    bool isReadingStoredSettings() const { return preferencesReadPending_ || savedLoginReadPending_; }

    // ---- stored list files
    static platform::fs::File::Ptr userFolder();
    // The stored list file for a title or a typed name: "/", "\", NUL, control characters and
    // leading dots are replaced by "_", a trailing ".zelq" in any letter case is written
    // ".zelq" and any other name gets ".zelq" added. Absent for "", "." and "..", and for a
    // name that would leave the per-user folder.
    static platform::fs::File::Ptr listFileFor(const std::string& name);

    void getZELQFileSys();
    void handleDirectoryListing(platform::fs::FileListEvent& listing);
    // Starts writing a downloaded list; false (nothing written) when its file is known already
    // or its name is refused.
    bool saveZELQFileSys(const ZELQFileVOPtr& record);
    // Why a name typed for a list cannot be a stored list's name, or nothing: empty once the
    // spaces around it are trimmed, holding "/" or NUL, or over MAX_LIST_NAME_BYTES (a file name
    // holds 255 bytes, ".zelq" takes five).
    static inline const std::string LIST_NAME_REQUIRED_ERROR = "File Name is a Required Field";
    static inline const std::string LIST_NAME_CHARACTER_ERROR = "File Name may not contain \"/\" or NUL characters.";
    static inline const std::string LIST_NAME_LENGTH_ERROR = "File Name is too long (at most 250 characters).";
    static constexpr std::size_t MAX_LIST_NAME_BYTES = 250;
    static std::optional<std::string> listNameError(const std::string& name);
    // Saves the connection manager's current list as a stored list of that name, at once (the
    // user waits for it). A name that listNameError refuses, or a write that fails, is reported
    // ("Error!") and its reason returned; the stored lists are then as they were.
    std::optional<std::string> saveUrbitaryFileSys(const std::string& fileName);
    void onWriteCompletes(const platform::fs::File::Ptr& file);
    void onZELQWriteError(const std::string& message);
    void onZELQDelete(const ZELQFileVOPtr& record);
    void onZELQLoad(const ZELQFileVOPtr& record);
    // Another list was opened: no stored file is the loaded one any more.
    void clearPresentlySelectedZELQRef();
    // Stores the bookmark flags, with the flag of the record given (a change by hand). When they
    // cannot be stored, the record's flag goes back to the stored one, the user is told why
    // ("Error!") and the reason is returned.
    std::optional<std::string> saveZELQBookmark(const ZELQFileVOPtr& record);
    void onOpenLogFolder();
    // The connection manager's list-loaded event, raised again on the updater.
    void onZELQLoaded(platform::runtime::Event& event);

    // ---- preferences
    void getUpdaterPreferences();
    void onPrefReadCompletes(const std::string& text);
    // Writes "preferences.zelu"; held until the first read has completed or found no file.
    void saveUpdaterPreferences();
    // Stores the preferences edited in the settings window and, once they are on disk, makes them
    // the record in force and applies them. When they cannot be written nothing changes: the user
    // is told why ("Error!") and the reason is returned. A read of the file still pending is
    // dropped, since it would bring the old values back over the new ones.
    std::optional<std::string> onSetUpdaterPref(const shared::qorxScripts::valueObjects::UpdaterPreferencesVO& edited);
    // The same for the record as it stands.
    std::optional<std::string> onSetUpdaterPref();

    // ---- the remembered list login
    void getSavedUserLogin();
    void onSavedUserLoginRead(const std::string& text);
    // Writes or removes "userData.zelu"; the reason when the login could not be written (the
    // remembered login then stays as it was).
    std::optional<std::string> saveLoadListAuthentication(bool save, const std::optional<std::string>& user,
                                                          const std::optional<platform::runtime::Secret>& password);
    void onUserSuccessfullyAuthenticated(shared::qorxScripts::events::GeneralEvent& general);

    // ---- updates and ageing
    void onUserLogin(const std::shared_ptr<LoginEvent>& event, bool hideUserAlerts = false);
    void initiateAutoUpdateTimer();
    void onUpdaterTimerEvent(platform::runtime::Event& event);
    void onZELQFileSysAttemptedBeforeLogin(platform::runtime::Event& event);
    void onAutoUpdaterChange(bool on);
    void onZELQUpdatesEvent(shared::qorxScripts::events::GeneralEvent& general);
    void checkZELQAges();

    std::string className() const override { return "ZELQUpdater"; }

private:
    void startWrite(const platform::fs::File::Ptr& file, const std::string& text, const ZELQFileVOPtr& record,
                    bool download);
    void onWriteFailed(const std::string& path, const std::string& message);
    // Moves lastUpdatedDate on to a release that is now stored, unless a release of this run
    // that failed to be written is older: that one must be asked for again.
    void advanceLastUpdated(Date release);
    void writePreferencesNow();
    // The reason when the preferences could not be written.
    std::optional<std::string> writePreferencesFile(
        const shared::qorxScripts::valueObjects::UpdaterPreferencesVO& prefs);
    // Keeps a preferences file that cannot be read as "preferences.zelu.bad", so that the next
    // write does not destroy what the user may still want back.
    void setPreferencesFileAside(const std::string& why);
    void applyEditedPreferences();
    // "preferences.zelu" or "userData.zelu" read in the background; done runs with the text, or
    // not at all when the file is missing.
    void readSmallFile(const std::string& name, void (ZELQUpdater::*done)(const std::string&), bool& pending);
    void allowScreenTimeout() const;

    std::shared_ptr<ZELQFileCollection> zelqDeletedList_ = std::make_shared<ZELQFileCollection>();
    // Writes of downloads not yet completed, and downloads whose write failed (path to release).
    std::set<std::string> downloadWrites_;
    std::map<std::string, Date> failedDownloads_;
    // The newest stored release held back by an older failed one.
    std::optional<Date> deferredRelease_;
    bool preferencesReadPending_ = false;
    bool preferencesWriteHeld_ = false;
    // The pending read was overtaken by a save by hand: its result is not applied.
    bool preferencesReadSuperseded_ = false;
    // Why the unreadable preferences file could not be set aside: it is then never overwritten.
    std::optional<std::string> preferencesFileKept_;
    bool savedLoginReadPending_ = false;
    platform::runtime::LifeGuard life_;
};

}  // namespace qorxScripts::managers

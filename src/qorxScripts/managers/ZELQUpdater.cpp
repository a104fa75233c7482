/*
 * Keeps the stored list files of the per-user folder in step with the collection the screens show.
 * A folder listing builds fresh records, restores their loaded and bookmark marks, and moves the
 * last-updated date. Saves, whether downloaded in the background or made by hand at once, register
 * their record in the path map first and then meet in one completion step, which finds the record
 * there and adds it to the collection. A failed write takes the path out again so that the list
 * can be fetched later. Bookmarks live in a title map that is stored as a whole, and callbacks
 * that finish late are guarded by the object's life token.
 */
#include "qorxScripts/managers/ZELQUpdater.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "core/logging/Logger.hpp"
#include "platform/fs/FileListEvent.hpp"
#include "platform/fs/IOErrorEvent.hpp"
#include "platform/runtime/Regex.hpp"
#include "platform/sys/AlertService.hpp"
#include "qorxScripts/EngineContext.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/SOController.hpp"
#include "qorxScripts/managers/ZELQDates.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "shared/qorxScripts/utils/DesktopOpener.hpp"
#include "shared/qorxScripts/utils/FileUtil.hpp"
#include "shared/qorxScripts/utils/TextCase.hpp"

namespace qorxScripts::managers {

using core::logging::Logger;
using platform::fs::File;
using platform::runtime::Value;
using shared::qorxScripts::ui::errorConsole::ErrorConsole;
using shared::qorxScripts::utils::FileUtil;
using valueObjects::ConstantsKorvelVO;

namespace {

// The updater is held in a slot of the current engine context, not in a static, so it belongs to
// that context.
struct Instance {
    std::shared_ptr<ZELQUpdater> updater;
};

std::shared_ptr<ZELQUpdater>& instance() { return qorxScripts::EngineContext::current().slot<Instance>().updater; }

struct Hooks {
    std::function<void(bool allowed)> screenTimeout;
};

// The size test keeps substr in range; five characters are enough, so a bare ".zelq" counts as
// well. Letter case does not matter.
bool endsWithListExtension(const std::string& name) {
    return name.size() >= 5 && shared::qorxScripts::utils::toLowerSimple(name.substr(name.size() - 5)) == ".zelq";
}

std::string lower(const std::string& text) { return shared::qorxScripts::utils::toLowerSimple(text); }

}  // namespace

ZELQUpdater::ZELQUpdater(Key)
    : updaterPrefVO(std::make_shared<shared::qorxScripts::valueObjects::UpdaterPreferencesVO>()),
      connectionsManager(KorvelConnectionManager::getInstance()),
      userLoginClass(std::make_shared<ZELQUserLoginManager>()) {
    // A default frequency is set before the preferences are read, so the record has one even if no
    // file exists or the file says nothing about pings.
    const auto& options = valueObjects::ConstantsKorvelVO::pingFrequencyCollection();
    if (!options.empty()) updaterPrefVO->pingFrequency = options.front();
    connectionsManager->addEventListener(KorvelConnectionManager::ZELQ_LOADED, this, &ZELQUpdater::onZELQLoaded);
    userLoginClass->addEventListener(ZELQUserLoginManager::USER_GETZELQUPDATE, this, &ZELQUpdater::onZELQUpdatesEvent);
    userLoginClass->addEventListener(ZELQUserLoginManager::EVENT_CREDENTIAL_PASSED, this,
                                     &ZELQUpdater::onUserSuccessfullyAuthenticated);
    if (SOController::hasProperty(KEY_COOKIE_ZELQ_BOOKMARK)) {
        const Value stored = SOController::getProperty(KEY_COOKIE_ZELQ_BOOKMARK);
        if (stored.isMap()) {
            // Entries that are not booleans are skipped, so a damaged one costs only its own
            // bookmark and not the whole map.
            for (const auto& [title, flag] : stored.asMap())
                if (flag.isBool()) zelqBookmarkMap[title] = flag.asBool();
        }
    }
    getSavedUserLogin();
    getUpdaterPreferences();
}

ZELQUpdater::~ZELQUpdater() {
    // The timer and the listeners refer to this object by raw pointer or callback, so they are cut
    // off before the members go.
    if (updaterTimer) updaterTimer->stop();
    if (connectionsManager) {
        connectionsManager->removeEventListener(KorvelConnectionManager::ZELQ_LOADED, this, &ZELQUpdater::onZELQLoaded);
    }
    userLoginClass->removeEventListener(ZELQUserLoginManager::USER_GETZELQUPDATE, this,
                                        &ZELQUpdater::onZELQUpdatesEvent);
    userLoginClass->removeEventListener(ZELQUserLoginManager::EVENT_CREDENTIAL_PASSED, this,
                                        &ZELQUpdater::onUserSuccessfullyAuthenticated);
}

std::shared_ptr<ZELQUpdater> ZELQUpdater::getInstance() {
    // The manager makes the updater while it is being made itself; asking for it first keeps
    // that the one path, so that a second updater is never made.
    if (!instance() && !KorvelConnectionManager::hasInstance()) KorvelConnectionManager::getInstance();
    // Reached without an updater when the manager already existed, or did not make one; otherwise
    // the call above has filled the slot and this does nothing.
    if (!instance()) instance() = std::make_shared<ZELQUpdater>(Key{});
    return instance();
}

// Only the slot's reference is dropped: a caller that still holds the shared pointer keeps the
// updater alive.
void ZELQUpdater::forgetInstance() { instance().reset(); }

std::function<void(bool allowed)>& ZELQUpdater::screenTimeoutHandler() {
    return qorxScripts::EngineContext::current().slot<Hooks>().screenTimeout;
}

File::Ptr ZELQUpdater::userFolder() {
    return File::applicationStorageDirectory()->resolvePath(ConstantsKorvelVO::LOCAL_ZELQ_DIRECTORY);
}

// Turns a title into a file inside the user folder. "Work.ZELQ" gives "Work.zelq", "../a" gives
// "___a.zelq" and ".zelq" gives "_zelq.zelq". Different names can meet in one file: "a/b" and
// "a_b" both become "a_b.zelq".
File::Ptr ZELQUpdater::listFileFor(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return nullptr;
    std::string safe;
    bool leading = true;
    for (unsigned char c : name) {
        // This must be worked out before the flag is updated on the next line. Dots are replaced
        // only while nothing but dots has come before, so the one in "v1.2" stays.
        const bool refused = c == '/' || c == '\\' || c < 0x20 || c == 0x7F || (leading && c == '.');
        leading = leading && c == '.';
        safe += refused ? '_' : static_cast<char>(c);
    }
    // Cutting any spelling of the extension before adding the lower-case one avoids both "x.ZELQ"
    // and "x.ZELQ.zelq".
    if (endsWithListExtension(safe)) safe.resize(safe.size() - 5);
    safe += ".zelq";
    auto folder = userFolder();
    auto file = folder->resolvePath(safe);
    // The name holds no separator any more; the check keeps it so should the rules above change.
    const auto parent = std::filesystem::path(file->nativePath()).lexically_normal().parent_path();
    if (parent != std::filesystem::path(folder->nativePath()).lexically_normal()) return nullptr;
    return file;
}

void ZELQUpdater::getZELQFileSys() {
    auto folder = userFolder();
    try {
        if (!folder->exists()) folder->createDirectory();
    } catch (const std::exception& e) {
        ErrorConsole::error(std::string("The list folder cannot be made: ") + e.what());
        return;
    }
    // The listing ends later, possibly after this object is gone. Both listeners test the token
    // before they touch anything, and both are attached before the listing starts so that no
    // result is missed.
    const auto alive = life_.token();
    folder->addEventListener(platform::fs::FileListEvent::DIRECTORY_LISTING,
                             [this, alive](platform::fs::FileListEvent& e) {
                                 if (!alive.expired()) handleDirectoryListing(e);
                             });
    folder->addEventListener(platform::fs::IOErrorEvent::IO_ERROR, [alive](platform::fs::IOErrorEvent& error) {
        if (alive.expired()) return;
        ErrorConsole::error("The list folder cannot be listed: " + error.text());
    });
    folder->getDirectoryListingAsync();
}

void ZELQUpdater::handleDirectoryListing(platform::fs::FileListEvent& listing) {
    static const platform::runtime::Regex datePattern(R"((\b\d{2})-(\b\d{2})-(\b\d{4}))");
    // A new collection replaces the old one, so code that kept the earlier pointer still sees the
    // earlier rows until it asks again.
    zelqFileListAC = std::make_shared<ZELQFileCollection>();
    std::vector<ZELQFileVOPtr> records;
    std::optional<Date> latest;
    for (const auto& file : listing.files()) {
        // The try block surrounds one file at a time: a file whose date or attributes cannot be
        // read is logged and skipped, and the rest are still listed.
        try {
            if (file->isDirectory()) continue;
            if (file->extension() != std::optional<std::string>("zelq")) continue;
            // The autoload file lies among the lists but is not one the user should see in the
            // library.
            if (file->name() == KorvelConnectionManager::AUTOLOAD_FILE) continue;
            std::optional<Date> release;
            ZELQDates::Day day{};
            if (auto match = datePattern.exec(file->name())) {
                // The four-digit group goes first in the day value, followed by the first and
                // second groups of the name.
                day = {std::stoi(match->group(3)), std::stoi(match->group(1)), std::stoi(match->group(2))};
                release = ZELQDates::localMidnight(day);
            }
            // A name without a date, or with one that does not exist, takes the file's own date.
            if (!release) {
                release = file->creationDate();
                day = ZELQDates::localDay(*release);
            }
            auto record = std::make_shared<ZELQFileVO>();
            record->releaseDateEpoch = ZELQDates::utcMidnightMs(day);
            record->title = record->titleInUI = file->name();
            record->filePath = file->nativePath();
            record->releaseDate = ZELQDates::format(*release, "%m / %d / %Y");
            record->releaseDateDateField = release;
            if (presentlySelectedZELQTitle && presentlySelectedZELQTitle->title == record->title) {
                record->setIsPresentlyLoaded(true);
            }
            // Bookmarks are keyed by title, which for a listed record is its file name. That is
            // how a mark survives although each listing makes new records.
            if (auto mark = zelqBookmarkMap.find(*record->title); mark != zelqBookmarkMap.end()) {
                record->setIsBookmarked(mark->second);
            }
            records.push_back(record);
            // Registering the path makes saveZELQFileSys refuse a download whose file is already
            // here.
            zelqWriteMap[file->nativePath()] = record;
            if (!latest || *release > *latest) latest = release;
        } catch (const std::exception& e) {
            Logger::warning("A stored list file was passed over: " + file->name() + ": " + e.what());
        }
    }
    std::reverse(records.begin(), records.end());
    for (const auto& record : records) zelqFileListAC->add(record);
    // With no usable list the date keeps its earlier value.
    if (latest) updaterPrefVO->lastUpdatedDate = *latest;
    // Every listing makes new records, whose flags start clear: the age check runs on each, not
    // only on the first of the run, or a later listing would hide every list due for clean-up.
    checkZELQAges();
    isZELQCheckConducted = true;
    bool pruned = false;
    // Bookmarks whose title is no longer listed are dropped. erase returns the next position, so
    // the iterator moves on by itself in that branch and by ++ in the other.
    for (auto it = zelqBookmarkMap.begin(); it != zelqBookmarkMap.end();) {
        const bool listed = std::any_of(records.begin(), records.end(),
                                        [&](const ZELQFileVOPtr& r) { return r->titleInUI == it->first; });
        if (listed) {
            ++it;
        } else {
            it = zelqBookmarkMap.erase(it);
            pruned = true;
        }
    }
    // A null record means "store the map as it stands". Without a dropped entry the store is left
    // alone.
    if (pruned) saveZELQBookmark(nullptr);
    saveUpdaterPreferences();
    // Set before the event goes out, so that its listeners already find the listing marked as
    // done.
    isDirectoryListingAttempted = true;
    dispatchEvent(EVENT_COLLECTION_UPDATED);
}

bool ZELQUpdater::saveZELQFileSys(const ZELQFileVOPtr& record) {
    if (!record) return false;
    auto file = listFileFor(record->title.value_or(""));
    if (!file) {
        ErrorConsole::error(WRITE_ERROR_TEXT + "the list name \"" + record->title.value_or("") +
                            "\" cannot be a file name");
        return false;
    }
    // A known path means the list is stored or its write is still running; either way a second
    // write is refused without an error.
    if (zelqWriteMap.contains(file->nativePath())) return false;
    if (!record->contentXML) {
        ErrorConsole::error(WRITE_ERROR_TEXT + file->name() + " holds no list");
        return false;
    }
    // Registered before the write starts: it blocks a duplicate request in the meantime, and
    // onWriteCompletes looks the record up by this path.
    zelqWriteMap[file->nativePath()] = record;
    startWrite(file, platform::runtime::xml::toString(*record->contentXML.document(), ""), record, true);
    return true;
}

std::optional<std::string> ZELQUpdater::listNameError(const std::string& name) {
    // Only spaces count as blank here. A backslash also passes this function, since listFileFor
    // turns it into "_".
    if (name.find_first_not_of(' ') == std::string::npos) return LIST_NAME_REQUIRED_ERROR;
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) return LIST_NAME_CHARACTER_ERROR;
    // The length is in bytes, not letters: 126 two-byte characters make 252 and are refused. At
    // the limit, 250 plus the five of ".zelq" fills the 255 a file name may hold.
    if (name.size() > MAX_LIST_NAME_BYTES) return LIST_NAME_LENGTH_ERROR;
    return std::nullopt;
}

std::optional<std::string> ZELQUpdater::saveUrbitaryFileSys(const std::string& fileName) {
    if (auto error = listNameError(fileName)) {
        ErrorConsole::error(WRITE_ERROR_TEXT + *error);
        platform::sys::AlertService::current()->show({"Error!", *error, {"OK"}, {}});
        return error;
    }
    auto text = connectionsManager->saveAuthList(true, fileName);
    if (!text) return std::nullopt;
    auto file = listFileFor(fileName);
    // Names such as "." and ".." pass listNameError but have no file, so they are caught here.
    if (!file) {
        const std::string error = "the list name \"" + fileName + "\" cannot be a file name";
        ErrorConsole::error(WRITE_ERROR_TEXT + error);
        tellNotSaved(LIST_NOT_SAVED_TEXT, error);
        return error;
    }
    try {
        auto folder = userFolder();
        if (!folder->exists()) folder->createDirectory();
        FileUtil::writeToFile(*file, *text);
    } catch (const std::exception& e) {
        // The stored lists are as they were.
        ErrorConsole::error(WRITE_ERROR_TEXT + e.what());
        tellNotSaved(LIST_NOT_SAVED_TEXT, e.what());
        return std::string(e.what());
    }
    const auto now = std::chrono::system_clock::now();
    const auto today = ZELQDates::localDay(now);
    auto record = std::make_shared<ZELQFileVO>();
    record->releaseDateEpoch = ZELQDates::utcMidnightMs(today);
    // The name a listing shows, so that the bookmark and the row stay the same after the next one.
    record->title = record->titleInUI = file->name();
    // As a listing writes it, so the library's date column reads the same before and after one.
    record->releaseDate = ZELQDates::format(now, "%m / %d / %Y");
    record->releaseDateDateField = now;
    // onWriteCompletes ignores a path it does not find in this map, so the record has to be
    // entered before the call. The path is not entered as a download here, because a list saved by
    // hand should not move the last-updated date.
    zelqWriteMap[file->nativePath()] = record;
    onWriteCompletes(file);
    return std::nullopt;
}

void ZELQUpdater::startWrite(const File::Ptr& file, const std::string& text, const ZELQFileVOPtr& record,
                             bool download) {
    const std::string path = file->nativePath();
    // Noted before the write begins, because both the completion and the failure step consume this
    // mark to tell a download from a save by hand.
    if (download) downloadWrites_.insert(path);
    try {
        auto folder = userFolder();
        if (!folder->exists()) folder->createDirectory();
        FileUtil::writeToFileAsync(
            file, text,
            platform::runtime::whileAlive(life_, [this](const File::Ptr& written) { onWriteCompletes(written); }),
            platform::runtime::whileAlive(life_,
                                          [this, path](const std::string& message) { onWriteFailed(path, message); }));
    } catch (const std::exception& e) {
        // A failure to start is handled like a failure during the write, so the map entry and the
        // download mark are cleaned up in either case.
        onWriteFailed(path, e.what());
    }
    (void)record;
}

void ZELQUpdater::onWriteCompletes(const File::Ptr& file) {
    auto found = zelqWriteMap.find(file->nativePath());
    // The entry can be gone by now, for instance when the record was deleted while its write was
    // running; the completion is then ignored.
    if (found == zelqWriteMap.end()) return;
    auto record = found->second;
    record->filePath = file->nativePath();
    // The earlier failure is removed first, so that this release no longer holds back the date
    // when it is advanced below.
    const bool retried = failedDownloads_.erase(file->nativePath()) > 0;
    if (downloadWrites_.erase(file->nativePath()) && record->releaseDateDateField) {
        advanceLastUpdated(*record->releaseDateDateField);
    }
    if (retried) {
        // The held-back date is taken out and cleared before it is offered again, so that it can
        // be put back if another failed release still stands in its way.
        if (auto deferred = std::exchange(deferredRelease_, std::nullopt)) advanceLastUpdated(*deferred);
    }
    const std::string title = lower(record->title.value_or(""));
    const auto& items = zelqFileListAC->source();
    // Titles are compared without regard to case. A list saved again under a title already shown
    // therefore adds no second row.
    const bool known = std::any_of(items.begin(), items.end(),
                                   [&](const ZELQFileVOPtr& r) { return lower(r->title.value_or("")) == title; });
    if (!known) zelqFileListAC->add(record);
    dispatchEvent(EVENT_COLLECTION_UPDATED);
}

void ZELQUpdater::onWriteFailed(const std::string& path, const std::string& message) {
    // Forgotten, so that a later run downloads it again.
    auto found = zelqWriteMap.find(path);
    if (found != zelqWriteMap.end()) {
        // Only a download is remembered as failed, with its release date; that entry is what later
        // keeps the last-updated date from passing it. This reads the record, so it has to come
        // before the map entry is erased.
        if (downloadWrites_.erase(path) && found->second->releaseDateDateField) {
            failedDownloads_[path] = *found->second->releaseDateDateField;
        }
        zelqWriteMap.erase(found);
    }
    onZELQWriteError(message);
}

void ZELQUpdater::onZELQWriteError(const std::string& message) { ErrorConsole::error(WRITE_ERROR_TEXT + message); }

void ZELQUpdater::onZELQDelete(const ZELQFileVOPtr& record) {
    if (!record) return;
    if (record->filePath) {
        auto file = File::create(*record->filePath);
        try {
            // Deletion is tried at once and falls back to the background if it throws. The record
            // leaves the map and the collection in both cases, without waiting for the background
            // attempt.
            if (file->exists()) file->deleteFile();
        } catch (const std::exception& e) {
            Logger::warning(std::string("A stored list is deleted in the background: ") + e.what());
            file->deleteFileAsync();
        }
        // With the path forgotten, the same list can be downloaded and stored again.
        zelqWriteMap.erase(file->nativePath());
    }
    zelqFileListAC->remove(record);
}

void ZELQUpdater::onZELQLoad(const ZELQFileVOPtr& record) {
    if (!record) return;
    // The old mark is cleared before the new one is set, so loading the same record twice leaves
    // it marked.
    if (presentlySelectedZELQTitle) presentlySelectedZELQTitle->setIsPresentlyLoaded(false);
    record->setIsPresentlyLoaded(true);
    presentlySelectedZELQTitle = record;
    ConstantsKorvelVO::LAST_LOADED_FILELIST_TITLE() = record->title.value_or("");
    connectionsManager->loadZELQFile(record->filePath.value_or(""));
}

void ZELQUpdater::clearPresentlySelectedZELQRef() {
    if (!presentlySelectedZELQTitle) return;
    presentlySelectedZELQTitle->setIsPresentlyLoaded(false);
    presentlySelectedZELQTitle.reset();
}

std::optional<std::string> ZELQUpdater::saveZELQBookmark(const ZELQFileVOPtr& record) {
    // Built afresh on each call, because the map is stored once with the change and, after a
    // failure, once more without it.
    const auto storedMap = [this] {
        platform::runtime::ValueMap stored;
        for (const auto& [title, flag] : zelqBookmarkMap) stored[title] = Value(flag);
        return Value(std::move(stored));
    };
    // Absent means the title had no entry, which is not the same as a stored false: undoing the
    // change must erase the entry in one case and put false back in the other.
    std::optional<bool> before;
    const std::string title = record ? record->titleInUI.value_or("") : std::string();
    if (record) {
        if (auto found = zelqBookmarkMap.find(title); found != zelqBookmarkMap.end()) before = found->second;
        // Nothing to store (a cell showing a record again, or a change taken back): no write.
        if (before.value_or(false) == record->isBookmarked()) return std::nullopt;
        // Taking a mark away stores false under the title and does not remove the entry; entries
        // go when a listing no longer finds the title.
        zelqBookmarkMap[title] = record->isBookmarked();
    }
    auto failure = SOController::saveProperty(KEY_COOKIE_ZELQ_BOOKMARK, storedMap());
    // A call without a record, as after a listing, has no flag to take back, so its failure is
    // only returned and no alert is shown.
    if (!failure || !record) return failure;
    // The star shows what is stored: the change goes back, in memory too, so that a later write
    // of the map does not store it after all.
    if (before) zelqBookmarkMap[title] = *before;
    else zelqBookmarkMap.erase(title);
    record->setIsBookmarked(before.value_or(false));
    // Hands the restored map to the store, so that the refused flag does not linger there. The
    // result is not looked at, since the first failure is the one reported.
    SOController::saveProperty(KEY_COOKIE_ZELQ_BOOKMARK, storedMap());
    ErrorConsole::error(WRITE_ERROR_TEXT + *failure);
    tellNotSaved(BOOKMARK_NOT_SAVED_TEXT, *failure);
    return failure;
}

void ZELQUpdater::onOpenLogFolder() {
    auto logs = userFolder()->resolvePath("logs");
    // Nothing happens, and nothing is reported, when no log folder exists.
    if (logs->exists())
        shared::qorxScripts::utils::DesktopOpener::showFolder(logs->nativePath(), "The debug log folder");
}

// Listeners of the updater get a copy, because the original is still being dispatched by the
// connection manager.
void ZELQUpdater::onZELQLoaded(platform::runtime::Event& event) { dispatchEvent(event.clone()); }

}  // namespace qorxScripts::managers

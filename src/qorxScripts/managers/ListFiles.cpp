/*
 * Turns a list file into the manager's loaded list and the loaded list back into a file.
 * readZELQFile parses the document, clears the old list and puts a ListLoad into loading_;
 * makeListRecords moves records from its reader into connectionAC_, and finishListLoad sorts and
 * announces them. A short list goes through all of this in one call, while a long one leaves
 * loading_ set and readSlice carries it on. Events sent on the way can start another read, so
 * loading_ has to be checked again after a dispatch.
 */
#include "qorxScripts/managers/ListFiles.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>

#include "core/logging/Logger.hpp"
#include "platform/fs/File.hpp"
#include "platform/sys/AlertService.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/ZELQFileFormat.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/qorxScripts/utils/FileUtil.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

namespace qorxScripts::managers {

using core::logging::Logger;
using shared::qorxScripts::utils::FileUtil;
using shared::qorxScripts::valueObjects::ConstantsCoreVO;
using socket::KorvelSocket;
using valueObjects::ConstantsKorvelVO;

ListFiles::ListFiles(KorvelConnectionManager& manager)
    : manager_(manager), manuallyAddedConnections_(std::make_shared<Connections>()) {}

// saveAuthList writes to this path and loadSavedAuthList reads from it, so both have to take it
// from here.
platform::fs::File::Ptr ListFiles::autoloadFile() {
    return platform::fs::File::applicationStorageDirectory()->resolvePath(ConstantsKorvelVO::LOCAL_ZELQ_DIRECTORY +
                                                                          "/" + KorvelConnectionManager::AUTOLOAD_FILE);
}

void ListFiles::readZELQFile(const platform::fs::File& file) {
    // Copied because isAutoLoad_ is cleared below, while finishListLoad still needs to know
    // whether the user chose this file.
    const bool automatic = isAutoLoad_;
    std::unique_ptr<ZELQReader> reader;
    try {
        // The whole document is parsed first: a file that cannot be read or is not a list leaves
        // the loaded list as it is.
        reader = std::make_unique<ZELQReader>(FileUtil::readFromFile(file).text);
    } catch (const std::exception& e) {
        Logger::error(std::string("KorvelConnectionManager.readZELQFile: the list file cannot be read: ") + e.what());
        // Cleared on failure too, or the next file the user picks would count as an automatic
        // load.
        isAutoLoad_ = false;
        manager_.onError("The list file " + file.name() + " cannot be read.");
        return;
    }
    try {
        releaseManualConnections();
        manager_.reset();
        // Only the automatic load takes over the title stored in the file; saveAuthList falls back
        // on that title when it gets no name.
        if (isAutoLoad_ && reader->fileListName() && !reader->fileListName()->empty()) {
            ConstantsKorvelVO::LAST_LOADED_FILELIST_TITLE() = *reader->fileListName();
        }
        isAutoLoad_ = false;
        // 128 items are still read within the call; 129 are sliced.
        const bool sliced = reader->itemCount() > RECORDS_READ_WITHIN_CALL;
        loading_ = std::make_unique<ListLoad>(ListLoad{std::move(reader), file.name(), automatic, sliced});
        // Counting up first makes the first serial 1, so the 0 that loadSerial() gives while
        // nothing is being read matches no load.
        loading_->serial = ++loads_;
        if (!sliced) {
            makeListRecords(std::nullopt);
            return;
        }
        // A long list becomes records over the frames to come, each frame a slice within its
        // budget; the records connect as they join. The descriptors are reckoned for the whole
        // list at once.
        manager_.sockets_.gatherInvalidAddresses();
        // Counts just the items that could open a connection: a dotted-quad host with a port from
        // 1 to 65535. Port 443 counts, 0 and 65536 do not.
        manager_.sockets_.prepareDescriptorsAside(
            loading_->reader->countItems([](std::string_view host, std::string_view port) {
                const auto number = platform::runtime::parseInt(std::string(port));
                return number && *number >= 1 && *number <= 65535 &&
                       KorvelConnectionManager::isDottedQuad(std::string(host));
            }));
        makeListRecords(LIST_SLICE_MILLIS);
        // The first slice may already have finished the list, and then there is nothing left for
        // later frames.
        if (loading_) manager_.sockets_.attachLaterFrames();
    } catch (const std::exception& e) {
        // Ends the read so that no later frame resumes it; records already added stay in the list.
        dropListLoad();
        shared::qorxScripts::utils::SharedQorxUtils::logException(e,
                                                                  std::string("KorvelConnectionManager.readZELQFile"));
    }
}

void ListFiles::makeListRecords(std::optional<double> budgetMillis) {
    if (!loading_) return;
    ListLoad& load = *loading_;
    // A steady clock, so that a change of the system time cannot stretch or cut a slice. It is
    // read between records: with a budget of 8 ms, a record begun at 7.9 ms is still finished.
    const auto began = std::chrono::steady_clock::now();
    const auto spent = [&began] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    };
    // At least one record per slice, so that a slow machine still gets through the list.
    do {
        // A null record is an item left out. The continue jumps to the loop's condition, so done()
        // and the budget are still checked after it.
        auto record = load.reader->next(undecipherable_, load.skipped);
        if (!record) continue;
        try {
            manager_.connectionAC_->add(record);
        } catch (const std::exception& e) {
            Logger::error("KorvelConnectionManager.readZELQFile: the record for " + record->hostIP.value_or("null") +
                          " was left out: " + e.what());
            continue;
        }
        // A short list skips this, since finishListLoad connects it as a whole.
        if (load.sliced) manager_.sockets_.connectOrQueue(record);
    } while (!load.reader->done() && (!budgetMillis || spent() < *budgetMillis));
    // Waits for a first record: if a slice yields none, the announcement passes to a later slice.
    if (load.sliced && !load.announced && !manager_.connectionAC_->source().empty()) {
        // The list screen opens with the first slice and shows the list growing.
        load.announced = true;
        ConstantsKorvelVO::IS_LOADED_WITH_ME_AUTH() = false;
        ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() = false;
        ConstantsKorvelVO::IS_OPENED_WITH_MANUAL_CONNECTIONS() = true;
        manager_.dispatchEvent(KorvelConnectionManager::ZELQ_LOADED);
        // A listener may have read another list meanwhile.
        if (loading_.get() != &load) return;
    }
    if (!load.reader->done()) return;
    finishListLoad();
}

void ListFiles::finishListLoad() {
    // Moved out first, so reading() is already false for listeners called below, and a read that
    // one of them starts is not overwritten. The local pointer keeps the data valid until the
    // return.
    auto load = std::move(loading_);
    if (load->skipped > 0) Logger::warning(std::to_string(load->skipped) + " items of the list file were left out");
    if (manager_.connectionAC_->source().empty()) {
        manager_.sockets_.showInvalidAddresses();
        // A list the user chose that shows nothing would look like a screen that failed.
        if (!load->automatic)
            manager_.onError("The list file " + load->fileName + " holds no firewall that can be loaded.");
        return;
    }
    manager_.connectionAC_->sortTreeCollection();
    if (!load->sliced) {
        // The flags are set before ZELQ_LOADED goes out, so its listeners see the new state.
        ConstantsKorvelVO::IS_LOADED_WITH_ME_AUTH() = false;
        ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() = false;
        ConstantsKorvelVO::IS_OPENED_WITH_MANUAL_CONNECTIONS() = true;
        manager_.sockets_.connectCurrentFirewallList();
        manager_.dispatchEvent(KorvelConnectionManager::ZELQ_LOADED);
        return;
    }
    manager_.sockets_.showInvalidAddresses();
    // A sliced list was announced and connected while it grew, so just its new order remains to be
    // told.
    manager_.dispatchEvent(std::make_shared<shared::qorxScripts::events::FirewallsEvent>(
        shared::qorxScripts::events::FirewallsEvent::EVENT_SORT_CONNECTIONS, platform::runtime::Value(), false, false));
    Logger::info("Connection to firewalls-list attempted.");
}

void ListFiles::loadSavedAuthList() {
    auto file = autoloadFile();
    if (!file->exists()) return;
    // Set only once the file is known to exist, because it is readZELQFile that clears the flag.
    isAutoLoad_ = true;
    readZELQFile(*file);
}

void ListFiles::loadAuthList() {
    // Allows one open dialog at a time; the flag falls when the dialog reports a choice or a
    // cancel.
    if (isFilePathBrowsing_) return;
    isFilePathBrowsing_ = true;
    std::optional<std::vector<std::string>> filters;
    if (!ConstantsCoreVO::IS_MACOS()) filters = std::vector<std::string>{"*.zelq"};
    FileUtil::browseForOpen(
        "Open File",
        platform::runtime::whileAlive(life_, [this](const platform::fs::File::Ptr& chosen) { onFileSelect(chosen); }),
        platform::runtime::whileAlive(life_, [this] { onFileSelectCancelled(); }), nullptr, filters);
}

void ListFiles::onFileSelect(const platform::fs::File::Ptr& file) {
    // Lowered before any check, so that a null or refused file does not block the next dialog.
    isFilePathBrowsing_ = false;
    if (!file) return;
    // The dialog's filter only shows list files: a name typed into it can still be anything, and
    // the user is told plainly instead of meeting a reading failure.
    std::string extension = file->extension().value_or("");
    // Lower case lets "LIST.ZELQ" pass as well. The unsigned char matters: tolower is undefined
    // for negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (extension != "zelq") {
        platform::sys::AlertService::current()->show(
            {"Error!", "Unknown file. Please select .zelq file only.", {"OK"}, {}});
        return;
    }
    ZELQUpdater::getInstance()->clearPresentlySelectedZELQRef();
    readZELQFile(*file);
}

void ListFiles::onFileSelectCancelled() { isFilePathBrowsing_ = false; }

// With autoLoad and a name, returns the text and writes nothing; with autoLoad alone, writes the
// start-up file; otherwise opens the save dialog. The last two return nullopt, and so does a
// caught error, so nullopt is no proof that a file was written.
std::optional<std::string> ListFiles::saveAuthList(bool autoLoad, const std::string& listName) {
    try {
        // The name "branch" gives the title "branch.zelq"; an empty name keeps the last loaded
        // title.
        const std::string title =
            listName.empty() ? ConstantsKorvelVO::LAST_LOADED_FILELIST_TITLE() : listName + ".zelq";
        const std::string text = ZELQFileFormat::write(manager_.itemsOf(nullptr), title, undecipherable_);
        if (autoLoad && !listName.empty()) return text;
        if (autoLoad) {
            FileUtil::writeToFile(*autoloadFile(), text);
            platform::sys::AlertService::current()->show(
                {"NOTE!", "Connection list saved successfully.\nWill auto-load next application startup.", {"OK"}, {}});
            return std::nullopt;
        }
        auto target = platform::fs::File::applicationStorageDirectory()->resolvePath(listName + ".zelq");
        // The text is captured by value, since the dialog answers later: the file gets the list as
        // it was when saving was asked for, whatever changes meanwhile.
        FileUtil::browseForSave(
            [text](platform::runtime::Event& event) {
                auto* chosen = event.targetAs<platform::fs::File>();
                if (!chosen) return;
                // Needs its own try, because the outer one no longer covers a callback that runs
                // after the return.
                try {
                    FileUtil::writeToFile(*chosen, text);
                } catch (const std::exception& e) {
                    Logger::error(std::string("KorvelConnectionManager.saveAuthList: ") + e.what());
                    ZELQUpdater::tellNotSaved(ZELQUpdater::LIST_NOT_SAVED_TEXT, e.what());
                }
            },
            {}, "Save", target);
        return std::nullopt;
    } catch (const std::exception& e) {
        Logger::error(std::string("KorvelConnectionManager.saveAuthList: ") + e.what());
        return std::nullopt;
    }
}

void ListFiles::readSlice() {
    if (!loading_) return;
    // A later frame runs outside readZELQFile's try, so a failing slice has to end the read here
    // in the same way.
    try {
        makeListRecords(LIST_SLICE_MILLIS);
    } catch (const std::exception& e) {
        dropListLoad();
        shared::qorxScripts::utils::SharedQorxUtils::logException(e,
                                                                  std::string("KorvelConnectionManager.readZELQFile"));
    }
}

void ListFiles::dropListLoad() {
    // What a long list still had to read goes with it.
    if (!loading_) return;
    loading_.reset();
    // Undoes the gatherInvalidAddresses of the dropped read, so its addresses are not shown with
    // another list.
    manager_.sockets_.forgetInvalidAddresses();
}

// Sockets and pingers are let go while the records are still at hand to name them.
void ListFiles::releaseManualConnections() {
    if (manuallyAddedConnections_ && manuallyAddedConnections_->length() > 0) {
        for (const auto& item : manuallyAddedConnections_->source()) {
            if (!item) continue;
            if (auto socket = std::dynamic_pointer_cast<KorvelSocket>(item->authClass))
                manager_.unwatchSocket(socket.get());
            // Passing true also clears the host's failure count and takes it out of the ping state
            // sets.
            manager_.pings_.destroyPinger(item, true);
        }
    }
    // A new collection instead of an emptied one: whoever still shares the old one keeps its
    // records.
    manuallyAddedConnections_ = std::make_shared<Connections>();
}

}  // namespace qorxScripts::managers

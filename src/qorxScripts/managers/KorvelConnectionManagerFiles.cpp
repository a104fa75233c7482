// The connection manager's list files: reading a ZELQ file into the loaded list, and writing the
// loaded list as one.
#include <algorithm>
#include <exception>
#include <filesystem>

#include "core/logging/Logger.hpp"
#include "platform/fs/File.hpp"
#include "platform/sys/AlertService.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/ZELQFileFormat.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/utils/FileUtil.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

namespace qorxScripts::managers {

using core::logging::Logger;
using shared::qorxScripts::utils::FileUtil;
using shared::qorxScripts::valueObjects::ConstantsCoreVO;
using valueObjects::ConstantsKorvelVO;

// The one fixed place of the auto-load list. saveAuthList writes there and loadSavedAuthList reads
// it back, so both must go through this method.
platform::fs::File::Ptr KorvelConnectionManager::autoloadFile() {
    return platform::fs::File::applicationStorageDirectory()->resolvePath(ConstantsKorvelVO::LOCAL_ZELQ_DIRECTORY +
                                                                          "/" + AUTOLOAD_FILE);
}

// Works in two stages. Reading and parsing fill only a local list; once that succeeds, the loaded
// list is dropped, refilled record by record and connected. A failure in the second stage is only
// logged, and the old list may be gone by then.
void KorvelConnectionManager::readZELQFile(const platform::fs::File& file) {
    // Kept aside because isAutoLoad is cleared before the empty-list check below, which still has
    // to know who started the load.
    const bool automatic = isAutoLoad;
    ZELQList list;
    try {
        // The whole document is read first: a file that cannot be read or is not a list leaves
        // the loaded list as it is.
        list = ZELQFileFormat::read(FileUtil::readFromFile(file).text);
    } catch (const std::exception& e) {
        Logger::error(std::string("KorvelConnectionManager.readZELQFile: the list file cannot be read: ") + e.what());
        // The flag is spent on failure too. Left set, the next list the user picks would count as
        // an automatic load and replace the remembered title.
        isAutoLoad = false;
        onError("The list file " + file.name() + " cannot be read.");
        return;
    }
    try {
        releaseManualConnections();
        reset();
        // Only an automatic load takes over the name stored in the file; saveAuthList falls back
        // on it when it is given no list name.
        if (isAutoLoad && list.fileListName && !list.fileListName->empty()) {
            ConstantsKorvelVO::LAST_LOADED_FILELIST_TITLE = *list.fileListName;
        }
        isAutoLoad = false;
        // Kept beside the records because saveAuthList hands it to write together with them. It is
        // set after reset, as part of the new list's state.
        undecipherable_ = std::move(list.undecipherable);
        for (const auto& record : list.records) {
            // A record that add rejects costs only itself; the loop goes on with the next one.
            try {
                connectionAC_->add(record);
            } catch (const std::exception& e) {
                Logger::error("KorvelConnectionManager.readZELQFile: the record for " +
                              record->hostIP.value_or("null") + " was left out: " + e.what());
            }
        }
        if (list.skipped > 0) Logger::warning(std::to_string(list.skipped) + " items of the list file were left out");
        // Checked after the adding, so a file whose records were all rejected counts as empty too.
        // Returning here means nothing is connected and ZELQ_LOADED is not sent.
        if (connectionAC_->source().empty()) {
            // A list the user chose that shows nothing would look like a screen that failed.
            if (!automatic) onError("The list file " + file.name() + " holds no firewall that can be loaded.");
            return;
        }
        connectionAC_->sortTreeCollection();
        // These flags change before the connecting starts, so the code it runs and the listeners
        // of ZELQ_LOADED already see the new state.
        ConstantsKorvelVO::IS_LOADED_WITH_ME_AUTH = false;
        ConstantsCoreVO::IS_LOGGEDIN_SUCCESS = false;
        ConstantsKorvelVO::IS_OPENED_WITH_MANUAL_CONNECTIONS = true;
        connectCurrentFirewallList();
        dispatchEvent(ZELQ_LOADED);
    } catch (const std::exception& e) {
        shared::qorxScripts::utils::SharedQorxUtils::logException(e,
                                                                  std::string("KorvelConnectionManager.readZELQFile"));
    }
}

void KorvelConnectionManager::loadZELQFile(const std::string& path) { readZELQFile(platform::fs::File(path)); }

void KorvelConnectionManager::loadSavedAuthList() {
    auto file = autoloadFile();
    // No saved list is an ordinary case: it ends quietly, before isAutoLoad is set.
    if (!file->exists()) return;
    isAutoLoad = true;
    readZELQFile(*file);
}

void KorvelConnectionManager::loadAuthList() {
    // Lets one dialog be open at a time. Both callbacks clear the flag; a new way out of the
    // dialog must do so as well.
    if (isFilePathBrowsing) return;
    isFilePathBrowsing = true;
    std::optional<std::vector<std::string>> filters;
    if (!ConstantsCoreVO::IS_MACOS) filters = std::vector<std::string>{"*.zelq"};
    // The callbacks hold a plain this pointer. The weak reference tells them whether the manager
    // still exists when the dialog answers.
    std::weak_ptr<char> alive = life_;
    FileUtil::browseForOpen(
        "Open File",
        [this, alive](const platform::fs::File::Ptr& chosen) {
            if (!alive.expired()) onFileSelect(chosen);
        },
        [this, alive] {
            if (!alive.expired()) onFileSelectCancelled();
        },
        nullptr, filters);
}

void KorvelConnectionManager::onFileSelect(const platform::fs::File::Ptr& file) {
    isFilePathBrowsing = false;
    if (!file) return;
    // The dialog's filter only shows list files: a name typed into it can still be anything, and
    // the user is told plainly instead of meeting a reading failure.
    std::string extension = file->extension().value_or("");
    // Lower-casing lets "LIST.ZELQ" pass, while a file without an extension gives an empty text
    // and is refused. The unsigned char parameter matters, as tolower is undefined for negative
    // char values.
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

void KorvelConnectionManager::onFileSelectCancelled() { isFilePathBrowsing = false; }

// Has three outcomes. autoLoad with a name returns the text and writes nothing; autoLoad without a
// name writes the auto-load file; otherwise a save dialog opens. The last two and a failure all
// return nullopt, so the result does not tell whether anything was saved.
std::optional<std::string> KorvelConnectionManager::saveAuthList(bool autoLoad, const std::string& listName) {
    try {
        // The name "office" gives the title "office.zelq"; an empty name reuses the remembered
        // title.
        const std::string title = listName.empty() ? ConstantsKorvelVO::LAST_LOADED_FILELIST_TITLE : listName + ".zelq";
        const std::string text = ZELQFileFormat::write(itemsOf(nullptr), title, undecipherable_);
        if (autoLoad && !listName.empty()) return text;
        if (autoLoad) {
            FileUtil::writeToFile(*autoloadFile(), text);
            platform::sys::AlertService::current()->show(
                {"NOTE!", "Connection list saved successfully.\nWill auto-load next application startup.", {"OK"}, {}});
            return std::nullopt;
        }
        auto target = platform::fs::File::applicationStorageDirectory()->resolvePath(listName + ".zelq");
        // The callback owns a copy of the text and has its own try block, because neither the
        // local text nor the outer catch can serve it once this method has returned.
        FileUtil::browseForSave(
            [text](platform::runtime::Event& event) {
                auto* chosen = event.targetAs<platform::fs::File>();
                if (!chosen) return;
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

}  // namespace qorxScripts::managers

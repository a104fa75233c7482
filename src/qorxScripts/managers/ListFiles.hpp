#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/fs/File.hpp"
#include "platform/runtime/Lifetime.hpp"
#include "qorxScripts/managers/ZELQFileFormat.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"

namespace qorxScripts::managers {

class KorvelConnectionManager;

// The connection manager's list files: reading a list file into the loaded list (a long one in
// slices over frames), writing the loaded list as one, the list saved for the next start, the
// open dialog, and the records added by hand, which a list read replaces. Reaches the list and
// its sockets through its manager. Main thread only.
class ListFiles {
public:
    using ConnectionVOPtr = shared::qorxScripts::valueObjects::ConnectionVOPtr;
    using Connections = platform::collections::ArrayCollection<ConnectionVOPtr>;

    // A list of more items than this is parsed within the call but becomes records over the
    // frames after, at most LIST_SLICE_MILLIS of each (at least one record per frame); the
    // records connect as they join. A shorter list is read and connected within the call: about
    // what one slice makes (a record costs some 40 us to read, decipher and add), so that the
    // frame of the call stays within its share as well.
    static constexpr std::size_t RECORDS_READ_WITHIN_CALL = 128;
    static constexpr double LIST_SLICE_MILLIS = 8;

    explicit ListFiles(KorvelConnectionManager& manager);
    ListFiles(const ListFiles&) = delete;
    ListFiles& operator=(const ListFiles&) = delete;

    void readZELQFile(const platform::fs::File& file);
    void loadSavedAuthList();
    void loadAuthList();
    void onFileSelect(const platform::fs::File::Ptr& file);
    void onFileSelectCancelled();
    std::optional<std::string> saveAuthList(bool autoLoad, const std::string& listName);
    static platform::fs::File::Ptr autoloadFile();

    // Makes the next slice of a long list's records, within the slice's budget.
    void readSlice();
    // A long list is being read.
    bool reading() const { return static_cast<bool>(loading_); }
    // Whether the records queued now may connect: all of a long list wait until the descriptors
    // are prepared for it.
    bool descriptorsPrepared() const { return !loading_ || !loading_->sliced || loading_->descriptorsReady; }
    // Which read this is, so that work done aside for it finds whether it is still the one.
    std::uint64_t loadSerial() const { return loading_ ? loading_->serial : 0; }
    bool isReading(std::uint64_t serial) const { return loading_ && loading_->serial == serial; }
    void setDescriptorsReady() {
        if (loading_) loading_->descriptorsReady = true;
    }
    std::size_t pendingRecords() const {
        return loading_ ? loading_->reader->itemCount() - loading_->reader->position() : 0;
    }
    void dropListLoad();
    // Passwords that did not decipher when read go with the list they came in.
    void forgetUndecipherable() { undecipherable_.clear(); }

    bool isFilePathBrowsing() const { return isFilePathBrowsing_; }
    bool isAutoLoad() const { return isAutoLoad_; }
    const std::shared_ptr<Connections>& manuallyAddedConnections() const { return manuallyAddedConnections_; }
    void addManualConnection(const ConnectionVOPtr& record) { manuallyAddedConnections_->add(record); }
    void releaseManualConnections();
    // Lets go of the records added by hand without touching their sockets (see dispose).
    void forgetManualConnections() { manuallyAddedConnections_ = std::make_shared<Connections>(); }

private:
    // Makes the records of the list being read: all of them, or a slice within the budget.
    void makeListRecords(std::optional<double> budgetMillis);
    void finishListLoad();

    KorvelConnectionManager& manager_;
    bool isFilePathBrowsing_ = false;
    bool isAutoLoad_ = false;
    // Filled by the manual connection form when it adds a record.
    std::shared_ptr<Connections> manuallyAddedConnections_;
    // Passwords that did not decipher when read, by record id: written back as they came.
    std::unordered_map<std::int32_t, std::string> undecipherable_;
    // A list being read: its parsed document and what the reading gathered so far.
    struct ListLoad {
        std::unique_ptr<ZELQReader> reader;
        std::string fileName;
        bool automatic = false;
        bool sliced = false;
        bool announced = false;
        bool descriptorsReady = false;
        std::uint64_t serial = 0;
        std::size_t skipped = 0;
    };
    std::unique_ptr<ListLoad> loading_;
    std::uint64_t loads_ = 0;
    platform::runtime::LifeGuard life_;
};

}  // namespace qorxScripts::managers

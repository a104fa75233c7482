#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/fs/SharedObject.hpp"
#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/Lifetime.hpp"
#include "qorxScripts/socket/KorvelSocket.hpp"
#include "qorxScripts/valueObjects/ConnectionCollection.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"

namespace qorxScripts::managers {

// The connection manager's base: turns every firewall socket's result events into its record's
// state flags, keeps the two counters the firewall list shows (connections made since the last
// reset, connections authorised now) and remembers, in the store "KorvelUsedIPs", the address of
// every firewall that has authorised the user, which the manual connection form offers again.
// Never made on its own. Main thread only.
class ConnectionsWatcher : public platform::runtime::EventDispatcher {
public:
    using ConnectionVOPtr = shared::qorxScripts::valueObjects::ConnectionVOPtr;
    using KorvelSocketPtr = socket::KorvelSocketPtr;
    using UsedIPs = platform::collections::ArrayCollection<std::string>;

    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_FIREWALLS_CONNECT_COUNT_UPDATED{
        "event-firewalls-connect-count-updated"};
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_USED_IP_LIST_UPDATED{
        "event-used-ip-list-updated"};
    static inline const std::string USED_IPS_STORE = "KorvelUsedIPs";
    static inline const std::string USED_IPS_KEY = "listIPs";
    // What the status trace says of a socket stopped by the user or at the program's end.
    static inline const std::string STOPPED_STATUS_TEXT = "stopped by the user";

    // A socket of the loaded list and its record; the entry holds both.
    struct SocketEntry {
        KorvelSocketPtr socket;
        ConnectionVOPtr record;
    };
    using SocketDict = std::unordered_map<const socket::KorvelSocket*, SocketEntry>;

    ConnectionsWatcher();
    ~ConnectionsWatcher() override;

    // The sockets of the loaded list, each with its record.
    const SocketDict& socketDict() const { return socketDict_; }
    // The firewall grid shows its debug column.
    bool isDebugColumn() const { return isDebugColumn_; }
    void setIsDebugColumn(bool on) { isDebugColumn_ = on; }
    // The local address reported by the next socket made; cleared on every authorisation.
    const std::optional<std::string>& localIP2Bind() const { return localIP2Bind_; }
    void setLocalIP2Bind(std::optional<std::string> address) { localIP2Bind_ = std::move(address); }
    // Where the manager's trace goes.
    shared::omniTracer::OmniTracer& omniTracer() const { return *omniTracer_; }

    std::int32_t totalConnection() const { return totalConnection_; }
    // Announces the count at every set, changed or not.
    void setTotalConnection(std::int32_t v);
    std::int32_t connectedConnection() const { return connectedConnection_; }
    void setConnectedConnection(std::int32_t v);
    // Opens the store on first use; never null once opened.
    std::shared_ptr<UsedIPs> usedIPListsCollection();
    void setUsedIPListsCollection(std::shared_ptr<UsedIPs> collection);

    virtual valueObjects::ConnectionCollectionPtr connectionAC() const { return nullptr; }
    virtual void setConnectionAC(valueObjects::ConnectionCollectionPtr) {}
    virtual void dispose();

    // Counts the record as connected (once) or no longer connected, and tells the tree.
    void updateConnectedCount(bool increment, const ConnectionVOPtr& record);
    void getUsedIPList();
    // Adds the address (once) and has the store written by the next frame.
    void storeUsedIP(const std::string& address);
    // Hands a write that the spacing of a long store still holds back to the disk now: the
    // program is ending or the store is let go of.
    void writePendingUsedIPs();
    void onConnectionCloses(platform::runtime::Event& event);
    void resetProperties(platform::runtime::Event& event);
    void onUsedIPListsUpdated(platform::runtime::Event& event);

    // The six socket handlers.
    void onAuthOK(platform::runtime::Event& event);
    void onAuthRequestSent(platform::runtime::Event& event);
    void onStatusChange(platform::runtime::Event& event);
    void onAuthUnavailable(platform::runtime::Event& event);
    void onAuthRefused(platform::runtime::Event& event);
    void onKeepAliveOK(platform::runtime::Event& event);

    // How many times the store was handed to the disk; diagnostics and tests.
    std::size_t usedIPStoreWrites() const { return usedIPStoreWrites_; }

    std::string className() const override { return "ConnectionsWatcher"; }

protected:
    // The manager and its parts keep the socket map through these, so that an entry is only
    // ever added, dropped or let go of whole.
    void watchSocket(const KorvelSocketPtr& socket, const ConnectionVOPtr& record);
    void unwatchSocket(const socket::KorvelSocket* socket) { socketDict_.erase(socket); }
    bool isWatched(const socket::KorvelSocket* socket) const { return socketDict_.contains(socket); }
    // Moves the whole map to the sockets let go of; nothing when it is empty.
    void letGoOfSockets();
    void forgetSockets() { socketDict_.clear(); }
    // No record counts as connected any more; the counters are the caller's to set.
    // The set goes in the retiring share of the next frames: at 10,000 records freeing it is a
    // frame's worth of work of its own.
    void forgetConnectedRecords() {
        if (connectedConnectionIds_.empty()) return;
        freeLater(std::make_shared<decltype(connectedConnectionIds_)>(std::exchange(connectedConnectionIds_, {})));
    }

    // Maps of sockets a reset let go of, waiting for their silence: their events are nobody's.
    std::deque<SocketDict> letGo_;
    bool isLetGo(const socket::KorvelSocket* socket) const;
    // Takes what a replaced list's bookkeeping let go of; here it is freed at once, an owner that
    // can spread the freeing of ten thousand entries over later frames does so.
    virtual void freeLater(std::shared_ptr<void> piece) { piece.reset(); }
    // The record of the socket that raised the event (its current target); null when none.
    ConnectionVOPtr recordOf(const platform::runtime::Event& event) const;
    static socket::KorvelSocket& socketOf(const platform::runtime::Event& event);
    ConnectionVOPtr recordOf(const socket::KorvelSocket* socket) const;

private:
    void writeUsedIPs();

    SocketDict socketDict_;
    bool isDebugColumn_ = false;
    std::optional<std::string> localIP2Bind_;
    std::shared_ptr<platform::fs::SharedObject> usedIPListsSO_;
    std::shared_ptr<shared::omniTracer::OmniTracer> omniTracer_;
    // The records now counted in connectedConnection.
    std::unordered_set<std::int32_t> connectedConnectionIds_;

    std::int32_t totalConnection_ = 0;
    std::int32_t connectedConnection_ = 0;
    std::shared_ptr<UsedIPs> usedIPListsCollection_;
    platform::runtime::ListenerToken usedIPsChangeToken_;
    // The store could not be opened: the addresses live in memory for the run.
    bool usedIPStoreUnavailable_ = false;
    bool usedIPWriteScheduled_ = false;
    // A store of fewer than USED_IPS_PER_WRITE_SPACING addresses is written by the next frame;
    // a longer one waits USED_IPS_WRITE_SPACING_MS per such many since the last write.
    static constexpr std::size_t USED_IPS_PER_WRITE_SPACING = 1000;
    static constexpr double USED_IPS_WRITE_SPACING_MS = 250;
    std::optional<double> lastUsedIPWriteMs_;
    // The addresses of the store's list and of the collection, so that an authorisation among
    // ten thousand looks them up instead of walking both. The collection's set follows the
    // collection it was made from and is made again when its length tells that another hand
    // changed it.
    std::unordered_set<std::string> storedAddresses_;
    std::unordered_set<std::string> collectionAddresses_;
    const UsedIPs* collectionAddressesOf_ = nullptr;
    bool inCollection(const UsedIPs& collection, const std::string& address);
    void forgetAddressSets();
    std::size_t usedIPStoreWrites_ = 0;
    platform::runtime::LifeGuard life_;
};

}  // namespace qorxScripts::managers

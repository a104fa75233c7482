#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/fs/File.hpp"
#include "platform/net/FrameHook.hpp"
#include "platform/runtime/Lifetime.hpp"
#include "platform/runtime/Secret.hpp"
#include "qorxScripts/managers/ConnectionsWatcher.hpp"
#include "qorxScripts/managers/HostList.hpp"
#include "qorxScripts/managers/PingEventListener.hpp"
#include "qorxScripts/managers/ZELQFileFormat.hpp"
#include "qorxScripts/valueObjects/ConnectionCollection.hpp"
#include "qorxScripts/valueObjects/NetworkSettingsVO.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/interfaces/IKorvelConnectionManager.hpp"
#include "shared/qorxScripts/interfaces/IServiceStatusChecker.hpp"
#include "system/network/PingerEngine.hpp"

namespace qorxScripts::managers {

// The process-wide owner of the loaded firewall list: its records in a ConnectionCollection, one
// KorvelSocket per record, connecting, reconnecting, disconnecting and retiring them, the
// per-firewall debug logs, the list files (reading, writing, "autoload.zelq") and the ping
// supervision, whose results it takes from the pinger's queue once per frame. Its base, the
// connection watcher, turns the sockets' results into the records' state.
//
// The list updater and this manager make each other on first use: getInstance() stores the
// manager before it asks for the updater. dispose() empties it but the instance stays.
// Everything runs on the main thread; the only hand-over from another thread is the ping queue.
class KorvelConnectionManager : public ConnectionsWatcher,
                                public shared::qorxScripts::interfaces::IKorvelConnectionManager {
    struct Key {};

public:
    using ConnectionVOPtr = shared::qorxScripts::valueObjects::ConnectionVOPtr;
    using ConnectionCollection = valueObjects::ConnectionCollection;
    using ConnectionCollectionPtr = valueObjects::ConnectionCollectionPtr;
    using Connections = platform::collections::ArrayCollection<ConnectionVOPtr>;
    using Services = shared::qorxScripts::interfaces::ServiceCollection;
    using Text = std::optional<std::string>;

    static inline const platform::runtime::EventType<platform::runtime::Event> ZELQ_LOADED{"onZELQfileLoaded"};
    static inline const platform::runtime::EventType<shared::qorxScripts::events::FirewallsEvent>&
        EVENT_FIREWALLS_LIST_UPDATED = shared::qorxScripts::events::FirewallsEvent::EVENT_FIREWALLS_LIST_UPDATED;
    static inline const platform::runtime::EventType<platform::runtime::Event>& EVENT_SERVICES_CONNECT_COUNT_UPDATED =
        shared::qorxScripts::events::FirewallsEvent::EVENT_SERVICES_CONNECT_COUNT_UPDATED;
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_SETTINGS_CHANGED{
        "event-settings-changed"};
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_SOCKET_UPDATED{
        "event-socket-updated"};
    static inline const std::string AUTOLOAD_FILE = "autoload.zelq";
    static inline const std::string NEW_INSTANCE_TEXT = "New Instances Not Possible.";

    explicit KorvelConnectionManager(Key);
    ~KorvelConnectionManager() override;

    static std::shared_ptr<KorvelConnectionManager> getInstance();
    // Whether the instance exists, without making it.
    static bool hasInstance();
    // Disposes the instance and forgets it, with its listeners on the pinger and the bus; the
    // list updater goes with it. Tests only.
    static void resetForTests();

    // ---- the loaded list (fields the screens and the shell read)
    bool isFilePathBrowsing = false;
    std::shared_ptr<shared::qorxScripts::events::GlobalEventDispatcher> globalEventDispatcher;
    // Records whose debug log the user switched on, by selectionKey: two records on one host are
    // two entries.
    std::map<std::string, ConnectionVOPtr> selectedIPs;
    // The key of a record in selectedIPs: what tells one firewall entry from another across a
    // reload of the list (address, port, identifier and user).
    static std::string selectionKey(const shared::qorxScripts::valueObjects::ConnectionVO& record);
    std::shared_ptr<Services> servicesAC;
    // Filled by the manual connection form when it adds a record.
    std::shared_ptr<Connections> manuallyAddedConnections;
    double currentFps = 30;
    std::int32_t currentFrameCount = 0;
    bool isAutoLoad = false;
    // Held while one queued ping result is applied.
    std::mutex mutex;
    std::unordered_map<std::string, std::int32_t> pingFailures;
    valueObjects::KorvelSettingsVO settings;
    bool socketsChanged = false;
    bool pingDisabled = false;
    // The system allows no ICMP socket: nothing is pinged whatever the preferences say.
    bool pingUnavailable = false;
    HostList failedHosts;
    HostList healthyHosts;
    HostList packetLossHosts;
    // Whether the server session belongs to the signed-in user; only stored here.
    bool isLastAuthenticationByMe = false;

    valueObjects::ConnectionCollectionPtr connectionAC() const override { return connectionAC_; }
    void setConnectionAC(valueObjects::ConnectionCollectionPtr collection) override;

    int connectedTotalServiceItems() const override { return connectedTotalServiceItems_; }
    void setConnectedTotalServiceItems(int count) override;
    void setIsLastAuthenticationByMe(bool value) override { isLastAuthenticationByMe = value; }

    // ---- connecting
    // A list connects as many records per frame as the handshake pacer admits connects: a
    // socket made earlier would only wait in the pacer's queue. A record that cannot be connected
    // (bad address, port or field) fails at once, so the list's alert and errors come with the
    // load; the others wait their frame showing "connecting". The sockets never take the
    // descriptors the program needs for its own files: past what the open-file limit leaves them,
    // records wait, and the user is told once per list how many cannot be connected at once.
    //
    // Old sockets stopped per frame after a list was replaced (see reset()).
    // Each frame silences sockets let go of by a reset (stopping the old list's ping targets)
    // and then stops silenced ones while RETIRING_MILLIS_PER_FRAME last, at least
    // RETIREMENTS_PER_FRAME silences and an eighth as many stops.
    static constexpr std::size_t RETIREMENTS_PER_FRAME = 64;
    static constexpr double RETIRING_MILLIS_PER_FRAME = 5;
    // A list of more items than this is parsed within the call but becomes records over the
    // frames after, at most LIST_SLICE_MILLIS of each (at least one record per frame); the
    // records connect as they join. A shorter list is read and connected within the call: about
    // what one slice makes (a record costs some 40 us to read, decipher and add), so that the
    // frame of the call stays within its share as well.
    static constexpr std::size_t RECORDS_READ_WITHIN_CALL = 128;
    static constexpr double LIST_SLICE_MILLIS = 8;
    void connectCurrentFirewallList();
    // Records of the list still waiting for their frame to connect, and sockets let go of by a
    // reset still waiting for their stop.
    std::size_t pendingConnects() const { return pendingSet_.size(); }
    std::size_t pendingRetirements() const {
        std::size_t letGo = 0;
        for (const auto& dict : letGo_) letGo += dict.size();
        return retiring_.size() + letGo;
    }
    // Items of a long list read that are still to become records.
    std::size_t pendingRecords() const {
        return loading_ ? loading_->reader->itemCount() - loading_->reader->position() : 0;
    }
    // A new socket for the record (its old one retired), or a new record from the values. The
    // record, or null when it cannot be connected: a host that is not a dotted IPv4 address or a
    // port outside 1 to 65535 (with the invalid-address alert), or a user name or password longer
    // than its field of the request (with an error).
    ConnectionVOPtr connectNewFirewallItem(const ConnectionVOPtr& record, const Text& host = std::nullopt,
                                           std::optional<std::int32_t> port = std::nullopt,
                                           const Text& userName = std::nullopt,
                                           const platform::runtime::Secret& password = {},
                                           const Text& bindAddress = std::nullopt,
                                           const Text& description = std::string());
    void connectExistingFirewallItem(const ConnectionVOPtr& record);
    void reconnectAll(const std::shared_ptr<Connections>& collection = nullptr);
    void disconnectSingle(const ConnectionVOPtr& record, bool retire = false);
    void disconnectAll(const std::shared_ptr<Connections>& collection = nullptr, bool retire = false);
    void retireSocket(const ConnectionVOPtr& record);
    void removeSocketListener(const socket::KorvelSocketPtr& socket);
    void reset();
    void releaseManualConnections();
    void onAuthLogDebugChangeRequest(const ConnectionVOPtr& record);
    void stopFirewallsDebug(bool clear = true);
    void onConnectionsUpdated(platform::runtime::Event& event);
    void onError(const std::string& message);
    void dispose() override;

    // Whether a host is a strict dotted quad (four decimal parts 0 to 255, no leading zeros), the
    // only form a socket or the pinger is given.
    static bool isDottedQuad(const std::string& host);

    // ---- list files
    void readZELQFile(const platform::fs::File& file);
    void loadZELQFile(const std::string& path);
    void loadSavedAuthList();
    void loadAuthList();
    void onFileSelect(const platform::fs::File::Ptr& file);
    void onFileSelectCancelled();
    // The list as list-file text: returned (auto-load with a name), written to "autoload.zelq"
    // (auto-load without a name) or offered in the save dialog (not auto-load).
    std::optional<std::string> saveAuthList(bool autoLoad = true, const std::string& listName = std::string());
    static platform::fs::File::Ptr autoloadFile();

    // ---- ping supervision
    void createPinger(const ConnectionVOPtr& record);
    void createAllPingers();
    void destroyPinger(const ConnectionVOPtr& record, bool clear = true);
    // Each frame applies PING_RESULTS_PER_FRAME ping results, and more while they fit in
    // PING_MILLIS_PER_FRAME; the rest wait, in order, for the frames after.
    static constexpr double PING_MILLIS_PER_FRAME = 4;
    static constexpr std::size_t PING_RESULTS_PER_FRAME = 1024;
    std::size_t pendingPingResults() const { return pingBacklog_.size(); }
    void onEnterFrame(platform::runtime::Event& event);
    void applicationSettingsLoaded(platform::runtime::Event& event);
    void applicationSettingsUpdated(platform::runtime::Event& event);
    // The last record of the list whose address is the host; null when none.
    ConnectionVOPtr recordForHost(const std::string& host) const;
    // Whether the record has a live ping target.
    bool isPinged(const ConnectionVOPtr& record) const { return record && pingedRecords_.contains(record->id); }

    std::string className() const override { return "KorvelConnectionManager"; }

private:
    void initialise();
    void onConnectionAdded(qorxScripts::valueObjects::ConnectionItemEvent& added);
    void onConnectionRemoved(qorxScripts::valueObjects::ConnectionItemEvent& removed);
    void onConnectionsRemoved(platform::runtime::Event& event);
    void indexRecord(const ConnectionVOPtr& record);
    void unindexRecord(const ConnectionVOPtr& record);
    void trace(const std::string& summary);
    void reportInvalidAddress(const std::string& shown);
    void showInvalidAddressAlert();
    std::vector<ConnectionVOPtr> itemsOf(const std::shared_ptr<Connections>& collection) const;
    int pingDelayMs() const;
    int pingRepeatCount() const;
    // A record's connect, failures logged: one record never stops the others.
    void connectListRecord(const ConnectionVOPtr& record);
    // Connects the record when this frame affords it (or fails it now when it cannot connect),
    // else queues it for a later frame.
    void connectOrQueue(const ConnectionVOPtr& record);
    // Makes the records of the list being read: all of them, or a slice within the budget.
    void makeListRecords(std::optional<double> budgetMillis);
    void finishListLoad();
    bool wouldConnect(const ConnectionVOPtr& record) const;
    // Bounds the sockets by the open-file limit (telling the user when the list does not fit)
    // and grows the descriptor table once for the list's sockets.
    void prepareDescriptors(std::size_t connectable);
    // The same for a long list, the counting and growing done on the file worker; the list's
    // records connect once it is done (ListLoad::descriptorsReady).
    void prepareDescriptorsAside(std::size_t connectable);
    // Keeps the pacer's reserve and tells the user when the list does not fit; the table size to
    // grow to, 0 when the limit is unknown.
    long reserveDescriptors(std::size_t connectable, long inUse);
    // Lets go of every socket of the list in one cheap pass; laterFrames_ stops them over frames.
    void retireAllSockets();
    void stopRetiring(std::size_t count);
    void silenceLetGo(std::size_t count);
    void cancelPendingConnects();
    void dropListLoad();
    void onLaterFrame();

    ConnectionCollectionPtr connectionAC_;
    int connectedTotalServiceItems_ = 0;
    // Records by address, in the order they joined the list.
    std::unordered_map<std::string, std::vector<ConnectionVOPtr>> hostIndex_;
    std::unordered_set<std::int32_t> pingedRecords_;
    // Passwords that did not decipher when read, by record id: written back as they came.
    std::unordered_map<std::int32_t, std::string> undecipherable_;
    // The invalid-address alert: one open at a time; while a list connects, its records are
    // gathered into one.
    bool collectingInvalid_ = false;
    std::vector<std::string> invalidAddresses_;
    bool invalidAlertOpen_ = false;
    std::size_t invalidWhileOpen_ = 0;
    korvel::system::network::PingerEngine::ListenerId pingListener_ = 0;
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
    std::deque<ConnectionVOPtr> pendingConnects_;
    std::unordered_set<const shared::qorxScripts::valueObjects::ConnectionVO*> pendingSet_;
    // A socket and its old record, both released at the socket's stop.
    std::deque<std::pair<socket::KorvelSocketPtr, ConnectionVOPtr>> retiring_;
    // Hosts of the old list whose ping targets are still to be stopped.
    std::vector<std::string> pingStops_;
    // Ping results taken from the queue that a frame's share did not reach, oldest first.
    std::deque<PingEventListener::Record> pingBacklog_;
    platform::runtime::LifeGuard life_;
    // Last: it goes first, before what its callback uses.
    platform::net::FrameHook laterFrames_{[this] { onLaterFrame(); }};
};

}  // namespace qorxScripts::managers

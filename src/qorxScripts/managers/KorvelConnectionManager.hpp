#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fs/File.hpp"
#include "platform/runtime/Secret.hpp"
#include "qorxScripts/managers/ConnectionsWatcher.hpp"
#include "qorxScripts/managers/HostList.hpp"
#include "qorxScripts/managers/ListFiles.hpp"
#include "qorxScripts/managers/PingSupervision.hpp"
#include "qorxScripts/managers/SocketPool.hpp"
#include "qorxScripts/valueObjects/ConnectionCollection.hpp"
#include "qorxScripts/valueObjects/NetworkSettingsVO.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/interfaces/IKorvelConnectionManager.hpp"
#include "shared/qorxScripts/interfaces/IServiceStatusChecker.hpp"
#include "system/network/PingerEngine.hpp"

namespace qorxScripts::managers {

// The process-wide owner of the loaded firewall list: its records in a ConnectionCollection,
// indexed by address, the per-firewall debug logs, the settings the sockets are made with and
// the list's events. Under the names the screens and the shell call, three parts do the work:
// SocketPool (one KorvelSocket per record: connecting, pacing, retiring, the descriptors),
// ListFiles (reading, writing, "autoload.zelq", the open dialog, the records added by hand) and
// PingSupervision (the ping targets and the results taken from the pinger's queue once per
// frame). Its base, the connection watcher, turns the sockets' results into the records' state.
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
    using PingState = shared::qorxScripts::valueObjects::PingState;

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
    // Disposes the live part's instance and forgets it, with its listeners on the pinger and the
    // bus; the list updater goes with it and the ping results not yet taken are dropped. The
    // engine's part does it first when it goes.
    static void endInstance();
    // The same; tests only.
    static void resetForTests();

    // ---- the loaded list
    // Records whose debug log the user switched on, by selectionKey: two records on one host are
    // two entries.
    const std::map<std::string, ConnectionVOPtr>& selectedIPs() const { return selectedIPs_; }
    // Puts the record into selectedIPs or takes it out; its socket's log is not touched (see
    // onAuthLogDebugChangeRequest).
    void setIPSelected(const ConnectionVOPtr& record, bool selected);
    // The key of a record in selectedIPs: what tells one firewall entry from another across a
    // reload of the list (address, port, identifier and user).
    static std::string selectionKey(const shared::qorxScripts::valueObjects::ConnectionVO& record);
    // The services of the last list fetched from the server; null before the first.
    const std::shared_ptr<Services>& servicesAC() const { return servicesAC_; }
    void setServicesAC(std::shared_ptr<Services> services) { servicesAC_ = std::move(services); }
    // The records the manual connection form added; never null.
    const std::shared_ptr<Connections>& manuallyAddedConnections() const { return lists_.manuallyAddedConnections(); }
    void addManualConnection(const ConnectionVOPtr& record) { lists_.addManualConnection(record); }
    const valueObjects::KorvelSettingsVO& settings() const { return settings_; }
    // What the next sockets made are given; the sockets made already keep theirs.
    void setNetworkSettings(std::optional<valueObjects::NetworkSettingsVO> networkSettings) {
        settings_.networkSettings = std::move(networkSettings);
    }
    // Whether the server session belongs to the signed-in user; only stored here.
    bool isLastAuthenticationByMe() const { return isLastAuthenticationByMe_; }

    valueObjects::ConnectionCollectionPtr connectionAC() const override { return connectionAC_; }
    void setConnectionAC(valueObjects::ConnectionCollectionPtr collection) override;

    int connectedTotalServiceItems() const override { return connectedTotalServiceItems_; }
    void setConnectedTotalServiceItems(int count) override;
    void setIsLastAuthenticationByMe(bool value) override { isLastAuthenticationByMe_ = value; }

    // ---- connecting (SocketPool)
    static constexpr std::size_t RETIREMENTS_PER_FRAME = SocketPool::RETIREMENTS_PER_FRAME;
    static constexpr double RETIRING_MILLIS_PER_FRAME = SocketPool::RETIRING_MILLIS_PER_FRAME;
    static constexpr std::size_t RECORDS_READ_WITHIN_CALL = ListFiles::RECORDS_READ_WITHIN_CALL;
    static constexpr double LIST_SLICE_MILLIS = ListFiles::LIST_SLICE_MILLIS;
    void connectCurrentFirewallList() { sockets_.connectCurrentFirewallList(); }
    // Records of the list still waiting for their frame to connect, and sockets let go of by a
    // reset still waiting for their stop.
    std::size_t pendingConnects() const { return sockets_.pendingConnects(); }
    std::size_t pendingRetirements() const { return sockets_.pendingRetirements(); }
    // Items of a long list read that are still to become records.
    std::size_t pendingRecords() const { return lists_.pendingRecords(); }
    // A new socket for the record (its old one retired), or a new record from the values. The
    // record, or null when it cannot be connected: a host that is not a dotted IPv4 address or a
    // port outside 1 to 65535 (with the invalid-address alert), or a user name or password longer
    // than its field of the request (with an error).
    ConnectionVOPtr connectNewFirewallItem(const ConnectionVOPtr& record, const Text& host = std::nullopt,
                                           std::optional<std::int32_t> port = std::nullopt,
                                           const Text& userName = std::nullopt,
                                           const platform::runtime::Secret& password = {},
                                           const Text& bindAddress = std::nullopt,
                                           const Text& description = std::string()) {
        return sockets_.connectNewFirewallItem(record, host, port, userName, password, bindAddress, description);
    }
    void connectExistingFirewallItem(const ConnectionVOPtr& record) { sockets_.connectExistingFirewallItem(record); }
    void reconnectAll(const std::shared_ptr<Connections>& collection = nullptr) { sockets_.reconnectAll(collection); }
    void disconnectSingle(const ConnectionVOPtr& record, bool retire = false) {
        sockets_.disconnectSingle(record, retire);
    }
    void disconnectAll(const std::shared_ptr<Connections>& collection = nullptr, bool retire = false) {
        sockets_.disconnectAll(collection, retire);
    }
    void retireSocket(const ConnectionVOPtr& record) { sockets_.retireSocket(record); }
    void removeSocketListener(const socket::KorvelSocketPtr& socket) { sockets_.removeSocketListener(socket); }
    // Empties the list for the next one; its sockets are stopped over the frames after.
    void reset();
    void releaseManualConnections() { lists_.releaseManualConnections(); }
    void onAuthLogDebugChangeRequest(const ConnectionVOPtr& record);
    void stopFirewallsDebug(bool clear = true);
    void onConnectionsUpdated(platform::runtime::Event& event);
    void onError(const std::string& message);
    void dispose() override;

    // Whether a host is a strict dotted quad (four decimal parts 0 to 255, no leading zeros), the
    // only form a socket or the pinger is given.
    static bool isDottedQuad(const std::string& host);

    // ---- list files (ListFiles)
    void readZELQFile(const platform::fs::File& file) { lists_.readZELQFile(file); }
    void loadZELQFile(const std::string& path);
    void loadSavedAuthList() { lists_.loadSavedAuthList(); }
    void loadAuthList() { lists_.loadAuthList(); }
    void onFileSelect(const platform::fs::File::Ptr& file) { lists_.onFileSelect(file); }
    void onFileSelectCancelled() { lists_.onFileSelectCancelled(); }
    // The list as list-file text: returned (auto-load with a name), written to "autoload.zelq"
    // (auto-load without a name) or offered in the save dialog (not auto-load).
    std::optional<std::string> saveAuthList(bool autoLoad = true, const std::string& listName = std::string()) {
        return lists_.saveAuthList(autoLoad, listName);
    }
    static platform::fs::File::Ptr autoloadFile() { return ListFiles::autoloadFile(); }
    // An open dialog is waiting for the user's choice: another request does nothing.
    bool isFilePathBrowsing() const { return lists_.isFilePathBrowsing(); }
    // The list being read is the one saved for the next start.
    bool isAutoLoad() const { return lists_.isAutoLoad(); }

    // ---- ping supervision (PingSupervision)
    void createPinger(const ConnectionVOPtr& record) { pings_.createPinger(record); }
    void createAllPingers() { pings_.createAllPingers(); }
    void destroyPinger(const ConnectionVOPtr& record, bool clear = true) { pings_.destroyPinger(record, clear); }
    static constexpr double PING_MILLIS_PER_FRAME = PingSupervision::PING_MILLIS_PER_FRAME;
    static constexpr std::size_t PING_RESULTS_PER_FRAME = PingSupervision::PING_RESULTS_PER_FRAME;
    std::size_t pendingPingResults() const { return pings_.pendingPingResults(); }
    void onEnterFrame(platform::runtime::Event& event);
    void applicationSettingsLoaded(platform::runtime::Event& event);
    void applicationSettingsUpdated(platform::runtime::Event& event);
    // Pinging is switched off in the preferences.
    bool pingDisabled() const { return pings_.pingDisabled(); }
    void setPingDisabled(bool disabled) { pings_.setPingDisabled(disabled); }
    // The system allows no ICMP socket: nothing is pinged whatever the preferences say.
    bool pingUnavailable() const { return pings_.pingUnavailable(); }
    // Consecutive failed pings by host, set back by an answer.
    const std::unordered_map<std::string, std::int32_t>& pingFailures() const { return pings_.pingFailures(); }
    // The hosts by the ping state of their records, which the screen counts.
    const HostList& healthyHosts() const { return pings_.healthyHosts(); }
    const HostList& packetLossHosts() const { return pings_.packetLossHosts(); }
    const HostList& failedHosts() const { return pings_.failedHosts(); }
    // Moves the host to the end of the set of that state (Normal, Packet-loss, X-failures) and
    // out of the others; no set for any other state.
    void placeHost(const std::string& host, std::optional<PingState> state) { pings_.placeHost(host, state); }
    // Frames since changes were last announced, and the frames per second they are counted
    // against: one announcement per second at most.
    double currentFps() const { return sockets_.currentFps(); }
    std::int32_t currentFrameCount() const { return sockets_.currentFrameCount(); }
    void setCurrentFrameCount(std::int32_t frames) { sockets_.setCurrentFrameCount(frames); }
    // The last record of the list whose address is the host; null when none.
    ConnectionVOPtr recordForHost(const std::string& host) const;
    // Whether the record has a live ping target.
    bool isPinged(const ConnectionVOPtr& record) const { return pings_.isPinged(record); }

    std::string className() const override { return "KorvelConnectionManager"; }

private:
    // The parts work on the list, the watcher's socket map and each other through the manager.
    friend class SocketPool;
    friend class ListFiles;
    friend class PingSupervision;

    void initialise();
    // Puts the collection in place with the manager's listeners, without the old records' ping
    // targets (setConnectionAC stops them first).
    void replaceConnectionAC(ConnectionCollectionPtr collection);
    void freeLater(std::shared_ptr<void> piece) override { sockets_.freeLater(std::move(piece)); }
    void onConnectionAdded(qorxScripts::valueObjects::ConnectionItemEvent& added);
    void onConnectionRemoved(qorxScripts::valueObjects::ConnectionItemEvent& removed);
    void onConnectionsRemoved(platform::runtime::Event& event);
    void indexRecord(const ConnectionVOPtr& record);
    void unindexRecord(const ConnectionVOPtr& record);
    void trace(const std::string& summary);
    std::vector<ConnectionVOPtr> itemsOf(const std::shared_ptr<Connections>& collection) const;

    std::shared_ptr<shared::qorxScripts::events::GlobalEventDispatcher> globalEventDispatcher_;
    std::map<std::string, ConnectionVOPtr> selectedIPs_;
    std::shared_ptr<Services> servicesAC_;
    valueObjects::KorvelSettingsVO settings_;
    bool isLastAuthenticationByMe_ = false;
    ConnectionCollectionPtr connectionAC_;
    int connectedTotalServiceItems_ = 0;
    // Records by address, in the order they joined the list.
    std::unordered_map<std::string, std::vector<ConnectionVOPtr>> hostIndex_;
    korvel::system::network::PingerEngine::ListenerId pingListener_ = 0;
    ListFiles lists_{*this};
    PingSupervision pings_{*this};
    // Last: its frame hook goes first, before the list and the parts its callback uses.
    SocketPool sockets_{*this};
};

}  // namespace qorxScripts::managers

// The connection manager: creation, the loaded list and its sockets. The list files are in
// KorvelConnectionManagerFiles.cpp, the ping supervision in KorvelConnectionManagerPing.cpp.
#include "qorxScripts/managers/KorvelConnectionManager.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>

#include "core/logging/Logger.hpp"
#include "core/logging/Trace.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/sys/AlertService.hpp"
#include "qorxScripts/managers/PingEventListener.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/controllers/KorvelInterfaceProvider.hpp"
#include "shared/qorxScripts/events/ApplicationEvent.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"
#include "system/network/Pinger.hpp"
#include "system/process/Process.hpp"

namespace qorxScripts::managers {

using core::logging::Logger;
using platform::runtime::Event;
using shared::qorxScripts::events::FirewallsEvent;
using shared::qorxScripts::utils::SharedQorxUtils;
using shared::qorxScripts::valueObjects::ConnectionVO;
using shared::qorxScripts::valueObjects::ConnectionVOPtr;
using shared::qorxScripts::valueObjects::PingState;
using socket::KorvelSocket;
using valueObjects::ConnectionItemEvent;
using valueObjects::ConstantsKorvelVO;

namespace {

std::shared_ptr<KorvelConnectionManager>& instance() {
    static std::shared_ptr<KorvelConnectionManager> manager;
    return manager;
}

const std::string RULE = "\n===========================";

void dispatchFirewallsEvent(platform::runtime::EventDispatcher& target, const std::string& type) {
    target.dispatchEvent(std::make_shared<FirewallsEvent>(type, platform::runtime::Value(), false, false));
}

std::string hostText(const ConnectionVOPtr& record) { return record && record->hostIP ? *record->hostIP : "null"; }

// Whether this frame can still afford a connect; a socket made beyond that would only wait in
// the pacer's queue.
bool frameAdmitsConnect() { return socket::HandshakePacer::instance().admitsConnect(); }

}  // namespace

// ---- creation

KorvelConnectionManager::KorvelConnectionManager(Key)
    : globalEventDispatcher(shared::qorxScripts::events::GlobalEventDispatcher::getInstance()),
      manuallyAddedConnections(std::make_shared<Connections>()) {
    core::logging::Trace::trace("KORVEL CONNECTION MANAGER INIT");
    if (instance()) throw std::logic_error(NEW_INSTANCE_TEXT);
}

KorvelConnectionManager::~KorvelConnectionManager() {
    if (pingListener_) korvel::system::network::Pinger::removePingListener(pingListener_);
    if (globalEventDispatcher) {
        globalEventDispatcher->removeEventListener(shared::qorxScripts::events::ApplicationEvent::EVENT_APP_ENTER_FRAME,
                                                   this, &KorvelConnectionManager::onEnterFrame);
    }
}

bool KorvelConnectionManager::hasInstance() { return static_cast<bool>(instance()); }

std::shared_ptr<KorvelConnectionManager> KorvelConnectionManager::getInstance() {
    if (instance()) return instance();
    // Stored before the updater is asked for, so that the updater's own request finds it.
    instance() = std::make_shared<KorvelConnectionManager>(Key{});
    auto manager = instance();
    manager->initialise();
    manager->settings = valueObjects::KorvelSettingsVO::fromValue(
        shared::qorxScripts::controllers::KorvelInterfaceProvider::getDefaultKorvelSettings());
    return manager;
}

void KorvelConnectionManager::initialise() {
    auto updater = ZELQUpdater::getInstance();
    updater->addEventListener(ZELQUpdater::EVENT_SETTINGS_UPDATED, this,
                              &KorvelConnectionManager::applicationSettingsUpdated);
    updater->addEventListener(ZELQUpdater::EVENT_COOKIES_LOADED, this,
                              &KorvelConnectionManager::applicationSettingsLoaded);
    try {
        // Raised, never lowered: a system that allows more keeps its limit.
        if (!korvel::system::process::Process::raiseFileResourceLimit(65535)) {
            Logger::warning("The open-file limit could not be raised to 65535; it is " +
                            std::to_string(korvel::system::process::Process::getFileResourceLimit()));
        }
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.new"));
    }
    korvel::system::network::Pinger::init(
        {.useBlockingSockets = false, .threadEventLoopInterval = 10, .keepThreadsAlive = true, .useEventLoops = false});
    // The pinger's event thread only queues; everything else happens on the main thread.
    pingListener_ = korvel::system::network::Pinger::addPingListener(
        [](const std::string& address, korvel::system::network::PingEvent event) {
            PingEventListener::getInstance()->onPingEvent(address, event);
        });
    globalEventDispatcher->addEventListener(shared::qorxScripts::events::ApplicationEvent::EVENT_APP_ENTER_FRAME, this,
                                            &KorvelConnectionManager::onEnterFrame);
    currentFps = platform::runtime::FrameLoop::instance().frameRate();
    // The first list gets its listeners like every later one, so that a record added to it (a
    // connection typed in by hand) is pinged too.
    setConnectionAC(std::make_shared<ConnectionCollection>());
}

void KorvelConnectionManager::resetForTests() {
    if (auto manager = instance()) {
        manager->dispose();
        instance().reset();
    }
    ZELQUpdater::resetForTests();
    PingEventListener::getInstance()->drain();
}

void KorvelConnectionManager::trace(const std::string& summary) { omniTracer->getEvent(summary + RULE); }

void KorvelConnectionManager::setConnectedTotalServiceItems(int count) {
    if (count == connectedTotalServiceItems_) return;
    connectedTotalServiceItems_ = count;
    dispatchEvent(EVENT_SERVICES_CONNECT_COUNT_UPDATED);
}

// ---- the loaded list

void KorvelConnectionManager::setConnectionAC(ConnectionCollectionPtr collection) {
    if (collection == connectionAC_) return;
    if (connectionAC_) {
        for (const auto& record : connectionAC_->source()) destroyPinger(record, true);
        connectionAC_->removeEventListener(ConnectionCollection::EVENT_CONNECTION_ADDED, this,
                                           &KorvelConnectionManager::onConnectionAdded);
        connectionAC_->removeEventListener(platform::collections::CollectionEvent::REMOVE_ALL, this,
                                           &KorvelConnectionManager::onConnectionsRemoved);
        connectionAC_->removeEventListener(ConnectionCollection::EVENT_CONNECTION_REMOVED, this,
                                           &KorvelConnectionManager::onConnectionRemoved);
    }
    connectionAC_ = std::move(collection);
    hostIndex_.clear();
    if (!connectionAC_) return;
    connectionAC_->addEventListener(ConnectionCollection::EVENT_CONNECTION_ADDED, this,
                                    &KorvelConnectionManager::onConnectionAdded);
    connectionAC_->addEventListener(platform::collections::CollectionEvent::REMOVE_ALL, this,
                                    &KorvelConnectionManager::onConnectionsRemoved);
    connectionAC_->addEventListener(ConnectionCollection::EVENT_CONNECTION_REMOVED, this,
                                    &KorvelConnectionManager::onConnectionRemoved);
    for (const auto& record : connectionAC_->source()) {
        indexRecord(record);
        createPinger(record);
    }
}

void KorvelConnectionManager::indexRecord(const ConnectionVOPtr& record) {
    if (record && record->hostIP) hostIndex_[*record->hostIP].push_back(record);
}

void KorvelConnectionManager::unindexRecord(const ConnectionVOPtr& record) {
    if (!record || !record->hostIP) return;
    auto it = hostIndex_.find(*record->hostIP);
    if (it == hostIndex_.end()) return;
    auto& records = it->second;
    auto at = std::find(records.rbegin(), records.rend(), record);
    if (at != records.rend()) records.erase(std::next(at).base());
    if (records.empty()) hostIndex_.erase(it);
}

ConnectionVOPtr KorvelConnectionManager::recordForHost(const std::string& host) const {
    auto it = hostIndex_.find(host);
    return it == hostIndex_.end() || it->second.empty() ? nullptr : it->second.back();
}

void KorvelConnectionManager::onConnectionAdded(ConnectionItemEvent& added) {
    if (!added.item) return;
    indexRecord(added.item);
    if (!pingDisabled) createPinger(added.item);
}

void KorvelConnectionManager::onConnectionRemoved(ConnectionItemEvent& removed) {
    if (!removed.item) return;
    pendingSet_.erase(removed.item.get());
    unindexRecord(removed.item);
    // A record that leaves the list takes its ping target with it.
    destroyPinger(removed.item, false);
    removed.item->dispose();
}

void KorvelConnectionManager::onConnectionsRemoved(Event&) {}

void KorvelConnectionManager::onConnectionsUpdated(Event&) {
    dispatchFirewallsEvent(*this, FirewallsEvent::EVENT_FIREWALLS_LIST_UPDATED);
}

std::vector<ConnectionVOPtr> KorvelConnectionManager::itemsOf(const std::shared_ptr<Connections>& collection) const {
    if (collection) return collection->source();
    return connectionAC_ ? connectionAC_->source() : std::vector<ConnectionVOPtr>{};
}

// ---- connecting

bool KorvelConnectionManager::isDottedQuad(const std::string& host) {
    // inet_pton's rule: four decimal parts of 0 to 255 without leading zeros. A name resolver
    // would read "010.0.0.1" as 8.0.0.1 and "1.2.3" as 1.2.0.3, so nothing else reaches one.
    unsigned char address[4];
    return ::inet_pton(AF_INET, host.c_str(), address) == 1;
}

void KorvelConnectionManager::reportInvalidAddress(const std::string& shown) {
    Logger::warning("The IP number for " + shown + " is not valid; the record is not connected");
    if (collectingInvalid_) {
        invalidAddresses_.push_back(shown);
        return;
    }
    invalidAddresses_ = {shown};
    showInvalidAddressAlert();
}

void KorvelConnectionManager::showInvalidAddressAlert() {
    if (invalidAddresses_.empty()) return;
    if (invalidAlertOpen_) {
        // One alert at a time; the log has every record.
        invalidWhileOpen_ += invalidAddresses_.size();
        invalidAddresses_.clear();
        return;
    }
    std::string text =
        "The IP number for " + invalidAddresses_.front() + " is not valid.\nPlease provide proper IP details.";
    if (invalidAddresses_.size() > 1) {
        text += "\n(" + std::to_string(invalidAddresses_.size() - 1) +
                " more records of this list have no valid IP number.)";
    }
    invalidAddresses_.clear();
    invalidAlertOpen_ = true;
    const auto alive = life_.token();
    platform::sys::AlertService::current()->show(
        {"Error!", text, {"OK"}, [this, alive](int) {
             if (alive.expired()) return;
             invalidAlertOpen_ = false;
             if (invalidWhileOpen_ > 0) {
                 Logger::warning(std::to_string(invalidWhileOpen_) +
                                 " more records without a valid IP number were not connected");
             }
             invalidWhileOpen_ = 0;
         }});
}

void KorvelConnectionManager::connectCurrentFirewallList() {
    cancelPendingConnects();
    collectingInvalid_ = true;
    const auto records = itemsOf(nullptr);
    std::size_t connectable = 0;
    for (const auto& record : records) connectable += wouldConnect(record) ? 1 : 0;
    prepareDescriptors(connectable);
    for (const auto& record : records) connectOrQueue(record);
    if (!pendingConnects_.empty()) laterFrames_.attach();
    collectingInvalid_ = false;
    showInvalidAddressAlert();
    dispatchFirewallsEvent(*this, FirewallsEvent::EVENT_SORT_CONNECTIONS);
    Logger::info("Connection to firewalls-list attempted.");
}

void KorvelConnectionManager::connectOrQueue(const ConnectionVOPtr& record) {
    if (!record) return;
    record->setIsDisconnectedManually(false);
    // A record that fails, fails now; the rest beyond what this frame affords wait in order, and
    // all of a long list wait until the descriptors are prepared for it.
    const bool prepared = !loading_ || !loading_->sliced || loading_->descriptorsReady;
    if (!wouldConnect(record) || (prepared && pendingConnects_.empty() && frameAdmitsConnect())) {
        connectListRecord(record);
        return;
    }
    record->setIsConnecting(true);
    pendingConnects_.push_back(record);
    pendingSet_.insert(record.get());
    laterFrames_.attach();
}

void KorvelConnectionManager::prepareDescriptorsAside(std::size_t connectable) {
    using korvel::system::process::Process;
    // Counting the open descriptors (ten thousand of a list being replaced) and growing the
    // table (the kernel waits for every thread to pass a quiescent point) take tens of
    // milliseconds: the file worker does both, and the list connects once it has.
    const std::uint64_t load = loading_ ? loading_->serial : 0;
    const auto alive = life_.token();
    platform::fs::FileWorker::instance().submit(
        [this, alive, load, connectable](const platform::fs::MainThreadPoster& main) {
            const long limit = Process::getFileResourceLimit();
            const long inUse = Process::openDescriptorCount();
            if (limit > 0 && inUse >= 0)
                Process::growDescriptorTable(
                    static_cast<int>(std::min<long>(inUse + static_cast<long>(connectable) + 32, limit)));
            main.post([this, alive, load, connectable, inUse] {
                // Another list, a reset or the end of the manager came meanwhile: nothing to do.
                if (alive.expired() || !loading_ || loading_->serial != load) return;
                reserveDescriptors(connectable, inUse);
                loading_->descriptorsReady = true;
            });
        });
}

void KorvelConnectionManager::prepareDescriptors(std::size_t connectable) {
    using korvel::system::process::Process;
    const long inUse = Process::openDescriptorCount();
    const long grown = reserveDescriptors(connectable, inUse);
    // Grown once now, not doubled again and again while the sockets open.
    if (grown > 0) Process::growDescriptorTable(static_cast<int>(grown));
}

long KorvelConnectionManager::reserveDescriptors(std::size_t connectable, long inUse) {
    using korvel::system::process::Process;
    const long limit = Process::getFileResourceLimit();
    if (limit <= 0 || inUse < 0) return 0;
    auto& pacer = socket::HandshakePacer::instance();
    const int held = pacer.descriptorsHeld();
    pacer.keepDescriptorReserve(static_cast<int>(inUse) - held);
    const int capacity = pacer.socketCapacity().value_or(0);
    // The sockets of a list being replaced give theirs back over the next frames.
    long retiringOpen = 0;
    for (const auto& entry : retiring_) retiringOpen += entry.first && entry.first->isOpen() ? 1 : 0;
    for (const auto& dict : letGo_)
        for (const auto& [key, entry] : dict) retiringOpen += entry.socket && entry.socket->isOpen() ? 1 : 0;
    const long room = std::max<long>(0, capacity - std::max<long>(0, held - retiringOpen));
    const long wanted = static_cast<long>(connectable);
    if (wanted > room) {
        const std::string text = "This system lets the program have only " + std::to_string(limit) +
                                 " files open at once.\n" + std::to_string(wanted - room) + " of the " +
                                 std::to_string(wanted) +
                                 " firewalls of this list cannot be connected at the same time; they wait, shown "
                                 "as connecting, until other firewalls are disconnected.";
        Logger::warning("The open-file limit of " + std::to_string(limit) + " leaves room for " + std::to_string(room) +
                        " firewall connections: " + std::to_string(wanted - room) + " of " + std::to_string(wanted) +
                        " firewalls of the list wait");
        platform::sys::AlertService::current()->show({"NOTE!", text, {"OK"}, {}});
    }
    return std::min<long>(inUse + std::min(wanted, room) + 32, limit);
}

void KorvelConnectionManager::connectListRecord(const ConnectionVOPtr& record) {
    try {
        connectNewFirewallItem(record);
    } catch (const std::exception& e) {
        // One record that cannot be connected never stops the others.
        Logger::error("The firewall " + hostText(record) + " could not be connected: " + e.what());
    }
}

bool KorvelConnectionManager::wouldConnect(const ConnectionVOPtr& record) const {
    if (!record || !record->hostIP || !isDottedQuad(*record->hostIP)) return false;
    if (record->hostPort < 1 || record->hostPort > 65535) return false;
    const auto& user = record->userName;
    return !(user && user->size() > KorvelSocket::FIELD_SIZE) && record->userPass.size() <= KorvelSocket::FIELD_SIZE;
}

void KorvelConnectionManager::cancelPendingConnects() {
    pendingConnects_.clear();
    pendingSet_.clear();
}

void KorvelConnectionManager::dropListLoad() {
    // What a long list still had to read goes with it.
    if (!loading_) return;
    loading_.reset();
    collectingInvalid_ = false;
    invalidAddresses_.clear();
}

void KorvelConnectionManager::onLaterFrame() {
    // The old list's sockets are silenced, then stopped, within a share of the frame: a stop
    // costs a few hundred microseconds, and ten thousand of them must not fill the frames of the
    // new list's load. A few of each go in every frame, so that the old list always ends.
    const auto began = std::chrono::steady_clock::now();
    const auto within = [&began] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count() <
               RETIRING_MILLIS_PER_FRAME;
    };
    silenceLetGo(RETIREMENTS_PER_FRAME);
    while ((!letGo_.empty() || !pingStops_.empty()) && within()) silenceLetGo(RETIREMENTS_PER_FRAME);
    stopRetiring(RETIREMENTS_PER_FRAME / 8);
    while (!retiring_.empty() && within()) stopRetiring(RETIREMENTS_PER_FRAME / 8);
    const bool prepared = !loading_ || !loading_->sliced || loading_->descriptorsReady;
    while (prepared && !pendingConnects_.empty() && frameAdmitsConnect()) {
        ConnectionVOPtr record = std::move(pendingConnects_.front());
        pendingConnects_.pop_front();
        // Gone from the list, stopped or connected by hand meanwhile: nothing to do.
        if (pendingSet_.erase(record.get()) == 0) continue;
        connectListRecord(record);
    }
    if (loading_) {
        try {
            makeListRecords(LIST_SLICE_MILLIS);
        } catch (const std::exception& e) {
            dropListLoad();
            SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.readZELQFile"));
        }
    }
    if (pendingConnects_.empty() && retiring_.empty() && letGo_.empty() && pingStops_.empty() && !loading_)
        laterFrames_.detach();
}

void KorvelConnectionManager::retireAllSockets() {
    // Ten thousand sockets are let go of in one cheap pass: the records let go of theirs and the
    // map that leads the sockets' events to records goes aside whole, so that nothing they still
    // do reaches a record or a counter. They are silenced, their hosts' ping targets stopped and
    // they are stopped over the frames after.
    for (const auto& record : connectionAC_->source()) {
        if (!record) continue;
        record->authClass.reset();
        if (record->hostIP && pingedRecords_.contains(record->id)) pingStops_.push_back(*record->hostIP);
    }
    if (!socketDict.empty()) {
        letGo_.push_back(std::move(socketDict));
        socketDict = {};
    }
    // Every ping state of the old list goes at once, as each record's would, with the results
    // of its targets still waiting for a frame.
    pingedRecords_.clear();
    pingFailures.clear();
    pingBacklog_.clear();
    if (!healthyHosts.empty() || !packetLossHosts.empty() || !failedHosts.empty()) socketsChanged = true;
    healthyHosts.clear();
    packetLossHosts.clear();
    failedHosts.clear();
    if (!letGo_.empty() || !pingStops_.empty()) laterFrames_.attach();
    dispatchFirewallsEvent(*this, FirewallsEvent::EVENT_AUTH_DISCONNECT_ALL);
    omniTracer->getEvent("ALL DISCONNECTED" + RULE);
}

void KorvelConnectionManager::silenceLetGo(std::size_t count) {
    for (; count > 0 && (!letGo_.empty() || !pingStops_.empty()); --count) {
        if (!pingStops_.empty()) {
            try {
                korvel::system::network::Pinger::stopPing(pingStops_.back());
            } catch (const std::exception& e) {
                SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.silenceLetGo"));
            }
            pingStops_.pop_back();
        }
        if (letGo_.empty()) continue;
        auto& dict = letGo_.front();
        auto node = dict.extract(dict.begin());
        if (dict.empty()) letGo_.pop_front();
        auto& entry = node.mapped();
        if (entry.socket) entry.socket->silence();
        retiring_.emplace_back(std::move(entry.socket), std::move(entry.record));
    }
}

void KorvelConnectionManager::stopRetiring(std::size_t count) {
    for (; count > 0 && !retiring_.empty(); --count) {
        auto [socket, record] = std::move(retiring_.front());
        retiring_.pop_front();
        try {
            socket->stopByUserAction();
        } catch (const std::exception& e) {
            SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.stopRetiring"));
        }
    }
}

ConnectionVOPtr KorvelConnectionManager::connectNewFirewallItem(const ConnectionVOPtr& given, const Text& hostArg,
                                                                std::optional<std::int32_t> portArg,
                                                                const Text& userName,
                                                                const platform::runtime::Secret& password,
                                                                const Text& bindArg, const Text& description) {
    std::string host = hostArg.value_or("");
    std::int32_t port = portArg.value_or(0);
    Text bindAddress = bindArg;
    if (given) {
        pendingSet_.erase(given.get());
        host = given->hostIP.value_or("");
        port = given->hostPort;
        bindAddress = given->bindedIP && !given->bindedIP->empty() ? given->bindedIP : std::nullopt;
    }
    if (bindAddress) localIP2Bind = bindAddress;
    if (!isDottedQuad(host)) {
        reportInvalidAddress(host);
        return nullptr;
    }
    if (port < 1 || port > 65535) {
        reportInvalidAddress(host + ":" + std::to_string(port));
        return nullptr;
    }
    const Text user = given ? given->userName : userName;
    const platform::runtime::Secret secret = given ? given->userPass : password;
    if ((user && user->size() > KorvelSocket::FIELD_SIZE) || secret.size() > KorvelSocket::FIELD_SIZE) {
        // Cut to its field it would be another password: the record is refused, with an error.
        const std::string what = user && user->size() > KorvelSocket::FIELD_SIZE ? "user name" : "password";
        const std::string message =
            "The " + what + " for " + host + " is longer than 128 bytes; the firewall is not connected";
        Logger::error(message);
        shared::qorxScripts::ui::errorConsole::ErrorConsole::error(message);
        if (given) given->setIsConnecting(false);
        return nullptr;
    }

    const bool existed = given && given->authClass;
    if (existed) retireSocket(given);

    Text clientAddress = localIP2Bind;
    if (clientAddress && *clientAddress == ConstantsKorvelVO::DEFAULT_SELECT_IP_TEXT) clientAddress.reset();
    auto socket = std::make_shared<KorvelSocket>(host, port, clientAddress, settings.networkSettings);
    socket->addEventListener(KorvelSocket::AUTH_OK, this, &ConnectionsWatcher::onAuthOK);
    socket->addEventListener(KorvelSocket::AUTH_TRYING_RECONNECT, this, &ConnectionsWatcher::onAuthRequestSent);
    socket->addEventListener(KorvelSocket::AUTH_STATUS_CHANGE, this, &ConnectionsWatcher::onStatusChange);
    socket->addEventListener(KorvelSocket::AUTH_NETWORK_ERROR, this, &ConnectionsWatcher::onAuthUnavailable);
    socket->addEventListener(KorvelSocket::AUTH_REFUSED, this, &ConnectionsWatcher::onAuthRefused);
    socket->addEventListener(KorvelSocket::AUTH_KEEPALIVE_OK, this, &ConnectionsWatcher::onKeepAliveOK);

    ConnectionVOPtr record = given;
    if (!record) {
        record = std::make_shared<ConnectionVO>();
        record->hostIP = host;
        record->hostPort = port;
        record->userName = userName;
        record->bindedIP = localIP2Bind;
        record->userPass = password;
        record->unid = std::string();
        record->description = description;
        try {
            connectionAC_->add(record);
        } catch (const std::exception& e) {
            SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.connectNewFirewallItem"));
        }
    }
    record->authClass = socket;
    record->setIsConnecting(true);
    if (record->ipPart1 == 0) {
        const auto parts = KorvelSocket::ipStringToBytes(host);
        record->ipPart1 = parts[0];
        record->ipPart2 = parts[1];
        record->ipPart3 = parts[2];
        record->ipPart4 = parts[3];
    }
    socketDict.try_emplace(socket.get(), SocketEntry{socket, record});
    socket->auth(record->userName, record->userPass);
    if (!existed) setTotalConnection(totalConnection() + 1);
    trace("CONNECTION REQUEST SENT FOR: " + host);
    return record;
}

void KorvelConnectionManager::connectExistingFirewallItem(const ConnectionVOPtr& record) {
    if (!record) return;
    auto socket = std::dynamic_pointer_cast<KorvelSocket>(record->authClass);
    // A socket no longer in the list's map (disconnected with retirement) hears nothing of its
    // own events any more; a new one takes its place, or the record would stay connecting.
    if (!socket || !socketDict.contains(socket.get())) {
        record->setIsDisconnectedManually(false);
        connectNewFirewallItem(record);
        return;
    }
    try {
        if (record->bindedIP && !record->bindedIP->empty()) localIP2Bind = record->bindedIP;
        socket->stopByUserAction();
        record->setIsDisconnectedManually(false);
        record->setIsConnected(false);
        record->setIsConnecting(true);
        // The record holds the clear password since the list was read: nothing is deciphered here.
        socket->auth(record->userName, record->userPass);
        if (record->isDebug()) socket->logInfo("RE-CONNECT REQ ON: " + hostText(record));
        if (!ZELQUpdater::getInstance()->updaterPrefVO->isPingDisabled) createPinger(record);
        trace("RE-CONNECTION REQUEST SENT FOR: " + hostText(record));
    } catch (const std::exception& e) {
        Logger::error("KorvelConnectionManager.connectExistingFirewallItem: " + hostText(record) + ": " + e.what());
    }
}

void KorvelConnectionManager::reconnectAll(const std::shared_ptr<Connections>& collection) {
    collectingInvalid_ = true;
    for (const auto& record : itemsOf(collection)) {
        if (!record) continue;
        if (!record->authClass || (!record->isConnected() && !record->isConnecting()))
            connectExistingFirewallItem(record);
    }
    collectingInvalid_ = false;
    showInvalidAddressAlert();
}

void KorvelConnectionManager::removeSocketListener(const socket::KorvelSocketPtr& socket) {
    if (!socket) return;
    socket->removeEventListener(KorvelSocket::AUTH_OK, this, &ConnectionsWatcher::onAuthOK);
    socket->removeEventListener(KorvelSocket::AUTH_TRYING_RECONNECT, this, &ConnectionsWatcher::onAuthRequestSent);
    socket->removeEventListener(KorvelSocket::AUTH_STATUS_CHANGE, this, &ConnectionsWatcher::onStatusChange);
    socket->removeEventListener(KorvelSocket::AUTH_NETWORK_ERROR, this, &ConnectionsWatcher::onAuthUnavailable);
    socket->removeEventListener(KorvelSocket::AUTH_REFUSED, this, &ConnectionsWatcher::onAuthRefused);
    socket->removeEventListener(KorvelSocket::AUTH_KEEPALIVE_OK, this, &ConnectionsWatcher::onKeepAliveOK);
}

void KorvelConnectionManager::disconnectSingle(const ConnectionVOPtr& record, bool retire) {
    if (record && pendingSet_.erase(record.get()) > 0) {
        // Stopped before its frame came: it is never connected.
        record->setIsDisconnectedManually(true);
        record->setIsConnecting(false);
        dispatchFirewallsEvent(*this, FirewallsEvent::EVENT_AUTH_STATUS_CHANGED);
    }
    if (!record || !record->authClass) return;
    auto socket = std::dynamic_pointer_cast<KorvelSocket>(record->authClass);
    if (!socket) throw std::logic_error("The record's socket is not a firewall socket");
    socket->stopByUserAction();
    destroyPinger(record, true);
    record->setPingState(PingState::Disabled);
    if (retire) {
        removeSocketListener(socket);
        socketDict.erase(socket.get());
    }
    updateConnectedCount(false, record);
    record->setIsDisconnectedManually(true);
    record->setIsConnecting(false);
    record->setIsConnected(false);
    dispatchFirewallsEvent(*this, FirewallsEvent::EVENT_AUTH_STATUS_CHANGED);
    trace("DISCONNECTED IP: " + hostText(record));
}

void KorvelConnectionManager::disconnectAll(const std::shared_ptr<Connections>& collection, bool retire) {
    try {
        for (const auto& record : itemsOf(collection)) {
            try {
                disconnectSingle(record, retire);
            } catch (const std::exception& e) {
                Logger::error("KorvelConnectionManager.disconnectAll." + hostText(record) + ": " + e.what());
            }
        }
        dispatchFirewallsEvent(*this, FirewallsEvent::EVENT_AUTH_DISCONNECT_ALL);
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.disconnectAll"));
    }
    omniTracer->getEvent("ALL DISCONNECTED" + RULE);
}

void KorvelConnectionManager::retireSocket(const ConnectionVOPtr& record) {
    if (!record || !record->authClass) return;
    try {
        auto socket = std::dynamic_pointer_cast<KorvelSocket>(record->authClass);
        removeSocketListener(socket);
        if (socket) socketDict.erase(socket.get());
        // The record lets go of the socket, so that neither keeps the other alive.
        record->authClass.reset();
        if (socket) socket->stopByUserAction();
        trace("SOCKET RETIRED FOR: " + hostText(record));
        updateConnectedCount(false, record);
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.retireSocket"));
    }
}

void KorvelConnectionManager::reset() {
    // Stopping a thousand sockets costs a frame tens of milliseconds: they are let go of now and
    // stopped over the next frames. The old records go with their sockets.
    dropListLoad();
    cancelPendingConnects();
    if (connectionAC_) retireAllSockets();
    stopFirewallsDebug(false);
    if (connectionAC_) connectionAC_->dispose();
    setConnectionAC(std::make_shared<ConnectionCollection>());
    setUsedIPListsCollection(nullptr);
    setUsedIPListsCollection(std::make_shared<UsedIPs>());
    socketDict.clear();
    setTotalConnection(0);
    setConnectedConnection(0);
    connectedConnectionIds.clear();
    undecipherable_.clear();
}

void KorvelConnectionManager::releaseManualConnections() {
    if (manuallyAddedConnections && manuallyAddedConnections->length() > 0) {
        for (const auto& item : manuallyAddedConnections->source()) {
            if (!item) continue;
            if (auto socket = std::dynamic_pointer_cast<KorvelSocket>(item->authClass)) socketDict.erase(socket.get());
            destroyPinger(item, true);
        }
    }
    manuallyAddedConnections = std::make_shared<Connections>();
}

void KorvelConnectionManager::onAuthLogDebugChangeRequest(const ConnectionVOPtr& record) {
    if (!record) return;
    auto socket = std::dynamic_pointer_cast<KorvelSocket>(record->authClass);
    if (record->isSelected()) {
        record->setIsDebug(true);
        if (socket) {
            socket->setIsDebug(true);
            socket->logInfo("LOG DETAILS FOR:\n" + hostText(record) + "\n---------------");
        }
    } else {
        record->setIsDebug(false);
        if (socket) socket->setIsDebug(false);
    }
}

std::string KorvelConnectionManager::selectionKey(const shared::qorxScripts::valueObjects::ConnectionVO& record) {
    // Joined by tabs, which no address, port, identifier or user name of a firewall entry holds.
    return record.hostIP.value_or("") + "\t" + std::to_string(record.hostPort) + "\t" + record.unid.value_or("") +
           "\t" + record.userName.value_or("");
}

void KorvelConnectionManager::stopFirewallsDebug(bool clear) {
    for (const auto& [host, record] : std::map<std::string, ConnectionVOPtr>(selectedIPs)) {
        if (!record) continue;
        record->setIsSelected(false);
        onAuthLogDebugChangeRequest(record);
    }
    if (clear) selectedIPs.clear();
}

void KorvelConnectionManager::onError(const std::string& message) {
    platform::sys::AlertService::current()->show({"Error!", message, {"OK"}, {}});
    omniTracer->getEvent("CONNECTIONS IMPORT IO ERROR!" + RULE);
}

void KorvelConnectionManager::dispose() {
    stopFirewallsDebug(true);
    dropListLoad();
    cancelPendingConnects();
    // Nothing of the manager outlives its dispose: sockets let go of earlier stop now.
    silenceLetGo(std::numeric_limits<std::size_t>::max());
    stopRetiring(retiring_.size());
    laterFrames_.detach();
    if (connectionAC_) {
        disconnectAll(connectionAC_, true);
        connectionAC_->dispose();
    }
    setConnectionAC(nullptr);
    setConnectionAC(std::make_shared<ConnectionCollection>());
    manuallyAddedConnections.reset();
    servicesAC.reset();
    manuallyAddedConnections = std::make_shared<Connections>();
    setConnectedTotalServiceItems(0);
    pingFailures.clear();
    pingBacklog_.clear();
    undecipherable_.clear();
    ConnectionsWatcher::dispose();
}

}  // namespace qorxScripts::managers

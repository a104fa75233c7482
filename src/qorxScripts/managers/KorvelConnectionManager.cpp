#include "qorxScripts/managers/KorvelConnectionManager.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "core/logging/Logger.hpp"
#include "core/logging/Trace.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/sys/AlertService.hpp"
#include "qorxScripts/managers/ManagerNotices.hpp"
#include "qorxScripts/EngineContext.hpp"
#include "qorxScripts/managers/PingEventListener.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "shared/qorxScripts/controllers/KorvelInterfaceProvider.hpp"
#include "shared/qorxScripts/events/ApplicationEvent.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"
#include "system/network/Pinger.hpp"
#include "system/process/Process.hpp"

namespace qorxScripts::managers {

using core::logging::Logger;
using platform::runtime::Event;
using shared::qorxScripts::events::FirewallsEvent;
using shared::qorxScripts::utils::SharedQorxUtils;
using shared::qorxScripts::valueObjects::ConnectionVOPtr;
using socket::KorvelSocket;
using valueObjects::ConnectionItemEvent;

namespace {

struct Instance {
    std::shared_ptr<KorvelConnectionManager> manager;
};

std::shared_ptr<KorvelConnectionManager>& instance() { return EngineContext::current().slot<Instance>().manager; }

const std::string RULE = "\n===========================";

}  // namespace

using detail::dispatchFirewallsEvent;
using detail::hostText;

// ---- creation

KorvelConnectionManager::KorvelConnectionManager(Key)
    : globalEventDispatcher_(shared::qorxScripts::events::GlobalEventDispatcher::getInstance()) {
    core::logging::Trace::trace("KORVEL CONNECTION MANAGER INIT");
    if (instance()) throw std::logic_error(NEW_INSTANCE_TEXT);
}

KorvelConnectionManager::~KorvelConnectionManager() {
    if (pingListener_) korvel::system::network::Pinger::removePingListener(pingListener_);
    if (globalEventDispatcher_) {
        globalEventDispatcher_->removeEventListener(
            shared::qorxScripts::events::ApplicationEvent::EVENT_APP_ENTER_FRAME, this,
            &KorvelConnectionManager::onEnterFrame);
    }
}

bool KorvelConnectionManager::hasInstance() { return static_cast<bool>(instance()); }

std::shared_ptr<KorvelConnectionManager> KorvelConnectionManager::getInstance() {
    if (instance()) return instance();
    // Stored before the updater is asked for, so that the updater's own request finds it.
    instance() = std::make_shared<KorvelConnectionManager>(Key{});
    auto manager = instance();
    manager->initialise();
    manager->settings_ = valueObjects::KorvelSettingsVO::fromValue(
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
    globalEventDispatcher_->addEventListener(shared::qorxScripts::events::ApplicationEvent::EVENT_APP_ENTER_FRAME, this,
                                             &KorvelConnectionManager::onEnterFrame);
    sockets_.setCurrentFps(platform::runtime::FrameLoop::instance().frameRate());
    // The first list gets its listeners like every later one, so that a record added to it (a
    // connection typed in by hand) is pinged too.
    setConnectionAC(std::make_shared<ConnectionCollection>());
}

void KorvelConnectionManager::endInstance() {
    if (auto manager = instance()) {
        manager->dispose();
        instance().reset();
    }
    ZELQUpdater::forgetInstance();
    PingEventListener::getInstance()->drain();
}

void KorvelConnectionManager::resetForTests() { endInstance(); }

void KorvelConnectionManager::trace(const std::string& summary) { omniTracer().getEvent(summary + RULE); }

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
    }
    replaceConnectionAC(std::move(collection));
}

void KorvelConnectionManager::replaceConnectionAC(ConnectionCollectionPtr collection) {
    if (connectionAC_) {
        connectionAC_->removeEventListener(ConnectionCollection::EVENT_CONNECTION_ADDED, this,
                                           &KorvelConnectionManager::onConnectionAdded);
        connectionAC_->removeEventListener(platform::collections::CollectionEvent::REMOVE_ALL, this,
                                           &KorvelConnectionManager::onConnectionsRemoved);
        connectionAC_->removeEventListener(ConnectionCollection::EVENT_CONNECTION_REMOVED, this,
                                           &KorvelConnectionManager::onConnectionRemoved);
    }
    // The old list and its index may be the last holders of ten thousand records.
    freeLater(std::exchange(connectionAC_, std::move(collection)));
    if (!hostIndex_.empty()) freeLater(std::make_shared<decltype(hostIndex_)>(std::exchange(hostIndex_, {})));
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
    if (!pingDisabled()) createPinger(added.item);
}

void KorvelConnectionManager::onConnectionRemoved(ConnectionItemEvent& removed) {
    if (!removed.item) return;
    sockets_.forgetPending(removed.item);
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

// ---- addresses, the list's end and the debug logs

bool KorvelConnectionManager::isDottedQuad(const std::string& host) {
    // inet_pton's rule: four decimal parts of 0 to 255 without leading zeros. A name resolver
    // would read "010.0.0.1" as 8.0.0.1 and "1.2.3" as 1.2.0.3, so nothing else reaches one.
    unsigned char address[4];
    return ::inet_pton(AF_INET, host.c_str(), address) == 1;
}

void KorvelConnectionManager::reset() {
    // Stopping a thousand sockets costs a frame tens of milliseconds: they are let go of now and
    // stopped over the next frames. The old records go with their sockets, and what the old
    // list's indexes and sets held is freed over the frames after too: the frame that replaces
    // a list of ten thousand also reads the new one.
    lists_.dropListLoad();
    sockets_.cancelPendingConnects();
    if (connectionAC_) sockets_.retireAllSockets();
    stopFirewallsDebug(false);
    if (connectionAC_) freeLater(connectionAC_->dispose());
    // The old list's ping targets are forgotten (and their stops queued) by the retirement: no
    // record of it needs its own.
    replaceConnectionAC(std::make_shared<ConnectionCollection>());
    setUsedIPListsCollection(nullptr);
    setUsedIPListsCollection(std::make_shared<UsedIPs>());
    forgetSockets();
    setTotalConnection(0);
    setConnectedConnection(0);
    forgetConnectedRecords();
    lists_.forgetUndecipherable();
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

void KorvelConnectionManager::setIPSelected(const ConnectionVOPtr& record, bool selected) {
    if (!record) return;
    if (selected) selectedIPs_[selectionKey(*record)] = record;
    else selectedIPs_.erase(selectionKey(*record));
}

void KorvelConnectionManager::stopFirewallsDebug(bool clear) {
    for (const auto& [host, record] : std::map<std::string, ConnectionVOPtr>(selectedIPs_)) {
        if (!record) continue;
        record->setIsSelected(false);
        onAuthLogDebugChangeRequest(record);
    }
    if (clear) selectedIPs_.clear();
}

void KorvelConnectionManager::loadZELQFile(const std::string& path) { readZELQFile(platform::fs::File(path)); }

void KorvelConnectionManager::onEnterFrame(Event&) {
    sockets_.countFrame();
    try {
        pings_.applyResults();
        sockets_.announceChanges();
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.onEnterFrame"));
    }
}

void KorvelConnectionManager::applicationSettingsLoaded(Event&) { pings_.settingsLoaded(); }

void KorvelConnectionManager::applicationSettingsUpdated(Event&) { pings_.settingsUpdated(); }

void KorvelConnectionManager::onError(const std::string& message) {
    platform::sys::AlertService::current()->show({"Error!", message, {"OK"}, {}});
    omniTracer().getEvent("CONNECTIONS IMPORT IO ERROR!" + RULE);
}

void KorvelConnectionManager::dispose() {
    stopFirewallsDebug(true);
    lists_.dropListLoad();
    sockets_.stopAll();
    if (connectionAC_) {
        disconnectAll(connectionAC_, true);
        connectionAC_->dispose();
    }
    setConnectionAC(nullptr);
    setConnectionAC(std::make_shared<ConnectionCollection>());
    servicesAC_.reset();
    lists_.forgetManualConnections();
    setConnectedTotalServiceItems(0);
    pings_.clearResults();
    lists_.forgetUndecipherable();
    ConnectionsWatcher::dispose();
    // Nothing of the old list waits for a frame after the end.
    sockets_.freeAllNow();
}

}  // namespace qorxScripts::managers

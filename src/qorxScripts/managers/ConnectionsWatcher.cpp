/*
 * Turns firewall socket events into record flags and counters, and keeps a lasting list of used
 * addresses. Handlers find the record through socketDict_, keyed by the socket's raw pointer; a
 * socket without a record changes no flag or count. An authorisation sets the flags, raises the
 * count and stores the address, while a closing lowers the count and then resets the flags.
 * connectedConnectionIds_ keeps a record from being counted twice. A new address enters the
 * collection at once, and additions to the store share one scheduled disk write. That write needs
 * the open store, so dispose hands it over before letting the store go.
 */
#include "qorxScripts/managers/ConnectionsWatcher.hpp"

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "core/logging/Logger.hpp"
#include "core/logging/Trace.hpp"
#include "platform/fs/IOError.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"

namespace qorxScripts::managers {

using core::logging::Logger;
using platform::runtime::Event;
using platform::runtime::Value;
using platform::runtime::ValueList;
using shared::qorxScripts::utils::SharedQorxUtils;
using socket::KorvelSocket;

namespace {

// Every handler ends at its guard: the failure is logged and the socket's dispatch goes on.
template <class F>
void guarded(const char* source, F&& body) {
    // Only exceptions derived from std::exception stop here. Since handlers that call one another
    // each have their own guard, a failure in the inner one is logged there and the outer one
    // carries on.
    try {
        body();
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string(source));
    }
}

}  // namespace

ConnectionsWatcher::ConnectionsWatcher() : omniTracer_(shared::omniTracer::OmniTracer::getInstance()) {}

// The collection is shared and may outlive the watcher, so the listener bound to this object is
// taken off. A write still waiting is not made here, and its callback will find the watcher gone;
// dispose or writePendingUsedIPs has to run first if it matters.
ConnectionsWatcher::~ConnectionsWatcher() {
    if (usedIPListsCollection_) {
        usedIPListsCollection_->removeEventListener(Event::CHANGE, this, &ConnectionsWatcher::onUsedIPListsUpdated);
    }
}

// Both counters announce themselves with the same event, so a listener has to read both to learn
// which one moved. Lowering the total does not lower the connected count.
void ConnectionsWatcher::setTotalConnection(std::int32_t v) {
    totalConnection_ = v;
    dispatchEvent(EVENT_FIREWALLS_CONNECT_COUNT_UPDATED);
}

void ConnectionsWatcher::setConnectedConnection(std::int32_t v) {
    connectedConnection_ = v;
    dispatchEvent(EVENT_FIREWALLS_CONNECT_COUNT_UPDATED);
}

// Throws instead of returning null, so the handlers here call it inside guarded, where a foreign
// event becomes a log entry.
socket::KorvelSocket& ConnectionsWatcher::socketOf(const Event& event) {
    auto* s = dynamic_cast<KorvelSocket*>(event.currentTarget());
    if (!s) throw std::logic_error("The event did not come from a firewall socket");
    return *s;
}

ConnectionsWatcher::ConnectionVOPtr ConnectionsWatcher::recordOf(const KorvelSocket* socket) const {
    auto it = socketDict_.find(socket);
    return it == socketDict_.end() ? nullptr : it->second.record;
}

void ConnectionsWatcher::watchSocket(const KorvelSocketPtr& socket, const ConnectionVOPtr& record) {
    // try_emplace leaves an existing entry alone: a socket already watched keeps its first record,
    // and must be unwatched before it can be given another.
    socketDict_.try_emplace(socket.get(), SocketEntry{socket, record});
}

void ConnectionsWatcher::letGoOfSockets() {
    if (socketDict_.empty()) return;
    // The entries move along with their sockets, which stay alive in letGo_. Their addresses
    // therefore cannot be reused by new sockets, and isLetGo can go on telling them apart by
    // pointer.
    letGo_.push_back(std::move(socketDict_));
    // A moved-from map is valid but its content is unspecified, so it is explicitly made empty.
    socketDict_ = {};
}

bool ConnectionsWatcher::isLetGo(const KorvelSocket* socket) const {
    return std::any_of(letGo_.begin(), letGo_.end(),
                       [socket](const SocketDict& dict) { return dict.contains(socket); });
}

// Unlike socketOf this does not throw for an event from something else: the failed cast gives a
// null key, which is looked up like any other.
ConnectionsWatcher::ConnectionVOPtr ConnectionsWatcher::recordOf(const Event& event) const {
    return recordOf(dynamic_cast<const KorvelSocket*>(event.currentTarget()));
}

void ConnectionsWatcher::updateConnectedCount(bool increment, const ConnectionVOPtr& record) {
    if (!record) return;
    const std::int32_t id = record->id;
    if (increment) {
        // The count cannot pass the total on this path. With a total of 2 and both counted, a
        // third record is neither counted nor entered in the set, so its later decrement is
        // ignored too and the count stays right.
        if (connectedConnection_ >= totalConnection_ || connectedConnectionIds_.contains(id)) return;
        setConnectedConnection(connectedConnection_ + 1);
        connectedConnectionIds_.insert(id);
    } else {
        if (connectedConnection_ <= 0 || !connectedConnectionIds_.contains(id)) return;
        setConnectedConnection(connectedConnection_ - 1);
        connectedConnectionIds_.erase(id);
    }
    // Reached only when the count really changed, because the early returns above skip it. The
    // base class has no collection and returns null here.
    if (auto collection = connectionAC()) collection->updateConnectedValueInTreeView(record, increment);
}

void ConnectionsWatcher::onAuthOK(Event& event) {
    guarded("ConnectionsWatcher.onAuthOK", [&] {
        KorvelSocket& socket = socketOf(event);
        auto record = recordOf(&socket);
        if (!record) return;
        record->setIsConnected(true);
        record->setIsConnecting(false);
        // The first authorisation only sets the flag, and later ones add to the number. Starting
        // with the flag off, three authorisations in a row add 0, 1 and 1, so 2 reconnects are
        // counted.
        if (record->isCoundReconnects()) record->setTimeReconnects(record->timeReconnects() + 1);
        record->setIsCoundReconnects(true);
        localIP2Bind_.reset();
        // Passed on to the watcher's own listeners as a clone. They see the record already
        // connected, but the connected count is raised only afterwards.
        dispatchEvent(event.clone());
        updateConnectedCount(true, record);
        if (record->isDebug()) socket.logInfo("SUCCESS ON: " + record->hostIP.value_or("null"));
        if (record->hostIP) storeUsedIP(*record->hostIP);
    });
}

void ConnectionsWatcher::onAuthRequestSent(Event& event) {
    guarded("onAuthRequestSent.resetProperties", [&] {
        auto record = recordOf(event);
        // Late events of a released socket are expected and end quietly; a socket that is neither
        // watched nor released is an error, which the guard logs.
        if (!record && isLetGo(dynamic_cast<const KorvelSocket*>(event.currentTarget()))) return;
        if (!record) throw std::logic_error("A reconnect of a socket without a record");
        record->setIsDisconnectedManually(false);
        record->setIsConnected(false);
        record->setIsConnecting(true);
        // Neither counter changed here; the event tells listeners to look at the records again.
        dispatchEvent(EVENT_FIREWALLS_CONNECT_COUNT_UPDATED);
    });
}

void ConnectionsWatcher::onStatusChange(Event& event) {
    guarded("ConnectionsWatcher.onStatusChange", [&] {
        auto record = recordOf(event);
        if (!record) return;
        KorvelSocket& socket = socketOf(event);
        const std::string status = socket.getStatus();
        // A socket the user (or the program's end) stopped reports the protocol's catch-all text;
        // the trace line says what happened instead of claiming a bad state at every clean exit.
        const bool stopped = status == KorvelSocket::BAD_STATE && socket.stopByUser;
        if (core::logging::Trace::reads())
            core::logging::Trace::trace("ONSTATUS CHANGE: " + (stopped ? STOPPED_STATUS_TEXT : status));
        // Only the record's flags follow the status. The count is left to onAuthOK, onKeepAliveOK
        // and onConnectionCloses, and a status not named below leaves the flags as they were.
        if (status == KorvelSocket::AUTH_OK) {
            record->setIsConnected(true);
            record->setIsConnecting(false);
        } else if (status == KorvelSocket::AUTH_TRYING_RECONNECT || status == KorvelSocket::AUTH_VERIFY_REQUEST_SEND ||
                   status == KorvelSocket::AUTH_KEEPALIVE_SEND) {
            record->setIsConnected(false);
            record->setIsConnecting(true);
        } else if (status == KorvelSocket::AUTH_NETWORK_ERROR || status == KorvelSocket::AUTH_REFUSED ||
                   status == KorvelSocket::AUTH_USERCLOSED || status == KorvelSocket::BAD_STATE) {
            record->setIsConnected(false);
            record->setIsConnecting(false);
        }
    });
}

void ConnectionsWatcher::onAuthUnavailable(Event& event) {
    guarded("ConnectionsWatcher.onAuthUnavailable", [&] {
        KorvelSocket& socket = socketOf(event);
        if (isLetGo(&socket)) return;
        core::logging::Trace::trace("ONAUTH UNAVAILABLE: " + socket.getStatus());
        auto record = recordOf(&socket);
        if (!record) return;
        onConnectionCloses(event);
        if (record->isDebug()) socket.logInfo("UNAVAILABLE ON: " + record->hostIP.value_or("null"));
    });
}

void ConnectionsWatcher::onAuthRefused(Event& event) {
    guarded("ConnectionsWatcher.onAuthRefused", [&] {
        KorvelSocket& socket = socketOf(event);
        if (isLetGo(&socket)) return;
        core::logging::Trace::trace("ONAUTH REFUSED: " + socket.getStatus());
        auto record = recordOf(&socket);
        // Comes before the check for a record because it copes with a missing one by returning;
        // the throw then only reports the case through the guard.
        onConnectionCloses(event);
        if (!record) throw std::logic_error("A refusal for a socket without a record");
        if (record->isDebug()) socket.logInfo("REFUSED ON: " + record->hostIP.value_or("null"));
    });
}

void ConnectionsWatcher::onConnectionCloses(Event& event) {
    guarded("ConnectionsWatcher.onConnectionCloses", [&] {
        // Reads the event's target where the socket handlers read its current target, so whoever
        // calls this directly must pass an event whose target is the socket itself.
        auto record = recordOf(dynamic_cast<const KorvelSocket*>(event.target()));
        if (!record) return;
        // Has to come before resetProperties, which clears the connected flag tested here; in the
        // other order the count would never go down.
        if (connectedConnection_ != 0 && record->isConnected()) updateConnectedCount(false, record);
        resetProperties(event);
    });
}

void ConnectionsWatcher::resetProperties(Event& event) {
    guarded("ConnectionsWatcher.resetProperties", [&] {
        auto record = recordOf(dynamic_cast<const KorvelSocket*>(event.target()));
        if (!record) throw std::logic_error("No record for the socket");
        // Set for every closing, not only one the user asked for. It makes onKeepAliveOK ignore
        // the record until onAuthRequestSent clears the flag for a new attempt.
        record->setIsDisconnectedManually(true);
        record->setIsConnected(false);
        record->setIsConnecting(false);
    });
}

void ConnectionsWatcher::onKeepAliveOK(Event& event) {
    guarded("ConnectionsWatcher.onKeepAliveOK", [&] {
        auto record = recordOf(event);
        // A keep-alive can bring a record back to connected when its authorisation was not seen,
        // but not one already connected or closed since its last request.
        if (!record || record->isConnected() || record->isDisconnectedManually()) return;
        record->setIsConnected(true);
        updateConnectedCount(true, record);
    });
}

// ---- the used-address store

void ConnectionsWatcher::getUsedIPList() {
    try {
        usedIPListsSO_ = platform::fs::SharedObject::getLocal(USED_IPS_STORE);
    } catch (const platform::fs::IOError& e) {
        // One warning, not one per authorisation: the list lives in memory for this run.
        if (!usedIPStoreUnavailable_)
            Logger::warning(std::string("The used-address store cannot be opened: ") + e.what());
        usedIPStoreUnavailable_ = true;
    }
    // A store can open and still report a load error; it is then used with whatever data it has.
    if (usedIPListsSO_ && usedIPListsSO_->loadError()) Logger::warning(*usedIPListsSO_->loadError());
    auto collection = std::make_shared<UsedIPs>();
    if (usedIPListsSO_) {
        const Value& stored = usedIPListsSO_->data()[USED_IPS_KEY];
        if (stored.isList()) {
            for (const auto& item : stored.asList()) {
                // Entries that are not strings are left out of the collection but stay in the
                // store's list.
                if (item.isString()) collection->add(item.asString());
            }
        }
    }
    if (usedIPListsCollection_) {
        usedIPListsCollection_->removeEventListener(Event::CHANGE, this, &ConnectionsWatcher::onUsedIPListsUpdated);
    }
    // Installed as it is, without the change subscription of the setter.
    usedIPListsCollection_ = std::move(collection);
    forgetAddressSets();
}

std::shared_ptr<ConnectionsWatcher::UsedIPs> ConnectionsWatcher::usedIPListsCollection() {
    // One failed attempt is remembered, so the store is not tried again at each authorisation
    // until dispose clears the flag.
    if (!usedIPListsSO_ && !usedIPStoreUnavailable_) getUsedIPList();
    // Covers a collection set to null while the store is still open: the caller gets a new, empty
    // one, and the stored addresses are not read again.
    if (!usedIPListsCollection_) usedIPListsCollection_ = std::make_shared<UsedIPs>();
    return usedIPListsCollection_;
}

void ConnectionsWatcher::setUsedIPListsCollection(std::shared_ptr<UsedIPs> collection) {
    if (collection == usedIPListsCollection_) return;
    if (usedIPListsCollection_) {
        usedIPListsCollection_->removeEventListener(Event::CHANGE, this, &ConnectionsWatcher::onUsedIPListsUpdated);
    }
    // The old collection is unsubscribed before it is handed over, since freeLater may keep it
    // alive for a while and its changes no longer concern this object. The swap itself does not
    // announce EVENT_USED_IP_LIST_UPDATED.
    freeLater(std::exchange(usedIPListsCollection_, std::move(collection)));
    forgetAddressSets();
    if (usedIPListsCollection_) {
        usedIPListsCollection_->addEventListener(Event::CHANGE, this, &ConnectionsWatcher::onUsedIPListsUpdated);
    }
}

void ConnectionsWatcher::onUsedIPListsUpdated(Event&) { dispatchEvent(EVENT_USED_IP_LIST_UPDATED); }

void ConnectionsWatcher::storeUsedIP(const std::string& address) {
    guarded("ConnectionsWatcher.storeUsedIP", [&] {
        auto collection = usedIPListsCollection();
        if (inCollection(*collection, address)) return;
        collection->add(address);
        // Keeps the set as long as the collection, so the length test in inCollection passes next
        // time and the set is not built again for each address.
        collectionAddresses_.insert(address);
        // Without an open store the address lives in the collection only.
        if (!usedIPListsSO_) return;
        // The store keeps every address it ever held, also those from before a reset of the
        // collection: the new one goes behind them.
        Value& stored = usedIPListsSO_->data()[USED_IPS_KEY];
        if (!stored.isList()) stored = Value(ValueList{});
        auto& list = stored.asList();
        // The set is trusted only while its size equals the list's. A list with a repeated or
        // non-string entry never matches, for example 4 entries with 3 distinct strings, so it is
        // read again at each new address; the answer stays correct.
        if (storedAddresses_.size() != list.size()) {
            storedAddresses_.clear();
            for (const auto& v : list)
                if (v.isString()) storedAddresses_.insert(v.asString());
        }
        // Held since before a reset (a list loaded again): the store is as it was, and
        // writing ten thousand addresses again for each would serialise the whole store anew.
        if (storedAddresses_.contains(address)) return;
        list.push_back(Value(address));
        storedAddresses_.insert(address);
        // However many sockets authorise in a frame, the store goes to the disk once, off the main
        // thread.
        if (usedIPWriteScheduled_) return;
        // Set before the write is queued, so later addresses join this write: they are already in
        // the list when it is serialised.
        usedIPWriteScheduled_ = true;
        const auto alive = life_.token();
        auto write = [this, alive] {
            if (!alive.expired() && usedIPWriteScheduled_) writeUsedIPs();
        };
        // Each write serialises the whole store: a long one is written at most once in its spacing,
        // so that ten thousand authorisations over many frames do not serialise it in each.
        auto& loop = platform::runtime::FrameLoop::instance();
        // The division is on whole numbers: 2,500 addresses give 2 steps, so 500 ms. With the last
        // write at 1,000 ms and the clock at 1,200 ms the wait is 300 ms. Below 1,000 addresses
        // the spacing is 0 and the write is posted at once.
        const double spacing =
            static_cast<double>(list.size() / USED_IPS_PER_WRITE_SPACING) * USED_IPS_WRITE_SPACING_MS;
        const double wait = lastUsedIPWriteMs_ ? *lastUsedIPWriteMs_ + spacing - loop.nowMs() : 0;
        if (wait > 0) {
            loop.scheduleAfter(wait, std::move(write));
        } else {
            loop.post(std::move(write));
        }
    });
}

void ConnectionsWatcher::forgetAddressSets() {
    if (!storedAddresses_.empty() || !collectionAddresses_.empty()) {
        using Sets = std::pair<std::unordered_set<std::string>, std::unordered_set<std::string>>;
        freeLater(std::make_shared<Sets>(std::move(storedAddresses_), std::move(collectionAddresses_)));
    }
    storedAddresses_.clear();
    collectionAddresses_.clear();
    // Must be cleared with the sets: a new collection could be allocated at the old one's address,
    // and with an equal length the pointer test alone would accept a stale set.
    collectionAddressesOf_ = nullptr;
}

bool ConnectionsWatcher::inCollection(const UsedIPs& collection, const std::string& address) {
    if (collectionAddressesOf_ != &collection || collectionAddresses_.size() != collection.length()) {
        collectionAddressesOf_ = &collection;
        collectionAddresses_.clear();
        for (const auto& item : collection.source()) collectionAddresses_.insert(item);
        // Twice the same address in the collection: the set is smaller and would be made again
        // at every call, so the walk answers instead.
        if (collectionAddresses_.size() != collection.length()) {
            // Null keeps the incomplete match from being reused. For the addresses A, B, A the
            // length is 3 and the set holds 2, so the collection itself is searched.
            collectionAddressesOf_ = nullptr;
            return collection.contains(address);
        }
    }
    return collectionAddresses_.contains(address);
}

void ConnectionsWatcher::writeUsedIPs() {
    // Cleared first, so that an address arriving after this point schedules a new write, and a
    // callback still queued after an early write finds nothing to do.
    usedIPWriteScheduled_ = false;
    if (!usedIPListsSO_) return;
    lastUsedIPWriteMs_ = platform::runtime::FrameLoop::instance().nowMs();
    ++usedIPStoreWrites_;
    // The callback captures nothing and may therefore run after the watcher is gone. A failed
    // write is only logged; its addresses remain in the store's data and go out with the next
    // write.
    usedIPListsSO_->flushAsync([](const std::optional<std::string>& error) {
        if (error) Logger::warning("The used-address store could not be written: " + *error);
    });
}

void ConnectionsWatcher::writePendingUsedIPs() {
    if (usedIPWriteScheduled_) writeUsedIPs();
}

void ConnectionsWatcher::dispose() {
    // Must come first, because writeUsedIPs does nothing once the store has been released below.
    writePendingUsedIPs();
    socketDict_.clear();
    setUsedIPListsCollection(nullptr);
    setConnectedConnection(0);
    connectedConnectionIds_.clear();
    setTotalConnection(0);
    isDebugColumn_ = false;
    localIP2Bind_.reset();
    usedIPListsSO_.reset();
    forgetAddressSets();
    // Lets the next use try to open the store again, even if it could not be opened before.
    usedIPStoreUnavailable_ = false;
}

}  // namespace qorxScripts::managers

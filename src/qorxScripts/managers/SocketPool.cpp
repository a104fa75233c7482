/*
 * Opens, reconnects, stops and lets go of the firewall sockets behind the manager's connection
 * records, and spreads the work of a long list over frames. Connecting a list counts the records
 * that can connect, makes room for their descriptors, then connects each record or queues it;
 * onLaterFrame works through that queue, the old sockets still to silence and stop, and the pieces
 * still to free. A queued record sits in pendingConnects_ for its order and in pendingSet_ for its
 * validity, so erasing it from the set is enough to cancel it. Socket events find their record
 * through the manager's map of watched sockets, so a socket enters that map before it
 * authenticates.
 */
#include "qorxScripts/managers/SocketPool.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>

#include "core/logging/Logger.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/sys/AlertService.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/ManagerNotices.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"
#include "system/network/Pinger.hpp"
#include "system/process/Process.hpp"

namespace qorxScripts::managers {

using core::logging::Logger;
using shared::qorxScripts::events::FirewallsEvent;
using shared::qorxScripts::utils::SharedQorxUtils;
using shared::qorxScripts::valueObjects::ConnectionVO;
using shared::qorxScripts::valueObjects::PingState;
using socket::KorvelSocket;
using valueObjects::ConstantsKorvelVO;

using detail::dispatchFirewallsEvent;
using detail::hostText;

namespace {

// Whether this frame can still afford a connect; a socket made beyond that would only wait in
// the pacer's queue.
bool frameAdmitsConnect() { return socket::HandshakePacer::instance().admitsConnect(); }

}  // namespace

// While a whole list is being connected the addresses are only gathered, and the end of that pass
// shows a single alert for them. Outside such a pass the address replaces whatever was gathered
// and is shown at once.
void SocketPool::reportInvalidAddress(const std::string& shown) {
    Logger::warning("The IP number for " + shown + " is not valid; the record is not connected");
    if (collectingInvalid_) {
        invalidAddresses_.push_back(shown);
        return;
    }
    invalidAddresses_ = {shown};
    showInvalidAddressAlert();
}

// Names the first gathered address and counts the others: three bad records give the first one's
// address and "2 more". Addresses that arrive while an alert is open are only counted, and the
// count goes to the log when the alert is closed.
void SocketPool::showInvalidAddressAlert() {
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
    // The alert can be answered after this pool is gone. The callback therefore tests the token
    // before it touches any member.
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

// The order matters: waiting connects of an earlier pass are dropped first, then the descriptors
// are prepared for the full number of sockets, and only then is the first one opened. The invalid
// addresses met on the way end up in one alert after the loop.
void SocketPool::connectCurrentFirewallList() {
    cancelPendingConnects();
    collectingInvalid_ = true;
    const auto records = manager_.itemsOf(nullptr);
    std::size_t connectable = 0;
    for (const auto& record : records) connectable += wouldConnect(record) ? 1 : 0;
    prepareDescriptors(connectable);
    for (const auto& record : records) connectOrQueue(record);
    if (!pendingConnects_.empty()) laterFrames_.attach();
    collectingInvalid_ = false;
    showInvalidAddressAlert();
    dispatchFirewallsEvent(manager_, FirewallsEvent::EVENT_SORT_CONNECTIONS);
    Logger::info("Connection to firewalls-list attempted.");
}

void SocketPool::connectOrQueue(const ConnectionVOPtr& record) {
    if (!record) return;
    record->setIsDisconnectedManually(false);
    // A record that fails, fails now; the rest beyond what this frame affords wait in order, and
    // all of a long list wait until the descriptors are prepared for it.
    const bool prepared = manager_.lists_.descriptorsPrepared();
    // Once one record waits, the later connectable ones wait too, even if the frame could still
    // afford them; that keeps the order of the list. A record that would be refused skips the
    // queue, since its refusal opens no socket.
    if (!wouldConnect(record) || (prepared && pendingConnects_.empty() && frameAdmitsConnect())) {
        connectListRecord(record);
        return;
    }
    record->setIsConnecting(true);
    pendingConnects_.push_back(record);
    // The set holds bare pointers, which stay valid because the queue entry owns the record. A
    // record queued twice has two entries in the queue but one in the set, so the first entry
    // connects it and the second is passed over.
    pendingSet_.insert(record.get());
    laterFrames_.attach();
}

// The variant for a list that is still being loaded. The worker's part uses only copied values and
// static calls; whatever touches the pool or the manager is posted back to the main thread.
void SocketPool::prepareDescriptorsAside(std::size_t connectable) {
    using korvel::system::process::Process;
    // Counting the open descriptors (ten thousand of a list being replaced) and growing the
    // table (the kernel waits for every thread to pass a quiescent point) take tens of
    // milliseconds: the file worker does both, and the list connects once it has.
    const std::uint64_t load = manager_.lists_.loadSerial();
    const auto alive = life_.token();
    platform::fs::FileWorker::instance().submit(
        [this, alive, load, connectable](const platform::fs::MainThreadPoster& main) {
            const long limit = Process::getFileResourceLimit();
            const long inUse = Process::openDescriptorCount();
            // With 200 descriptors open, 1000 records to connect and a limit of 1024, the sum of
            // 1232 is cut to 1024. A limit or a count that could not be read skips the growth, but
            // the post below still happens.
            if (limit > 0 && inUse >= 0)
                Process::growDescriptorTable(
                    static_cast<int>(std::min<long>(inUse + static_cast<long>(connectable) + 32, limit)));
            main.post([this, alive, load, connectable, inUse] {
                // Another list, a reset or the end of the manager came meanwhile: nothing to do.
                if (alive.expired() || !manager_.lists_.isReading(load)) return;
                reserveDescriptors(connectable, inUse);
                // Set even when nothing could be reserved: connectOrQueue and onLaterFrame hold
                // connectable records back until the descriptors count as prepared, so without
                // this call the list would wait forever.
                manager_.lists_.setDescriptorsReady();
            });
        });
}

// Does on the calling thread what prepareDescriptorsAside splits between the worker and the main
// thread, so the descriptors are ready when it returns.
void SocketPool::prepareDescriptors(std::size_t connectable) {
    using korvel::system::process::Process;
    const long inUse = Process::openDescriptorCount();
    const long grown = reserveDescriptors(connectable, inUse);
    // Grown once now, not doubled again and again while the sockets open.
    if (grown > 0) Process::growDescriptorTable(static_cast<int>(grown));
}

// Works out how many of the wanted sockets fit under the open-file limit, warns about those that
// do not, and returns the table size to grow to, or 0 when the limit or the count is unknown.
// Example: limit 1024, 300 open, 100 of them held by the pacer, a capacity of 800 and 60 old
// sockets still open. The room is 800 - (100 - 60) = 760, so of 1000 wanted firewalls 240 wait,
// and the result is 300 + 760 + 32 = 1092, cut to 1024.
long SocketPool::reserveDescriptors(std::size_t connectable, long inUse) {
    using korvel::system::process::Process;
    const long limit = Process::getFileResourceLimit();
    if (limit <= 0 || inUse < 0) return 0;
    auto& pacer = socket::HandshakePacer::instance();
    const int held = pacer.descriptorsHeld();
    // The reserve is what the program has open apart from the pacer's own descriptors, so that
    // those are not counted twice.
    pacer.keepDescriptorReserve(static_cast<int>(inUse) - held);
    const int capacity = pacer.socketCapacity().value_or(0);
    // The sockets of a list being replaced give theirs back over the next frames.
    long retiringOpen = 0;
    // Old sockets can be in two places: already silenced in retiring_, or still in the maps set
    // aside in letGo_. Both have to be counted, or a list that replaces a large one would be told
    // that too few firewalls fit.
    for (const auto& entry : retiring_) retiringOpen += entry.first && entry.first->isOpen() ? 1 : 0;
    for (const auto& dict : manager_.letGo_)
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

// Shared by the direct path in connectOrQueue and the queued path in onLaterFrame, so an exception
// from one record ends neither loop.
void SocketPool::connectListRecord(const ConnectionVOPtr& record) {
    try {
        connectNewFirewallItem(record);
    } catch (const std::exception& e) {
        // One record that cannot be connected never stops the others.
        Logger::error("The firewall " + hostText(record) + " could not be connected: " + e.what());
    }
}

// Repeats, without side effects, the checks that connectNewFirewallItem makes before it opens a
// socket. The two must stay in step: a record accepted here but refused there would take up
// descriptor room and a place in the queue for nothing. Port 65535 passes and 65536 does not; a
// missing user name passes.
bool SocketPool::wouldConnect(const ConnectionVOPtr& record) const {
    if (!record || !record->hostIP || !KorvelConnectionManager::isDottedQuad(*record->hostIP)) return false;
    if (record->hostPort < 1 || record->hostPort > 65535) return false;
    const auto& user = record->userName;
    return !(user && user->size() > KorvelSocket::FIELD_SIZE) && record->userPass.size() <= KorvelSocket::FIELD_SIZE;
}

// Both containers are emptied together. The connecting flags of the dropped records stay as they
// are.
void SocketPool::cancelPendingConnects() {
    pendingConnects_.clear();
    pendingSet_.clear();
}

void SocketPool::onLaterFrame() {
    // The old list's sockets are silenced, then stopped, within a share of the frame: a stop
    // costs a few hundred microseconds, and ten thousand of them must not fill the frames of the
    // new list's load. A few of each go in every frame, so that the old list always ends.
    const auto began = std::chrono::steady_clock::now();
    // The three stages below share this one clock, so a long silencing stage leaves less time for
    // stopping and freeing. Each stage still does its first portion before the clock is asked, and
    // so advances in every frame.
    const auto within = [&began] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count() <
               RETIRING_MILLIS_PER_FRAME;
    };
    silenceLetGo(RETIREMENTS_PER_FRAME);
    while ((!manager_.letGo_.empty() || !pingStops_.empty()) && within()) silenceLetGo(RETIREMENTS_PER_FRAME);
    // A stop costs more than a silencing, so the portion is an eighth as large and the clock is
    // looked at after fewer of them.
    stopRetiring(RETIREMENTS_PER_FRAME / 8);
    while (!retiring_.empty() && within()) stopRetiring(RETIREMENTS_PER_FRAME / 8);
    freeTeardown(1);
    while (!teardown_.empty() && within()) freeTeardown(1);
    const bool prepared = manager_.lists_.descriptorsPrepared();
    // The pacer is asked again before each connect, because every socket opened uses up part of
    // what the frame can afford.
    while (prepared && !pendingConnects_.empty() && frameAdmitsConnect()) {
        ConnectionVOPtr record = std::move(pendingConnects_.front());
        pendingConnects_.pop_front();
        // Gone from the list, stopped or connected by hand meanwhile: nothing to do.
        if (pendingSet_.erase(record.get()) == 0) continue;
        connectListRecord(record);
    }
    // The list reader gets its turn in the same frame callback, after the connects. That is why an
    // unfinished read also keeps the callback attached below.
    manager_.lists_.readSlice();
    // Each kind of waiting work has to be named in this condition; one left out could stay undone
    // after the detach. Code that queues new work attaches again.
    if (pendingConnects_.empty() && retiring_.empty() && manager_.letGo_.empty() && pingStops_.empty() &&
        teardown_.empty() && !manager_.lists_.reading())
        laterFrames_.detach();
}

void SocketPool::retireAllSockets() {
    // Ten thousand sockets are let go of in one cheap pass: the records let go of theirs and the
    // map that leads the sockets' events to records goes aside whole, so that nothing they still
    // do reaches a record or a counter. They are silenced, their hosts' ping targets stopped and
    // they are stopped over the frames after.
    for (const auto& record : manager_.connectionAC_->source()) {
        if (!record) continue;
        record->authClass.reset();
        // Collected before forgetAll, which gives up the ping targets that isPinged looks up. The
        // host is tested here because silenceLetGo reads it without a further test.
        if (record->hostIP && manager_.pings_.isPinged(record)) pingStops_.push_back(record);
    }
    manager_.letGoOfSockets();
    manager_.pings_.forgetAll();
    if (!manager_.letGo_.empty() || !pingStops_.empty() || !teardown_.empty()) laterFrames_.attach();
    dispatchFirewallsEvent(manager_, FirewallsEvent::EVENT_AUTH_DISCONNECT_ALL);
    manager_.trace("ALL DISCONNECTED");
}

// One round takes at most one ping stop and one socket. With 3 ping stops, 5 sockets and a count
// of 4, all the ping stops and 4 sockets are done and one socket is left for the next call.
void SocketPool::silenceLetGo(std::size_t count) {
    for (; count > 0 && (!manager_.letGo_.empty() || !pingStops_.empty()); --count) {
        if (!pingStops_.empty()) {
            try {
                korvel::system::network::Pinger::stopPing(*pingStops_.back()->hostIP);
            } catch (const std::exception& e) {
                SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.silenceLetGo"));
            }
            // Outside the try block, so that a host whose stop throws is dropped as well and not
            // tried again in each round.
            pingStops_.pop_back();
        }
        if (manager_.letGo_.empty()) continue;
        auto& dict = manager_.letGo_.front();
        // Taking the first entry needs a map that is not empty, which is why a map is removed as
        // soon as its last entry leaves. The extracted node owns its entry, so the socket and
        // record survive the removal of the map.
        auto node = dict.extract(dict.begin());
        if (dict.empty()) manager_.letGo_.pop_front();
        auto& entry = node.mapped();
        if (entry.socket) entry.socket->silence();
        // The record travels with its socket and so stays alive until the socket has been stopped.
        retiring_.emplace_back(std::move(entry.socket), std::move(entry.record));
    }
}

// An entry leaves the queue before its socket is stopped, so one that throws is logged once and
// not met again. Socket and record are let go of at the end of each round.
void SocketPool::stopRetiring(std::size_t count) {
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

// Works in two ways: with a given record, its own host, port, user, password and bind address
// replace the arguments; without one, a new record is built from the arguments and added to the
// list. Returns the record once its authentication has been started, or null when the address, the
// port or the length of a credential is refused.
SocketPool::ConnectionVOPtr SocketPool::connectNewFirewallItem(const ConnectionVOPtr& given, const Text& hostArg,
                                                               std::optional<std::int32_t> portArg,
                                                               const Text& userName,
                                                               const platform::runtime::Secret& password,
                                                               const Text& bindArg, const Text& description) {
    std::string host = hostArg.value_or("");
    std::int32_t port = portArg.value_or(0);
    Text bindAddress = bindArg;
    if (given) {
        // A record connected by hand while it waits loses its place in the set, so its leftover
        // queue entry is skipped and does not open a second socket.
        pendingSet_.erase(given.get());
        host = given->hostIP.value_or("");
        port = given->hostPort;
        bindAddress = given->bindedIP && !given->bindedIP->empty() ? given->bindedIP : std::nullopt;
    }
    if (bindAddress) manager_.setLocalIP2Bind(bindAddress);
    if (!KorvelConnectionManager::isDottedQuad(host)) {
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

    // Read before retireSocket, which clears authClass; the total at the end depends on the
    // earlier answer. The old socket goes first, so that its late events cannot change a record
    // that already has a new one.
    const bool existed = given && given->authClass;
    if (existed) retireSocket(given);

    Text clientAddress = manager_.localIP2Bind();
    // This value is the selection list's text and not an address, so the socket is given no local
    // address.
    if (clientAddress && *clientAddress == ConstantsKorvelVO::DEFAULT_SELECT_IP_TEXT) clientAddress.reset();
    auto socket = std::make_shared<KorvelSocket>(host, port, clientAddress, manager_.settings_.networkSettings);
    // Listeners are removed by the same event and handler pairs in removeSocketListener. A pair
    // added here has to be added there too, or a retired socket keeps calling the manager.
    socket->addEventListener(KorvelSocket::AUTH_OK, &manager_, &ConnectionsWatcher::onAuthOK);
    socket->addEventListener(KorvelSocket::AUTH_TRYING_RECONNECT, &manager_, &ConnectionsWatcher::onAuthRequestSent);
    socket->addEventListener(KorvelSocket::AUTH_STATUS_CHANGE, &manager_, &ConnectionsWatcher::onStatusChange);
    socket->addEventListener(KorvelSocket::AUTH_NETWORK_ERROR, &manager_, &ConnectionsWatcher::onAuthUnavailable);
    socket->addEventListener(KorvelSocket::AUTH_REFUSED, &manager_, &ConnectionsWatcher::onAuthRefused);
    socket->addEventListener(KorvelSocket::AUTH_KEEPALIVE_OK, &manager_, &ConnectionsWatcher::onKeepAliveOK);

    ConnectionVOPtr record = given;
    if (!record) {
        record = std::make_shared<ConnectionVO>();
        record->hostIP = host;
        record->hostPort = port;
        record->userName = userName;
        record->bindedIP = manager_.localIP2Bind();
        record->userPass = password;
        record->unid = std::string();
        record->description = description;
        try {
            manager_.connectionAC_->add(record);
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
    // Comes before auth, so that an event raised during the call already finds its record.
    manager_.watchSocket(socket, record);
    socket->auth(record->userName, record->userPass);
    // A replaced socket was counted when it was first made: reconnecting one of 10 firewalls
    // leaves the total at 10, while a record without a socket makes it 11.
    if (!existed) manager_.setTotalConnection(manager_.totalConnection() + 1);
    manager_.trace("CONNECTION REQUEST SENT FOR: " + host);
    return record;
}

// Reuses the record's socket when the manager still watches it: the socket is stopped and
// authenticates again with the listeners it has. In the other cases connectNewFirewallItem makes a
// fresh one.
void SocketPool::connectExistingFirewallItem(const ConnectionVOPtr& record) {
    if (!record) return;
    auto socket = std::dynamic_pointer_cast<KorvelSocket>(record->authClass);
    // A socket no longer in the list's map (disconnected with retirement) hears nothing of its
    // own events any more; a new one takes its place, or the record would stay connecting.
    if (!socket || !manager_.isWatched(socket.get())) {
        record->setIsDisconnectedManually(false);
        connectNewFirewallItem(record);
        return;
    }
    try {
        if (record->bindedIP && !record->bindedIP->empty()) manager_.setLocalIP2Bind(record->bindedIP);
        socket->stopByUserAction();
        // The flags are written after the stop, so that they replace anything the stop's own
        // events may have set, and before auth, so that its events have the last word.
        record->setIsDisconnectedManually(false);
        record->setIsConnected(false);
        record->setIsConnecting(true);
        // The record holds the clear password since the list was read: nothing is deciphered here.
        socket->auth(record->userName, record->userPass);
        if (record->isDebug()) socket->logInfo("RE-CONNECT REQ ON: " + hostText(record));
        // disconnectSingle takes the ping target away, so a reconnect has to create it again
        // unless the preferences switch pinging off.
        if (!ZELQUpdater::getInstance()->updaterPrefVO->isPingDisabled) manager_.pings_.createPinger(record);
        manager_.trace("RE-CONNECTION REQUEST SENT FOR: " + hostText(record));
    } catch (const std::exception& e) {
        Logger::error("KorvelConnectionManager.connectExistingFirewallItem: " + hostText(record) + ": " + e.what());
    }
}

// Takes the records that have no socket, or whose socket is neither connected nor connecting. A
// record still waiting in the queue has no socket yet, so it is connected here ahead of its turn
// and its queue entry lapses. Bad addresses are gathered into one alert, as for a whole list.
void SocketPool::reconnectAll(const std::shared_ptr<Connections>& collection) {
    collectingInvalid_ = true;
    for (const auto& record : manager_.itemsOf(collection)) {
        if (!record) continue;
        if (!record->authClass || (!record->isConnected() && !record->isConnecting()))
            connectExistingFirewallItem(record);
    }
    collectingInvalid_ = false;
    showInvalidAddressAlert();
}

// Mirrors the six registrations of connectNewFirewallItem and accepts null, which retireSocket
// relies on when the record's socket is of another type.
void SocketPool::removeSocketListener(const socket::KorvelSocketPtr& socket) {
    if (!socket) return;
    socket->removeEventListener(KorvelSocket::AUTH_OK, &manager_, &ConnectionsWatcher::onAuthOK);
    socket->removeEventListener(KorvelSocket::AUTH_TRYING_RECONNECT, &manager_, &ConnectionsWatcher::onAuthRequestSent);
    socket->removeEventListener(KorvelSocket::AUTH_STATUS_CHANGE, &manager_, &ConnectionsWatcher::onStatusChange);
    socket->removeEventListener(KorvelSocket::AUTH_NETWORK_ERROR, &manager_, &ConnectionsWatcher::onAuthUnavailable);
    socket->removeEventListener(KorvelSocket::AUTH_REFUSED, &manager_, &ConnectionsWatcher::onAuthRefused);
    socket->removeEventListener(KorvelSocket::AUTH_KEEPALIVE_OK, &manager_, &ConnectionsWatcher::onKeepAliveOK);
}

// Handles a waiting record and a record with a socket, one after the other; a record that is both
// goes through both parts. With retire set, the socket also loses its listeners and its place in
// the manager's map, but the record keeps its pointer. connectExistingFirewallItem notices this
// through isWatched and makes a new socket.
void SocketPool::disconnectSingle(const ConnectionVOPtr& record, bool retire) {
    if (record && pendingSet_.erase(record.get()) > 0) {
        // Stopped before its frame came: it is never connected.
        record->setIsDisconnectedManually(true);
        record->setIsConnecting(false);
        dispatchFirewallsEvent(manager_, FirewallsEvent::EVENT_AUTH_STATUS_CHANGED);
    }
    if (!record || !record->authClass) return;
    auto socket = std::dynamic_pointer_cast<KorvelSocket>(record->authClass);
    // disconnectAll catches this for each record, so one foreign socket does not keep the rest
    // connected.
    if (!socket) throw std::logic_error("The record's socket is not a firewall socket");
    socket->stopByUserAction();
    manager_.pings_.destroyPinger(record, true);
    record->setPingState(PingState::Disabled);
    if (retire) {
        removeSocketListener(socket);
        manager_.unwatchSocket(socket.get());
    }
    manager_.updateConnectedCount(false, record);
    record->setIsDisconnectedManually(true);
    record->setIsConnecting(false);
    record->setIsConnected(false);
    dispatchFirewallsEvent(manager_, FirewallsEvent::EVENT_AUTH_STATUS_CHANGED);
    manager_.trace("DISCONNECTED IP: " + hostText(record));
}

// A status event goes out for each record that is stopped, and the event for the whole list
// follows after the last one. A failure inside one record is logged and the loop goes on; the
// outer handler covers the list lookup and the final event.
void SocketPool::disconnectAll(const std::shared_ptr<Connections>& collection, bool retire) {
    try {
        for (const auto& record : manager_.itemsOf(collection)) {
            try {
                disconnectSingle(record, retire);
            } catch (const std::exception& e) {
                Logger::error("KorvelConnectionManager.disconnectAll." + hostText(record) + ": " + e.what());
            }
        }
        dispatchFirewallsEvent(manager_, FirewallsEvent::EVENT_AUTH_DISCONNECT_ALL);
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.disconnectAll"));
    }
    manager_.trace("ALL DISCONNECTED");
}

// Unlike disconnectSingle, this cuts the listeners and the map entry before the stop, so the
// stop's events no longer reach the record. The record's manual-disconnect and connecting flags
// are left alone, because the caller is about to connect it again.
void SocketPool::retireSocket(const ConnectionVOPtr& record) {
    if (!record || !record->authClass) return;
    try {
        auto socket = std::dynamic_pointer_cast<KorvelSocket>(record->authClass);
        removeSocketListener(socket);
        if (socket) manager_.unwatchSocket(socket.get());
        // The record lets go of the socket, so that neither keeps the other alive.
        record->authClass.reset();
        // The local pointer keeps the socket alive up to here, although the record and the map may
        // have held the last other references.
        if (socket) socket->stopByUserAction();
        manager_.trace("SOCKET RETIRED FOR: " + hostText(record));
        manager_.updateConnectedCount(false, record);
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.retireSocket"));
    }
}

// Ends a gathering pass and reports what it found. With nothing gathered no alert appears.
void SocketPool::showInvalidAddresses() {
    collectingInvalid_ = false;
    showInvalidAddressAlert();
}

// Drops the gathered addresses without a report. An alert that is already open, and the count kept
// for its closing, are not affected.
void SocketPool::forgetInvalidAddresses() {
    collectingInvalid_ = false;
    invalidAddresses_.clear();
}

// Counts sockets at both stages, those not silenced yet and those silenced but not stopped. Two
// maps of 3 and 4 with 5 sockets in retiring_ give 12; waiting ping stops and pieces to free are
// not included.
std::size_t SocketPool::pendingRetirements() const {
    std::size_t letGo = 0;
    for (const auto& dict : manager_.letGo_) letGo += dict.size();
    return retiring_.size() + letGo;
}

// Takes any object, since a shared_ptr to void still runs the right destructor. The object is
// freed on its turn only if nobody else holds it by then.
void SocketPool::freeLater(std::shared_ptr<void> piece) {
    if (!piece) return;
    teardown_.push_back(std::move(piece));
    laterFrames_.attach();
}

void SocketPool::freeTeardown(std::size_t count) {
    for (; count > 0 && !teardown_.empty(); --count) {
        // Out of the queue before it goes: what it frees may hand over pieces of its own.
        auto piece = std::move(teardown_.front());
        teardown_.pop_front();
        piece.reset();
    }
}

// Silencing has to finish first, because it is what moves the remaining sockets into retiring_.
// The size passed to stopRetiring is therefore read after it and covers them all.
void SocketPool::stopAll() {
    cancelPendingConnects();
    // Nothing of the manager outlives its dispose: sockets let go of earlier stop now.
    silenceLetGo(std::numeric_limits<std::size_t>::max());
    stopRetiring(retiring_.size());
    freeAllNow();
}

// Loops because a freed piece can hand over more pieces through freeLater, which would also attach
// the frame callback again. The detach therefore comes last, and only if no other work is waiting.
void SocketPool::freeAllNow() {
    while (!teardown_.empty()) freeTeardown(teardown_.size());
    if (pendingConnects_.empty() && retiring_.empty() && manager_.letGo_.empty() && pingStops_.empty() &&
        !manager_.lists_.reading())
        laterFrames_.detach();
}

// Limits the update event to one per run of frames, however many sockets changed in it: with
// currentFps_ at 24 it can go out when the count reaches 25. The count starts over even when
// nothing changed.
void SocketPool::announceChanges() {
    if (currentFrameCount_ > currentFps_) {
        if (socketsChanged_) {
            manager_.dispatchEvent(KorvelConnectionManager::EVENT_SOCKET_UPDATED);
            socketsChanged_ = false;
        }
        currentFrameCount_ = 0;
    }
}

}  // namespace qorxScripts::managers

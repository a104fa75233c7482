#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/net/FrameHook.hpp"
#include "platform/runtime/Lifetime.hpp"
#include "platform/runtime/Secret.hpp"
#include "qorxScripts/socket/KorvelSocket.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"

namespace qorxScripts::managers {

class KorvelConnectionManager;

// The connection manager's sockets: one per record of the loaded list, connected as the
// handshake pacer admits, within the descriptors the open-file limit leaves, and retired over
// frames when the list is replaced; the invalid-address alert of records that cannot connect;
// and the announcement, once a second at most, that the sockets' ping counters changed. Reaches
// the list, the watcher's socket map and the ping targets through its manager. Main thread only.
//
// A list connects as many records per frame as the handshake pacer admits connects: a socket
// made earlier would only wait in the pacer's queue. A record that cannot be connected (bad
// address, port or field) fails at once, so the list's alert and errors come with the load; the
// others wait their frame showing "connecting". The sockets never take the descriptors the
// program needs for its own files: past what the open-file limit leaves them, records wait, and
// the user is told once per list how many cannot be connected at once.
class SocketPool {
public:
    using ConnectionVOPtr = shared::qorxScripts::valueObjects::ConnectionVOPtr;
    using Connections = platform::collections::ArrayCollection<ConnectionVOPtr>;
    using Text = std::optional<std::string>;

    // Old sockets stopped per frame after a list was replaced (see retireAllSockets()).
    // Each frame silences sockets let go of by a reset (stopping the old list's ping targets)
    // and then stops silenced ones while RETIRING_MILLIS_PER_FRAME last, at least
    // RETIREMENTS_PER_FRAME silences and an eighth as many stops; then frees what the old list's
    // bookkeeping let go of (freeLater), at least one piece a frame.
    static constexpr std::size_t RETIREMENTS_PER_FRAME = 64;
    static constexpr double RETIRING_MILLIS_PER_FRAME = 5;

    explicit SocketPool(KorvelConnectionManager& manager) : manager_(manager) {}
    SocketPool(const SocketPool&) = delete;
    SocketPool& operator=(const SocketPool&) = delete;

    void connectCurrentFirewallList();
    // Connects the record when this frame affords it (or fails it now when it cannot connect),
    // else queues it for a later frame.
    void connectOrQueue(const ConnectionVOPtr& record);
    ConnectionVOPtr connectNewFirewallItem(const ConnectionVOPtr& record, const Text& host = std::nullopt,
                                           std::optional<std::int32_t> port = std::nullopt,
                                           const Text& userName = std::nullopt,
                                           const platform::runtime::Secret& password = {},
                                           const Text& bindAddress = std::nullopt,
                                           const Text& description = std::string());
    void connectExistingFirewallItem(const ConnectionVOPtr& record);
    void reconnectAll(const std::shared_ptr<Connections>& collection);
    void disconnectSingle(const ConnectionVOPtr& record, bool retire);
    void disconnectAll(const std::shared_ptr<Connections>& collection, bool retire);
    void retireSocket(const ConnectionVOPtr& record);
    void removeSocketListener(const socket::KorvelSocketPtr& socket);
    // Lets go of every socket of the list in one cheap pass; later frames stop them.
    void retireAllSockets();
    // Stops at once every socket let go of and every queued connect (see dispose).
    void stopAll();
    void cancelPendingConnects();
    // The record left the list before its frame to connect came.
    void forgetPending(const ConnectionVOPtr& record) { pendingSet_.erase(record.get()); }

    // The same for a long list, the counting and growing done on the file worker; the list's
    // records connect once it is done (ListFiles::setDescriptorsReady).
    void prepareDescriptorsAside(std::size_t connectable);
    void attachLaterFrames() { laterFrames_.attach(); }

    // While a list connects, the records without a valid address are gathered into one alert;
    // showInvalidAddresses() ends the gathering and shows it.
    void gatherInvalidAddresses() { collectingInvalid_ = true; }
    void showInvalidAddresses();
    void forgetInvalidAddresses();

    std::size_t pendingConnects() const { return pendingSet_.size(); }
    std::size_t pendingRetirements() const;

    // Frees the piece in a later frame, within the retiring share: the indexes, sets and
    // collections of a list of ten thousand take milliseconds each to free, and the frame that
    // replaces a list reads the new one as well.
    void freeLater(std::shared_ptr<void> piece);
    // Frees every such piece now (see dispose).
    void freeAllNow();

    // The ping sets changed: the next announcement says so.
    void markChanged() { socketsChanged_ = true; }
    // Counts the frame, and once the frames of a second have passed announces the changes.
    void countFrame() { ++currentFrameCount_; }
    void announceChanges();
    double currentFps() const { return currentFps_; }
    void setCurrentFps(double fps) { currentFps_ = fps; }
    std::int32_t currentFrameCount() const { return currentFrameCount_; }
    void setCurrentFrameCount(std::int32_t frames) { currentFrameCount_ = frames; }

private:
    void trace(const std::string& summary);
    void reportInvalidAddress(const std::string& shown);
    void showInvalidAddressAlert();
    // A record's connect, failures logged: one record never stops the others.
    void connectListRecord(const ConnectionVOPtr& record);
    bool wouldConnect(const ConnectionVOPtr& record) const;
    // Bounds the sockets by the open-file limit (telling the user when the list does not fit)
    // and grows the descriptor table once for the list's sockets.
    void prepareDescriptors(std::size_t connectable);
    // Keeps the pacer's reserve and tells the user when the list does not fit; the table size to
    // grow to, 0 when the limit is unknown.
    long reserveDescriptors(std::size_t connectable, long inUse);
    void stopRetiring(std::size_t count);
    void freeTeardown(std::size_t count);
    void silenceLetGo(std::size_t count);
    void onLaterFrame();

    KorvelConnectionManager& manager_;
    std::deque<ConnectionVOPtr> pendingConnects_;
    std::unordered_set<const shared::qorxScripts::valueObjects::ConnectionVO*> pendingSet_;
    // A socket and its old record, both released at the socket's stop.
    std::deque<std::pair<socket::KorvelSocketPtr, ConnectionVOPtr>> retiring_;
    // Records of the old list whose hosts' ping targets are still to be stopped.
    std::vector<ConnectionVOPtr> pingStops_;
    std::deque<std::shared_ptr<void>> teardown_;
    // The invalid-address alert: one open at a time; while a list connects, its records are
    // gathered into one.
    bool collectingInvalid_ = false;
    std::vector<std::string> invalidAddresses_;
    bool invalidAlertOpen_ = false;
    std::size_t invalidWhileOpen_ = 0;
    double currentFps_ = 30;
    std::int32_t currentFrameCount_ = 0;
    bool socketsChanged_ = false;
    platform::runtime::LifeGuard life_;
    // Last: it goes first, before what its callback uses.
    platform::net::FrameHook laterFrames_{[this] { onLaterFrame(); }};
};

}  // namespace qorxScripts::managers

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "qorxScripts/managers/HostList.hpp"
#include "qorxScripts/managers/PingEventListener.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"

namespace qorxScripts::managers {

class KorvelConnectionManager;

// The connection manager's ping supervision: one pinger target per record of the list, the
// results taken from the pinger's queue once per frame and turned into each record's ping state,
// and the hosts kept in three sets by that state, which the list screen counts. Reaches the list
// through its manager. Main thread only; the pinger's threads hand over through the queue.
class PingSupervision {
public:
    using ConnectionVOPtr = shared::qorxScripts::valueObjects::ConnectionVOPtr;
    using PingState = shared::qorxScripts::valueObjects::PingState;

    // Each frame applies PING_RESULTS_PER_FRAME ping results, and more while they fit in
    // PING_MILLIS_PER_FRAME; the rest wait, in order, for the frames after.
    static constexpr double PING_MILLIS_PER_FRAME = 4;
    static constexpr std::size_t PING_RESULTS_PER_FRAME = 1024;

    explicit PingSupervision(KorvelConnectionManager& manager) : manager_(manager) {}
    PingSupervision(const PingSupervision&) = delete;
    PingSupervision& operator=(const PingSupervision&) = delete;

    void createPinger(const ConnectionVOPtr& record);
    void createAllPingers();
    void destroyPinger(const ConnectionVOPtr& record, bool clear = true);
    // Takes the queued results and applies this frame's share of them.
    void applyResults();
    // The preferences were read, or changed: pinging follows their switch.
    void settingsLoaded();
    void settingsUpdated();
    // Every record's target of the list being let go of: their hosts are still to be stopped,
    // their states and waiting results go now.
    void forgetAll();
    // The list's states without a list (see KorvelConnectionManager::dispose).
    void clearResults();

    std::size_t pendingPingResults() const { return pingBacklog_.size(); }
    // Whether the record has a live ping target.
    bool isPinged(const ConnectionVOPtr& record) const { return record && pingedRecords_.contains(record->id); }
    bool pingDisabled() const { return pingDisabled_; }
    void setPingDisabled(bool disabled) { pingDisabled_ = disabled; }
    bool pingUnavailable() const { return pingUnavailable_; }
    const std::unordered_map<std::string, std::int32_t>& pingFailures() const { return pingFailures_; }
    const HostList& healthyHosts() const { return healthyHosts_; }
    const HostList& packetLossHosts() const { return packetLossHosts_; }
    const HostList& failedHosts() const { return failedHosts_; }
    void placeHost(const std::string& host, std::optional<PingState> state);

private:
    int pingDelayMs() const;
    int pingRepeatCount() const;

    KorvelConnectionManager& manager_;
    std::unordered_set<std::int32_t> pingedRecords_;
    std::unordered_map<std::string, std::int32_t> pingFailures_;
    HostList failedHosts_;
    HostList healthyHosts_;
    HostList packetLossHosts_;
    // Ping results taken from the queue that a frame's share did not reach, oldest first.
    std::deque<PingEventListener::Record> pingBacklog_;
    bool pingDisabled_ = false;
    // The system allows no ICMP socket: nothing is pinged whatever the preferences say.
    bool pingUnavailable_ = false;
    // Held while queued ping results are applied.
    std::mutex mutex_;
};

}  // namespace qorxScripts::managers

#include "qorxScripts/managers/PingSupervision.hpp"

#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "core/logging/Logger.hpp"
#include "core/logging/Trace.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/PingEventListener.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"
#include "system/network/Pinger.hpp"

namespace qorxScripts::managers {

using core::logging::Logger;
using korvel::system::network::Pinger;
using korvel::system::network::PingerUnavailableError;
using korvel::system::network::PingEventKind;
using shared::qorxScripts::utils::SharedQorxUtils;
using shared::qorxScripts::valueObjects::ConnectionVOPtr;
using shared::qorxScripts::valueObjects::PingState;

namespace {

double pingSeconds() {
    const auto& frequency = ZELQUpdater::getInstance()->updaterPrefVO->pingFrequency;
    return frequency ? frequency->seconds : 60;
}

}  // namespace

int PingSupervision::pingDelayMs() const { return static_cast<int>(pingSeconds() * 1000); }

int PingSupervision::pingRepeatCount() const { return static_cast<int>(pingSeconds() / 60); }

void PingSupervision::createPinger(const ConnectionVOPtr& record) {
    if (pingDisabled_ || !record || !record->hostIP) return;
    // One target per record: a reconnect of the record does not start a second one.
    if (pingedRecords_.contains(record->id)) return;
    const std::string host = *record->hostIP;
    if (!KorvelConnectionManager::isDottedQuad(host)) return;
    core::logging::Trace::trace("PingObjects createPinger " + host);
    try {
        const int timeout =
            manager_.settings_.networkSettings ? manager_.settings_.networkSettings->pingTimeout.value_or(0) : 5000;
        Pinger::startPing(host, 0, timeout, pingDelayMs());
        pingedRecords_.insert(record->id);
    } catch (const PingerUnavailableError&) {
        // The pinger has said once for the run why it cannot ping.
        pingUnavailable_ = true;
    } catch (const std::exception& e) {
        Logger::error("KorvelConnectionManager.createPinger: " + host + ": " + e.what());
    }
}

void PingSupervision::createAllPingers() {
    if (pingDisabled_) return;
    std::vector<std::string> hosts;
    std::vector<std::int32_t> ids;
    for (const auto& record : manager_.itemsOf(nullptr)) {
        if (!record || !record->hostIP || pingedRecords_.contains(record->id) ||
            !KorvelConnectionManager::isDottedQuad(*record->hostIP))
            continue;
        hosts.push_back(*record->hostIP);
        ids.push_back(record->id);
    }
    try {
        const int timeout =
            manager_.settings_.networkSettings ? manager_.settings_.networkSettings->pingTimeout.value_or(0) : 5000;
        Pinger::startPings(hosts, 0, timeout, pingDelayMs());
        pingedRecords_.insert(ids.begin(), ids.end());
    } catch (const PingerUnavailableError&) {
        pingUnavailable_ = true;
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.createAllPingers"));
    }
}

void PingSupervision::destroyPinger(const ConnectionVOPtr& record, bool clear) {
    if (!record || !record->hostIP) return;
    const std::string& host = *record->hostIP;
    try {
        // Only this record's own target: another record of the same host keeps its one.
        if (pingedRecords_.erase(record->id) > 0) Pinger::stopPing(host);
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.destroyPinger.try1"));
    }
    if (!clear) return;
    pingFailures_.erase(host);
    // A host taken out of the counted lists changes the counters: the next announcement says so,
    // or "Reachable:" would go on counting a firewall nobody pings any more.
    const bool healthy = healthyHosts_.remove(host), lossy = packetLossHosts_.remove(host),
               failed = failedHosts_.remove(host);
    if (healthy || lossy || failed) manager_.sockets_.markChanged();
}

void PingSupervision::placeHost(const std::string& host, std::optional<PingState> state) {
    HostList* const before = healthyHosts_.contains(host)      ? &healthyHosts_
                             : packetLossHosts_.contains(host) ? &packetLossHosts_
                             : failedHosts_.contains(host)     ? &failedHosts_
                                                               : nullptr;
    HostList* const after = state == PingState::Normal       ? &healthyHosts_
                            : state == PingState::PacketLoss ? &packetLossHosts_
                            : state == PingState::XFailures  ? &failedHosts_
                                                             : nullptr;
    // Most results leave a host where it was, and it only moves to that set's end.
    if (before && before == after) {
        before->moveToEnd(host);
        return;
    }
    if (before) before->remove(host);
    if (after) after->add(host);
}

void PingSupervision::applyResults() {
    for (auto& result : PingEventListener::getInstance()->drain()) pingBacklog_.push_back(std::move(result));
    // Ten thousand targets may answer within one frame: what its share does not reach waits
    // for the next, in order.
    const auto began = std::chrono::steady_clock::now();
    std::size_t applied = 0;
    std::lock_guard lock(mutex_);
    while (!pingBacklog_.empty()) {
        if (applied >= PING_RESULTS_PER_FRAME && applied % 16 == 0 &&
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count() >=
                PING_MILLIS_PER_FRAME)
            break;
        ++applied;
        const PingEventListener::Record result = std::move(pingBacklog_.front());
        pingBacklog_.pop_front();
        try {
            // Results for an address the list no longer holds come from a list replaced
            // meanwhile: dropped.
            auto record = manager_.recordForHost(result.address);
            if (!record) continue;
            // A result queued before its target was stopped would count a firewall that is
            // no longer pinged: dropped as well.
            if (!isPinged(record)) continue;
            const std::string& address = result.address;
            HostList* before = healthyHosts_.contains(address)      ? &healthyHosts_
                               : packetLossHosts_.contains(address) ? &packetLossHosts_
                               : failedHosts_.contains(address)     ? &failedHosts_
                                                                    : nullptr;
            manager_.sockets_.markChanged();
            bool success = false;
            switch (result.event.kind) {
                case PingEventKind::HostError:
                    Logger::error("Host error on: " + address);
                    record->setPingState(PingState::XFailures);
                    destroyPinger(record, true);
                    before = nullptr;
                    break;
                case PingEventKind::Ping:
                    record->setPingState(PingState::Normal);
                    pingFailures_[address] = 0;
                    success = true;
                    break;
                case PingEventKind::PingError:
                    Logger::error("Ping error on: " + address);
                    record->setPingState(PingState::XFailures);
                    ++pingFailures_[address];
                    break;
                case PingEventKind::PingFailed:
                    Logger::warning("Ping failed on: " + address);
                    record->setPingState(PingState::PacketLoss);
                    ++pingFailures_[address];
                    break;
                case PingEventKind::PingStop: record->setPingState(PingState::Disabled); break;
                case PingEventKind::PingTimeout:
                    Logger::warning("Ping timeout on: " + address);
                    record->setPingState(PingState::Normal);
                    ++pingFailures_[address];
                    break;
            }
            record->updatePingStateBuffer(success, pingRepeatCount());
            if (record->pingPercentageLost > 1 && record->pingState() == PingState::Normal)
                record->setPingState(PingState::PacketLoss);
            auto failures = pingFailures_.find(address);
            if (failures != pingFailures_.end() &&
                failures->second >= ZELQUpdater::getInstance()->updaterPrefVO->pingConsecutiveFailureNumber) {
                record->setPingState(PingState::XFailures);
            }
            HostList* const after = record->pingState() == PingState::Normal       ? &healthyHosts_
                                    : record->pingState() == PingState::PacketLoss ? &packetLossHosts_
                                    : record->pingState() == PingState::XFailures  ? &failedHosts_
                                                                                   : nullptr;
            // Taken out of its set and put at the end of the one it now belongs to; most
            // results leave a host where it was, and it only moves to that set's end.
            if (before && before == after) {
                before->moveToEnd(address);
            } else {
                if (before) before->remove(address);
                if (after) after->add(address);
            }
        } catch (const std::exception& e) {
            Logger::error("KorvelConnectionManager.onEnterFrame: " + result.address + ": " + e.what());
        }
    }
}

void PingSupervision::settingsLoaded() { pingDisabled_ = ZELQUpdater::getInstance()->updaterPrefVO->isPingDisabled; }

void PingSupervision::settingsUpdated() {
    try {
        const auto prefs = ZELQUpdater::getInstance()->updaterPrefVO;
        if (prefs->isPingDisabled != pingDisabled_) {
            pingDisabled_ = prefs->isPingDisabled;
            if (pingDisabled_) {
                for (const auto& record : manager_.itemsOf(nullptr)) {
                    destroyPinger(record, true);
                    record->setPingState(PingState::Disabled);
                }
                pingFailures_.clear();
            } else {
                for (const auto& record : manager_.itemsOf(nullptr)) createPinger(record);
            }
            manager_.dispatchEvent(KorvelConnectionManager::EVENT_SOCKET_UPDATED);
        }
        manager_.dispatchEvent(KorvelConnectionManager::EVENT_SETTINGS_CHANGED);
        Pinger::setDelay(pingDelayMs());
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.applicationSettingsUpdated"));
    }
}

void PingSupervision::forgetAll() {
    // Every ping state of the old list goes at once, as each record's would, with the results
    // of its targets still waiting for a frame. A list of ten thousand leaves its sets to be
    // freed over later frames.
    if (!healthyHosts_.empty() || !packetLossHosts_.empty() || !failedHosts_.empty()) manager_.sockets_.markChanged();
    struct Sets {
        std::unordered_set<std::int32_t> pinged;
        std::unordered_map<std::string, std::int32_t> failures;
        HostList failed, healthy, lossy;
        std::deque<PingEventListener::Record> backlog;
    };
    manager_.sockets_.freeLater(std::make_shared<Sets>(
        Sets{std::exchange(pingedRecords_, {}), std::exchange(pingFailures_, {}), std::exchange(failedHosts_, {}),
             std::exchange(healthyHosts_, {}), std::exchange(packetLossHosts_, {}), std::exchange(pingBacklog_, {})}));
}

void PingSupervision::clearResults() {
    pingFailures_.clear();
    pingBacklog_.clear();
}

}  // namespace qorxScripts::managers

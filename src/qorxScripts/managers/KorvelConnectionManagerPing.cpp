// The connection manager's ping supervision: one pinger target per record, the results taken
// from the pinger's queue once per frame and turned into each record's ping state.
#include <cmath>
#include <exception>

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
using platform::runtime::Event;
using shared::qorxScripts::utils::SharedQorxUtils;
using shared::qorxScripts::valueObjects::ConnectionVOPtr;
using shared::qorxScripts::valueObjects::PingState;

namespace {

// Interval between two pings in seconds, read from the preferences at each call; 60 when no
// frequency is set.
double pingSeconds() {
    const auto& frequency = ZELQUpdater::getInstance()->updaterPrefVO->pingFrequency;
    return frequency ? frequency->seconds : 60;
}

}  // namespace

// The pinger takes milliseconds: 60 seconds become 60000.
int KorvelConnectionManager::pingDelayMs() const { return static_cast<int>(pingSeconds() * 1000); }

// Whole minutes in the interval, with the fraction dropped: 300 seconds give 5, 90 give 1.
// onEnterFrame passes it to each record's ping state buffer.
int KorvelConnectionManager::pingRepeatCount() const { return static_cast<int>(pingSeconds() / 60); }

// Starts the target of a single record. Calling it again for a record already in pingedRecords_
// does nothing, and a host that is not a dotted quad is passed over silently.
void KorvelConnectionManager::createPinger(const ConnectionVOPtr& record) {
    if (pingDisabled || !record || !record->hostIP) return;
    // One target per record: a reconnect of the record does not start a second one.
    if (pingedRecords_.contains(record->id)) return;
    const std::string host = *record->hostIP;
    if (!isDottedQuad(host)) return;
    core::logging::Trace::trace("PingObjects createPinger " + host);
    try {
        // Without network settings the timeout is 5000; with settings that name no timeout it is
        // 0.
        const int timeout = settings.networkSettings ? settings.networkSettings->pingTimeout.value_or(0) : 5000;
        Pinger::startPing(host, 0, timeout, pingDelayMs());
        // Entered only after startPing has returned. A start that throws leaves the record
        // unmarked, so a later call can try again.
        pingedRecords_.insert(record->id);
    } catch (const PingerUnavailableError&) {
        // The pinger has said once for the run why it cannot ping.
        pingUnavailable = true;
    } catch (const std::exception& e) {
        Logger::error("KorvelConnectionManager.createPinger: " + host + ": " + e.what());
    }
}

// Does the work of createPinger for the whole list with one call to the pinger. Records that
// already have a target are left out, so it can run again after records were added.
void KorvelConnectionManager::createAllPingers() {
    if (pingDisabled) return;
    std::vector<std::string> hosts;
    std::vector<std::int32_t> ids;
    for (const auto& record : itemsOf(nullptr)) {
        if (!record || !record->hostIP || pingedRecords_.contains(record->id) || !isDottedQuad(*record->hostIP))
            continue;
        // Hosts and ids are collected together, but two records of the same host give two entries,
        // one target for each.
        hosts.push_back(*record->hostIP);
        ids.push_back(record->id);
    }
    try {
        const int timeout = settings.networkSettings ? settings.networkSettings->pingTimeout.value_or(0) : 5000;
        Pinger::startPings(hosts, 0, timeout, pingDelayMs());
        // All ids are marked at once after the call; if it throws, none is.
        pingedRecords_.insert(ids.begin(), ids.end());
    } catch (const PingerUnavailableError&) {
        pingUnavailable = true;
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.createAllPingers"));
    }
}

// Stops the record's target if it has one; a second call finds no id and stops nothing. With clear
// set, the host's failure count and its place in the three counted lists go as well, even if no
// target was running.
void KorvelConnectionManager::destroyPinger(const ConnectionVOPtr& record, bool clear) {
    if (!record || !record->hostIP) return;
    const std::string& host = *record->hostIP;
    try {
        // Only this record's own target: another record of the same host keeps its one.
        if (pingedRecords_.erase(record->id) > 0) Pinger::stopPing(host);
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.destroyPinger.try1"));
    }
    if (!clear) return;
    pingFailures.erase(host);
    // A host taken out of the counted lists changes the counters: the next announcement says so,
    // or "Reachable:" would go on counting a firewall nobody pings any more.
    const bool healthy = healthyHosts.remove(host), lossy = packetLossHosts.remove(host),
               failed = failedHosts.remove(host);
    if (healthy || lossy || failed) socketsChanged = true;
}

// Runs once per frame: takes what the pinger has queued, turns each result into a ping state and a
// place in the counted lists, and announces changes at a slower pace.
void KorvelConnectionManager::onEnterFrame(Event&) {
    ++currentFrameCount;
    try {
        for (const auto& result : PingEventListener::getInstance()->drain()) {
            // Locked for one result at a time and released before the event below is sent.
            // destroyPinger is called from inside this block, so it runs with the mutex held.
            std::lock_guard lock(mutex);
            try {
                // Results for an address the list no longer holds come from a list replaced
                // meanwhile: dropped.
                auto record = recordForHost(result.address);
                if (!record) continue;
                // A result queued before its target was stopped would count a firewall that is
                // no longer pinged: dropped as well.
                if (!isPinged(record)) continue;
                const std::string& address = result.address;
                // The host leaves all three lists first and is added to at most one further down,
                // so it is never counted twice. A Disabled record ends up in none.
                healthyHosts.remove(address);
                packetLossHosts.remove(address);
                failedHosts.remove(address);
                socketsChanged = true;
                bool success = false;
                switch (result.event.kind) {
                    case PingEventKind::HostError:
                        Logger::error("Host error on: " + address);
                        record->setPingState(PingState::XFailures);
                        // This erases the failure count and takes the host out of the lists, but
                        // the XFailures state set above still puts it into failedHosts below.
                        destroyPinger(record, true);
                        break;
                    case PingEventKind::Ping:
                        record->setPingState(PingState::Normal);
                        // One answer starts the count again, so only failures in a row reach the
                        // limit.
                        pingFailures[address] = 0;
                        success = true;
                        break;
                    case PingEventKind::PingError:
                        Logger::error("Ping error on: " + address);
                        record->setPingState(PingState::XFailures);
                        ++pingFailures[address];
                        break;
                    case PingEventKind::PingFailed:
                        Logger::warning("Ping failed on: " + address);
                        record->setPingState(PingState::PacketLoss);
                        ++pingFailures[address];
                        break;
                    case PingEventKind::PingStop: record->setPingState(PingState::Disabled); break;
                    case PingEventKind::PingTimeout:
                        Logger::warning("Ping timeout on: " + address);
                        // A single timeout leaves the state Normal and only raises the count; the
                        // loss percentage or the failure limit below can still make it worse.
                        record->setPingState(PingState::Normal);
                        ++pingFailures[address];
                        break;
                }
                // The buffer must be updated before the percentage is read, so that this result is
                // part of it.
                record->updatePingStateBuffer(success, pingRepeatCount());
                if (record->pingPercentageLost > 1 && record->pingState() == PingState::Normal)
                    record->setPingState(PingState::PacketLoss);
                auto failures = pingFailures.find(address);
                // This check comes last so that it overrides the states chosen above. With a limit
                // of 3, two timeouts in a row do not trigger it, and the third makes the record
                // XFailures.
                if (failures != pingFailures.end() &&
                    failures->second >= ZELQUpdater::getInstance()->updaterPrefVO->pingConsecutiveFailureNumber) {
                    record->setPingState(PingState::XFailures);
                }
                if (record->pingState() == PingState::Normal) {
                    healthyHosts.add(address);
                } else if (record->pingState() == PingState::PacketLoss) {
                    packetLossHosts.add(address);
                } else if (record->pingState() == PingState::XFailures) {
                    failedHosts.add(address);
                }
            } catch (const std::exception& e) {
                Logger::error("KorvelConnectionManager.onEnterFrame: " + result.address + ": " + e.what());
            }
        }
        // Limits announcements to about one a second: with currentFps at 24, every 25th frame gets
        // here. The count starts again even when nothing has changed.
        if (currentFrameCount > currentFps) {
            if (socketsChanged) {
                dispatchEvent(EVENT_SOCKET_UPDATED);
                socketsChanged = false;
            }
            currentFrameCount = 0;
        }
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.onEnterFrame"));
    }
}

// Only takes over the preference and neither starts nor stops targets. applicationSettingsUpdated
// later compares against this value.
void KorvelConnectionManager::applicationSettingsLoaded(Event&) {
    pingDisabled = ZELQUpdater::getInstance()->updaterPrefVO->isPingDisabled;
}

void KorvelConnectionManager::applicationSettingsUpdated(Event&) {
    try {
        const auto prefs = ZELQUpdater::getInstance()->updaterPrefVO;
        if (prefs->isPingDisabled != pingDisabled) {
            // Must be set before the loops, because createPinger returns at once while
            // pingDisabled is true.
            pingDisabled = prefs->isPingDisabled;
            if (pingDisabled) {
                for (const auto& record : itemsOf(nullptr)) {
                    destroyPinger(record, true);
                    // Set after the target is stopped, so that the record does not keep showing
                    // its last ping result.
                    record->setPingState(PingState::Disabled);
                }
                pingFailures.clear();
            } else {
                for (const auto& record : itemsOf(nullptr)) createPinger(record);
            }
            dispatchEvent(EVENT_SOCKET_UPDATED);
        }
        dispatchEvent(EVENT_SETTINGS_CHANGED);
        // Passes the interval on at every settings update, whether or not pinging was switched.
        Pinger::setDelay(pingDelayMs());
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelConnectionManager.applicationSettingsUpdated"));
    }
}

}  // namespace qorxScripts::managers

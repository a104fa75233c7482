/*
 * Holds the firewall list's decisions and timing, reaching the records and the engine through
 * hooks. Texts, button states and sort orders are pure functions of their arguments; the filter,
 * the restart set, the reload flag and the delays are state kept between calls. An address change
 * runs in a fixed order: holdRestartSet, then the disconnects by the caller, then armRestart,
 * whose timer reconnects what is still held and listed. Delayed steps check again when they fire,
 * because the list may have gone or the screen been disposed meanwhile.
 */
#include "views/components/FirewallListsPresenter.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <utility>

#include "qorxScripts/valueObjects/ConnectionCollection.hpp"

namespace views::components {

using platform::runtime::Event;
using qorxScripts::valueObjects::ConnectionCollection;

// A hook may be left empty; the methods test it before calling, and a missing listedRecords counts
// as no list.
FirewallListsPresenter::FirewallListsPresenter(Hooks hooks) : hooks_(std::move(hooks)) {}

// The callbacks capture this, so the lifetime is ended, the delays cancelled and the timer's
// listener removed before the members go away.
FirewallListsPresenter::~FirewallListsPresenter() {
    life_.end();
    cancelDelays();
    resetRefreshTimer();
}

// ---- buttons

FirewallListsPresenter::ButtonStates FirewallListsPresenter::buttonStates(bool listHasRows, bool anySelected) {
    const bool single = listHasRows && anySelected;
    return {.connect = single, .disconnect = single, .connectAll = listHasRows, .disconnectAll = listHasRows};
}

// ---- counters

std::string FirewallListsPresenter::connectedText(std::int32_t connected, std::int32_t total) {
    return "<font color=\"#99ff99\">Connected:</font> " + std::to_string(connected) + "/" + std::to_string(total);
}

std::string FirewallListsPresenter::countText(std::size_t count, bool bullet) {
    return "<font color=\"#ffffff\"> " + std::to_string(count) + (bullet ? "</font> \u2022 " : "</font>");
}

FirewallListsPresenter::PingTexts FirewallListsPresenter::pingTexts(const PingCounts& counts) {
    // The three counts stay empty here, so the screen can tell the cases apart by whether the
    // disabled text is set.
    if (counts.disabled) return {.disabled = std::string("(Ping Disabled)")};
    return {.reachable = countText(counts.reachable, true),
            .packetLoss = countText(counts.packetLoss, true),
            .unreachable = countText(counts.unreachable, false)};
}

void FirewallListsPresenter::followConnectedCount(std::int32_t connected) {
    // An unchanged count normally means nothing to refresh. The "Connecting" filter is the
    // exception, since a failed attempt changes a row's state while the connected count stays put.
    if (lastConnectedCount == connected && selectedStateFilterType != ConnectionCollection::STATE_CONNECTING) return;
    lastConnectedCount = connected;
    if (!selectedStateFilterType) return;
    // The timer object stays after it has fired, so the immediate refresh belongs to the first
    // change after resetRefreshTimer; later ones only restart the wait. Changes at 0 and 400 ms
    // refresh at 0 and at 1000 ms.
    if (!refreshTimer_) {
        if (hooks_.refreshFilter) hooks_.refreshFilter();
        refreshTimer_ = std::make_shared<platform::runtime::Timer>(FILTER_REFRESH_MS, 1);
        refreshTimerToken_ =
            refreshTimer_->addEventListener(platform::runtime::TimerEvent::TIMER_COMPLETE, [this](Event&) {
                if (hooks_.refreshFilter) hooks_.refreshFilter();
            });
    }
    refreshTimer_->reset();
    refreshTimer_->start();
}

void FirewallListsPresenter::resetRefreshTimer() {
    if (!refreshTimer_) return;
    refreshTimer_->reset();
    refreshTimer_->removeEventListener(refreshTimerToken_);
    refreshTimer_.reset();
}

// ---- state filter

void FirewallListsPresenter::chooseStateFilter(const std::string& chosen) {
    // "All" is stored as no filter, which is what followConnectedCount tests to skip the refresh.
    if (chosen == "All") selectedStateFilterType.reset();
    else selectedStateFilterType = chosen;
}

bool FirewallListsPresenter::isDisconnectedFilter() const {
    return selectedStateFilterType == ConnectionCollection::STATE_DISCONNECTED;
}

// ---- grid columns

std::string FirewallListsPresenter::stateText(const ConnectionVO& record) {
    // Connecting wins when a record reports both flags.
    if (record.isConnected() && !record.isConnecting()) return ConnectionCollection::STATE_CONNECTED;
    if (record.isConnecting()) return ConnectionCollection::STATE_CONNECTING;
    return ConnectionCollection::STATE_DISCONNECTED;
}

// Compares instead of subtracting, as a 64-bit difference could overflow or lose its sign when
// narrowed to int.
int FirewallListsPresenter::compareNumbers(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int FirewallListsPresenter::compareAddresses(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    auto parse = [](const std::optional<std::string>& text) -> std::optional<std::uint32_t> {
        in_addr parsed{};
        if (!text || inet_pton(AF_INET, text->c_str(), &parsed) != 1) return std::nullopt;
        return ntohl(parsed.s_addr);
    };
    const auto pa = parse(a), pb = parse(b);
    if (pa && pb) return compareNumbers(*pa, *pb);
    // At least one side failed to parse by now, so the two differ exactly when one is a valid
    // address, and that one goes first.
    if (pa != pb) return pa ? -1 : 1;
    const std::string ta = a.value_or(""), tb = b.value_or("");
    return ta < tb ? -1 : (ta > tb ? 1 : 0);
}

// ---- the restart after an address change

std::optional<std::string> FirewallListsPresenter::addressChange(const std::string& address,
                                                                 bool reconnectIfChanges) const {
    // Only compares: currentIP is not updated here, so the caller has to store the new address.
    if (!reconnectIfChanges || !currentIP || address == *currentIP) return std::nullopt;
    return "IP change: Detected changes from " + *currentIP + " to " + address;
}

void FirewallListsPresenter::holdRestartSet() {
    // The cancelled timer's id is left non-zero, so the restart still counts as pending.
    // armRestart must follow to replace it, or the held firewalls are never reconnected.
    if (restartTimeout_) {
        platform::runtime::clearTimeout(restartTimeout_);
        return;
    }
    restartSet_.clear();
    const auto listed = hooks_.listedRecords ? hooks_.listedRecords() : nullptr;
    if (!listed) return;
    for (const auto& record : *listed) {
        if (record && (record->isConnected() || record->isConnecting())) restartSet_.push_back(record);
    }
}

void FirewallListsPresenter::armRestart() {
    restartTimeout_ = platform::runtime::callLater(life_, IP_RESTART_DELAY_MS, [this] {
        // Cleared before the reconnects, so that an address change arriving from now on collects a
        // new set.
        restartTimeout_ = 0;
        restartConnections();
    });
}

void FirewallListsPresenter::restartConnections() {
    // The set is moved to a local first, so a reconnect hook that calls leaveRestartSet or
    // dropRestartSet cannot disturb the loop. It is given up even when the screen is disposed or
    // no list is loaded.
    auto records = std::move(restartSet_);
    restartSet_.clear();
    const auto listed = hooks_.listedRecords ? hooks_.listedRecords() : nullptr;
    if (disposed_ || !listed) return;
    isAutoConnect = true;
    for (const auto& record : records) {
        // A record of a list replaced meanwhile is not reconnected.
        if (std::find(listed->begin(), listed->end(), record) != listed->end() && hooks_.reconnect)
            hooks_.reconnect(record);
    }
}

void FirewallListsPresenter::leaveRestartSet(const ConnectionVOPtr& record) { std::erase(restartSet_, record); }

// ---- reload

bool FirewallListsPresenter::beginReload() {
    if (reloading_) return false;
    reloading_ = true;
    return true;
}

// Reads and clears the flag in one step, so a second call for the same reload returns false.
bool FirewallListsPresenter::endReload() { return std::exchange(reloading_, false); }

// ---- delays

bool FirewallListsPresenter::hasList() const { return hooks_.listedRecords && hooks_.listedRecords() != nullptr; }

void FirewallListsPresenter::later(double delayMs, std::function<void()> step, bool needsList) {
    // The id is known only after callLater returns, yet the callback needs it, so both share this
    // cell, which is filled by the time the callback fires.
    auto id = std::make_shared<platform::runtime::TimeoutId>(0);
    *id = platform::runtime::callLater(life_, delayMs, [this, id, step = std::move(step), needsList] {
        // Removed before the step runs, so the step may arm or cancel other delays without finding
        // its own finished one in the set.
        delays_.erase(*id);
        if (disposed_ || (needsList && !hasList())) return;
        step();
    });
    delays_.insert(*id);
}

// The filter's refresh timer is not among these delays; resetRefreshTimer ends it.
void FirewallListsPresenter::cancelDelays() {
    for (auto id : delays_) platform::runtime::clearTimeout(id);
    delays_.clear();
    if (restartTimeout_) platform::runtime::clearTimeout(restartTimeout_);
    restartTimeout_ = 0;
    restartSet_.clear();
}

void FirewallListsPresenter::dispose() {
    // The flag stays set for good, so a step armed after this point is still skipped when it
    // fires.
    disposed_ = true;
    cancelDelays();
}

}  // namespace views::components

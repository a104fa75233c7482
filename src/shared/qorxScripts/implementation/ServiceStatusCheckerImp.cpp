/*
 * Keeps a table of socket probes for the listed services and turns their reports into connection
 * flags on the records and a count of reachable services. start() builds the table and the
 * repeating timer, whose ticks run recheck() on the same sockets. Each report comes back through
 * onConnectionStatus(), which looks the socket up in the table and ignores it when it is not
 * there.
 */
#include "shared/qorxScripts/implementation/ServiceStatusCheckerImp.hpp"

#include "platform/runtime/Lifetime.hpp"
#include "platform/sys/Clipboard.hpp"

namespace shared::qorxScripts::implementation {

using valueObjects::KRVServiceVOPtr;

ServiceStatusCheckerImp::ServiceStatusCheckerImp() : serviceCountUpdaterFunction([](int) {}) {}

ServiceStatusCheckerImp::~ServiceStatusCheckerImp() { dispose(); }

void ServiceStatusCheckerImp::start(const std::shared_ptr<Services>& services) {
    if (services) servicesAC = services;
    startCheck();
}

void ServiceStatusCheckerImp::addProbe(const KRVServiceVOPtr& service) {
    if (!service) return;
    auto socket = std::make_shared<utils::SimpleSocket>(
        service->hostIP.value_or(""), service->hostPort,
        platform::runtime::whileAlive(*this,
                                      [this](bool success, const std::string& address, utils::SimpleSocket& probe) {
                                          onConnectionStatus(success, address, probe);
                                      }),
        checkingTimer_);
    // Queued first: check() may report before it returns, and a report for a socket not yet in the
    // table would be dropped, leaving the record marked as connecting.
    connectionQueue_->push_back({socket, service, false});
    service->setIsConnecting(true);
    socket->check();
}

void ServiceStatusCheckerImp::disposeProbes() {
    if (!connectionQueue_) return;
    // Moved out and reset before the loop, so a report raised by dispose() finds no table and
    // changes no record.
    auto probes = std::move(*connectionQueue_);
    connectionQueue_.reset();
    for (auto& probe : probes) probe.socket->dispose();
}

void ServiceStatusCheckerImp::startCheck() {
    // The probes of an earlier pass would keep their connections and listeners: end them first.
    disposeProbes();
    connectionQueue_.emplace();
    if (servicesAC) {
        for (const auto& service : servicesAC->toArray()) addProbe(service);
    }
    // A running timer is kept, so a new keepAliveTimer value counts only once dispose() has
    // removed the old timer.
    if (!concurrentTimer_) {
        concurrentTimer_ = std::make_unique<platform::runtime::Timer>(keepAliveTimer_);
        tickToken_ = concurrentTimer_->addEventListener(
            platform::runtime::TimerEvent::TIMER,
            platform::runtime::whileAlive(*this, [this](platform::runtime::Event&) { recheck(); }));
        concurrentTimer_->start();
    }
}

void ServiceStatusCheckerImp::recheck() {
    if (!connectionQueue_) return;
    // A copy: a probe's report may run inside check() and change the table.
    auto probes = *connectionQueue_;
    // Reset in the table itself, not in the copy, because onConnectionStatus() reads it there;
    // each pass may then try the expected address once more.
    for (auto& entry : *connectionQueue_) entry.fellBack = false;
    for (auto& probe : probes) {
        probe.service->setIsConnecting(true);
        probe.socket->check();
    }
}

void ServiceStatusCheckerImp::startSingle(const KRVServiceVOPtr& service) {
    if (!service) return;
    if (servicesAC) {
        servicesAC->add(service);
    } else {
        servicesAC = std::make_shared<Services>(std::vector<KRVServiceVOPtr>{service});
    }
    // The timer is left alone here: the new probe is repeated only if start() has made one.
    if (!connectionQueue_) connectionQueue_.emplace();
    addProbe(service);
    dispatchEvent(std::make_shared<platform::runtime::Event>(EVENT_SERVICES_COLLECTION_UPDATED));
}

void ServiceStatusCheckerImp::onConnectionStatus(bool success, const std::string& address, utils::SimpleSocket& probe) {
    if (!connectionQueue_) return;
    Probe* entry = nullptr;
    for (auto& candidate : *connectionQueue_) {
        if (candidate.socket.get() == &probe) entry = &candidate;
    }
    if (!entry) return;
    auto service = entry->service;
    const std::string hostAddress = service->hostIP.value_or("null") + ":" + std::to_string(service->hostPort);
    if (!success && address == hostAddress && !entry->fellBack) {
        // Once per pass, so that an expected address equal to the host cannot retry without end.
        entry->fellBack = true;
        service->setIsConnecting(true);
        auto socket = entry->socket;
        socket->check(service->expectedIP.value_or(""), service->hostPort);
        return;
    }
    service->setIsConnected(success);
    service->setIsConnecting(false);
    // Holds the last outcome per record, so the count moves only on a change: for one service,
    // reports of up, up, down give 1, 1, 0, and a first report of down leaves it at 0.
    auto [it, fresh] = authedRefDict_.try_emplace(service.get(), false);
    if (success && !it->second) ++connectedConnection;
    if (!success && !fresh && it->second) --connectedConnection;
    it->second = success;
    if (serviceCountUpdaterFunction) serviceCountUpdaterFunction(connectedConnection);
}

void ServiceStatusCheckerImp::dispose() {
    if (concurrentTimer_) {
        concurrentTimer_->stop();
        concurrentTimer_->removeEventListener(tickToken_);
        concurrentTimer_.reset();
    }
    disposeProbes();
    authedRefDict_.clear();
    connectedConnection = 0;
}

// Unlike start(), a null list here leaves no services, as the old list is dropped first.
void ServiceStatusCheckerImp::refresh(const std::shared_ptr<Services>& services) {
    dispose();
    servicesAC.reset();
    start(services);
}

// Gives the heading line alone when there is no list; null records are skipped and absent texts
// show as "null".
std::string ServiceStatusCheckerImp::servicesTable() const {
    std::string text = "STATE\tHOST\t\t\t\tPORT\tEXPECTED IP\t\tLOOKUP IP\t\tDESCRIPTION\t\t\t\n";
    if (!servicesAC) return text;
    const auto orNull = [](const std::optional<std::string>& t) { return t.value_or("null"); };
    for (const auto& s : servicesAC->toArray()) {
        if (!s) continue;
        text += std::string(s->isConnected() ? "true" : "false") + "\t" + orNull(s->hostIP) + "\t\t" +
                std::to_string(s->hostPort) + "\t" + orNull(s->expectedIP) + "\t" + orNull(s->lookupIP()) + "\t" +
                orNull(s->description()) + "\t\n";
    }
    return text;
}

void ServiceStatusCheckerImp::copyServicesIntoClipboard() {
    platform::sys::Clipboard::generalClipboard()->setData(platform::sys::ClipboardFormat::Text, servicesTable());
}

}  // namespace shared::qorxScripts::implementation

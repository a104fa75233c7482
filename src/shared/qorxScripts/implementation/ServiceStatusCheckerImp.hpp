#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Timer.hpp"
#include "shared/qorxScripts/interfaces/IServiceStatusChecker.hpp"
#include "shared/qorxScripts/utils/SimpleSocket.hpp"

namespace shared::qorxScripts::implementation {

// Watches whether a list of services can be reached: one port probe per service at its host,
// falling back once per pass to the service's expected address, each record marked checking and
// then reachable or not, the number of reachable services told to a callback, and every probe run
// again every keepAliveTimer ms. A new pass disposes the probes of the one before. Main thread only.
class ServiceStatusCheckerImp : public platform::runtime::EventDispatcher, public interfaces::IServiceStatusChecker {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_SERVICES_COLLECTION_UPDATED{
        "event-services-collection-updated"};
    using Services = interfaces::ServiceCollection;

    ServiceStatusCheckerImp();
    ~ServiceStatusCheckerImp() override;

    int checkingTimer() const override { return checkingTimer_; }
    void setCheckingTimer(int ms) override { checkingTimer_ = ms; }
    int keepAliveTimer() const override { return keepAliveTimer_; }
    void setKeepAliveTimer(int ms) override { keepAliveTimer_ = ms; }

    // Keeps the list (null keeps the current one) and runs a pass with fresh probes.
    void start(const std::shared_ptr<Services>& services) override;
    // Adds one service and probes it at once; raises EVENT_SERVICES_COLLECTION_UPDATED.
    void startSingle(const valueObjects::KRVServiceVOPtr& service) override;
    void refresh(const std::shared_ptr<Services>& services) override;
    void updateServiceCount(std::function<void(int)> callback) override {
        serviceCountUpdaterFunction = std::move(callback);
    }
    // Stops the passes and every probe; the count starts again from 0. The records keep their flags.
    void dispose() override;
    // The service table as tab-separated text on the clipboard.
    void copyServicesIntoClipboard();
    std::string servicesTable() const;

    void startCheck();
    void onConnectionStatus(bool success, const std::string& address, utils::SimpleSocket& probe);

    std::shared_ptr<Services> servicesAC;
    std::function<void(int)> serviceCountUpdaterFunction;
    int connectedConnection = 0;
    // The probes of the current pass; absent when there is no table.
    bool hasProbeTable() const { return connectionQueue_.has_value(); }
    std::size_t probeCount() const { return connectionQueue_ ? connectionQueue_->size() : 0; }

    std::string className() const override { return "ServiceStatusCheckerImp"; }

private:
    struct Probe {
        std::shared_ptr<utils::SimpleSocket> socket;
        valueObjects::KRVServiceVOPtr service;
        bool fellBack = false;
    };
    void addProbe(const valueObjects::KRVServiceVOPtr& service);
    void disposeProbes();
    void recheck();

    std::optional<std::vector<Probe>> connectionQueue_;
    std::unique_ptr<platform::runtime::Timer> concurrentTimer_;
    platform::runtime::ListenerToken tickToken_;
    std::map<const valueObjects::KRVServiceVO*, bool> authedRefDict_;
    int keepAliveTimer_ = 30000;
    int checkingTimer_ = 10000;
};

}  // namespace shared::qorxScripts::implementation

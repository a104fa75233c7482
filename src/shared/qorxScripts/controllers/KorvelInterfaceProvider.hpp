#pragma once

#include <memory>
#include <string>

#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/Value.hpp"
#include "shared/qorxScripts/implementation/ServiceStatusCheckerImp.hpp"
#include "shared/qorxScripts/interfaces/IKorvelConnectionManager.hpp"
#include "shared/qorxScripts/interfaces/ISharedKorvelBridge.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"

namespace shared::qorxScripts::controllers {

// The one object through which the shared code reaches the product side: it holds the firewall
// connection manager and the product's bridge (both set by the main class at start-up), hands out
// the default network settings of every firewall socket and pinger, and owns, on demand, the
// service status checker. Main thread only.
class KorvelInterfaceProvider : public platform::runtime::EventDispatcher {
    struct Key {};

public:
    static inline const std::string EVENT_FIREWALLS_LOADED = "eventFirewallsLoaded";
    using Services = interfaces::ServiceCollection;

    explicit KorvelInterfaceProvider(Key);
    ~KorvelInterfaceProvider() override;

    static std::shared_ptr<KorvelInterfaceProvider> getInstance();

    std::shared_ptr<interfaces::ISharedKorvelBridge> sharedKRVBridge;
    bool isServicesAttempted = false;
    std::shared_ptr<interfaces::IKorvelConnectionManager> korvelConnectionManager;
    std::shared_ptr<locators::CoreModelLocator> coreModelLocator;

    const std::shared_ptr<implementation::ServiceStatusCheckerImp>& serviceChecker() const { return serviceChecker_; }
    // A new one from the bridge at every call; null without a bridge.
    std::shared_ptr<interfaces::IKorvelSocketListener> korvelSocketListener() const;
    std::shared_ptr<interfaces::IKorvelConnectionRetriever> korvelConnectionRetriever() const;

    // Logout: stops the service checks, has the connection manager disconnect and empty itself,
    // clears the services-attempted flag. The bridge and the manager stay for the next sign-in.
    void dispose();
    void disposeOnServicesRemoved();
    void retrieveDNAs(const std::shared_ptr<Services>& services);
    void startServicesStatusCheck(const std::shared_ptr<Services>& services);
    void onServiceCollectionUpdated(platform::runtime::Event& event);
    void requestForceServiceStatusCheck(const std::shared_ptr<Services>& services);
    void verifyService(const valueObjects::KRVServiceVOPtr&) {}
    void sortConnections(const platform::runtime::Value&) {}
    void copyServicesIntoClipboard();
    void onConnectionsListRetrieved() {}
    void onServiceStatusUpdateCount(int count);

    // {"networkSettings": {pingTimeout, frameSkipInit, frameSkipConnected (the frame rate now),
    // randomizeSocketReconnectTimer, socketReconnectTimerMin/Max, randomizeSocketKeepAliveTimer,
    // socketKeepAliveTimerMin/Max}}, a new object at every call.
    static platform::runtime::Value getDefaultKorvelSettings();

    std::string className() const override { return "KorvelInterfaceProvider"; }

private:
    std::shared_ptr<implementation::ServiceStatusCheckerImp> serviceChecker_;
};

}  // namespace shared::qorxScripts::controllers

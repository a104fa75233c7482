#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Lifetime.hpp"
#include "platform/runtime/Value.hpp"
#include "shared/qorxScripts/controllers/KorvelInterfaceProvider.hpp"
#include "shared/qorxScripts/utils/ConnectionChecker.hpp"

namespace shared::qorxScripts::controllers {

// Guards the opening of a machine behind one of the service's firewalls: when the machine's port
// does not answer, it authenticates the workstation on the firewall in front of it, checks the
// port again, and then runs the caller's open operation or offers to connect anyway. Natively
// opened machines name their firewall by unid in the user's own firewall list (downloaded once,
// into ConstantsCoreVO::KORVEL_DATA_DICT()); hosted desktops carry the firewall's address and
// credentials themselves. The product carries it but starts it nowhere. Main thread only.
class NativeConnectionManager {
    struct Key {};

public:
    static inline const std::string RUN_AS_NATIVE = "RUN_AS_NATIVE";
    static inline const std::string RUN_AS_VELMORA = "RUN_AS_VELMORA";

    // The interface provider's bridge must be set first.
    explicit NativeConnectionManager(Key);
    static std::shared_ptr<NativeConnectionManager> getInstance();

    // editItem carries the fields itemFirewallID (native) or itemFirewallAddress, itemFirewallPort,
    // itemFirewallUsername and itemFirewallPassword (hosted desktop), as a map or a record.
    void connect(const std::string& ip, int port, platform::runtime::Value editItem,
                 std::function<void()> connectHandler, const std::optional<std::string>& runAs = RUN_AS_NATIVE);
    void runApplication(bool success, const std::string& ipPort, std::optional<bool> retry = std::nullopt,
                        std::optional<bool> isCancelled = std::nullopt);
    void onPortNotOpendNative(const std::string& ipPort, bool retry = false);
    void onPortNotOpenedVelmora(const std::string& ipPort);
    void openKorvelPort(const valueObjects::ConnectionVOPtr& connection);
    void reqForceConnection(const std::string& ipPort, const std::optional<std::string>& message);
    void nativeConnectionDictionaryUpdateFunction(const valueObjects::ConnectionVOPtr& connection);
    void removeKRVListeners();
    void onFWAuthenticated();
    void onFWNOConnection(const platform::runtime::Event& event);
    void onPortCheckLastTime(bool success, const std::string& ipPort, std::optional<bool> retry,
                             std::optional<bool> isCancelled);
    void onConnectionCancel();
    void onListLoadSkip();
    void onAuthSkip();
    void onKorvelDataLoaded();
    void onKorvelDataLoadFailed(const std::string& reason);

    std::optional<std::string> runAs;
    std::shared_ptr<interfaces::IKorvelSocketListener> korvelConnect;
    platform::runtime::Value editItem;
    valueObjects::ConnectionVOPtr editItemConnection;
    std::unique_ptr<utils::ConnectionChecker> connectionChecker;
    std::shared_ptr<KorvelInterfaceProvider> krvInterfaceProvider;
    std::shared_ptr<interfaces::IKorvelConnectionRetriever> krvConnectionRetriever;
    std::optional<std::string> lastProcessedIPPort;
    std::function<void()> connectHandler;
    bool isConnectAnywayAlertShowing = false;

private:
    void attach();
    platform::runtime::Value itemField(const char* name) const;
    interfaces::ISharedKorvelBridge* bridge() const;

    platform::runtime::ListenerToken connectedToken_, refusedToken_, unavailableToken_;
    platform::runtime::LifeGuard life_;
};

}  // namespace shared::qorxScripts::controllers

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/EventDispatcher.hpp"
#include "shared/qorxScripts/controllers/LoginManager.hpp"
#include "shared/qorxScripts/interfaces/ISharedKorvelBridge.hpp"
#include "shared/qorxScripts/ui/navigator/vo/NavigatorViewVO.hpp"

namespace qorxScripts::managers {
class KorvelConnectionManager;
}

namespace qorxScripts::implementation {

// The product's side of the bridge: the factory of its screens, each wrapped in a navigator
// descriptor, of the start screen with its three sections, of socket listeners and own-list
// retrievers, and the operations on firewall records that the shared code asks for. Every screen
// property makes new objects at every read, so two reads give two independent screens.
//
// The screens themselves come from `ScreenFactories`, which the shell fills: a screen that is not
// built yet is an honest placeholder there, and the real one drops in without a change here.
class SharedKorvelBridgeImp : public platform::runtime::EventDispatcher,
                              public shared::qorxScripts::interfaces::ISharedKorvelBridge {
public:
    static inline const std::string CLASS_NAME = "net.halvoric.korvel.qorxScripts.implementation.SharedKorvelBridgeImp";
    using ViewDescriptor = shared::qorxScripts::ui::navigator::vo::NavigatorViewVOPtr;
    using View = platform::ui::UIControlPtr;
    using Resolver = std::function<std::optional<std::string>(const std::string& host)>;

    // View IDs of the product's screens.
    static inline const std::string FIREWALL_LISTS_VIEW_ID = "net.halvoric.shared.views.korvel::FirewallListsView";
    static inline const std::string MANUAL_CONNECTION_VIEW_ID =
        "net.halvoric.shared.views.korvel::ManualConnectionView";
    static inline const std::string AUTHENTICATION_VIEW_ID = "net.halvoric.shared.views.others::AuthenticationWindow";
    static inline const std::string LOAD_LIST_VIEW_ID = "net.halvoric.shared.views.korvel::ZELQListView";

    // How each screen is made. The login form is given its own new login manager.
    struct ScreenFactories {
        std::function<View()> firewallLists;
        std::function<View()> manualConnection;
        std::function<View(const std::shared_ptr<shared::qorxScripts::controllers::LoginManager>&)> authentication;
        std::function<View()> loadList;
        // The start screen around the three sections, in the order login, manual, load list.
        std::function<View(View authentication, View manualConnection, View loadList)> multiStart;
    };
    static ScreenFactories& screens();

    SharedKorvelBridgeImp();

    // ---- screens, new at every call
    ViewDescriptor firewallsViewNavigatorView();
    ViewDescriptor manualConnectionNavigatorView();
    ViewDescriptor authenticationNavigatorView();
    ViewDescriptor loadListNavigatorView();
    // The start screen itself, not a descriptor; null when no factory is installed.
    View wrapperKorvelMultiStartView();

    // ---- the shared code's operations
    std::shared_ptr<shared::qorxScripts::interfaces::IKorvelSocketListener> korvelSocketListener() override;
    std::shared_ptr<shared::qorxScripts::interfaces::IKorvelConnectionRetriever> korvelConnectionRetriever() override;
    // The reverse name of the service's host, looked up on a worker thread and set on the main
    // loop; a failed lookup leaves lookupIP as it was.
    void getDNSResolver(const shared::qorxScripts::valueObjects::KRVServiceVOPtr& service) override;
    void connect(const std::vector<shared::qorxScripts::valueObjects::ConnectionVOPtr>& items,
                 const std::shared_ptr<shared::qorxScripts::interfaces::IKorvelSocketListener>& listener,
                 FirewallDictionary* dictionary) override;
    void disconnect(const std::vector<shared::qorxScripts::valueObjects::ConnectionVOPtr>& items) override;
    // Every connected record goes back to connecting and runs its keep-alive step at once.
    void refreshAll();
    void connectNew(const shared::qorxScripts::valueObjects::ConnectionVOPtr& record,
                    const std::shared_ptr<shared::qorxScripts::interfaces::IKorvelSocketListener>& listener);
    std::nullptr_t getConnectionQStatusChecker() const { return nullptr; }
    void getConnectionQDataJava(const platform::runtime::Value&, const platform::runtime::Value&) {}
    std::nullptr_t getConnectionInfoList() const { return nullptr; }

    // The name lookup: forward to an address, then the address back to a name. Tests replace it.
    static Resolver& resolver();
    static std::optional<std::string> reverseLookup(const std::string& host);

    const std::shared_ptr<managers::KorvelConnectionManager>& connectionManager() const { return connectionManager_; }

    std::string className() const override { return "SharedKorvelBridgeImp"; }

private:
    ViewDescriptor describe(const char* title, View view, const std::string& viewID, bool closeable);

    std::shared_ptr<managers::KorvelConnectionManager> connectionManager_;
};

}  // namespace qorxScripts::implementation

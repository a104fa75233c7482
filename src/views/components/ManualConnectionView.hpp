#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display/Handle.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/runtime/Regex.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/ComboBox.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "qorxScripts/implementation/SharedKorvelBridgeImp.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "shared/qorxScripts/core/NativeLayoutGroup.hpp"
#include "shared/qorxScripts/ui/navigator/interfaces/INavigatorView.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"
#include "views/components/ZELQListView.hpp"

namespace views::components {

// The form that authorises one firewall typed in by hand: host, port, firewall name, login and
// password. Connect hands a new record to the connection manager and raises
// "eventFirewallsListLoaded" on the form; a host and port already in the manager's list offer to
// replace that entry's credentials instead. Enter in a field presses Connect. Fields are checked
// one at a time, the first failure shown as an "Error!" alert.
class ManualConnectionView : public shared::qorxScripts::core::NativeLayoutGroup,
                             public shared::qorxScripts::ui::navigator::interfaces::INavigatorView {
public:
    static inline const std::string NAMESPACE = "net.halvoric.shared.views.korvel::ManualConnectionView";
    static inline const platform::runtime::EventType<platform::runtime::Event>& EVENT_OPEN_FIREWALLS_LIST =
        ZELQListView::EVENT_OPEN_FIREWALLS_LIST;
    static inline const std::string DEFAULT_PORT = "40076";
    static inline const std::string IP_PATTERN =
        "^(([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])\\.){3}([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])$";
    static inline const std::string REPLACE_TEXT =
        "There is already an entry for this IP Address and Port. Do you want to replace the existing entry?";

    // The port as a number: decimal digits only, 1 to 65535; absent otherwise (also on overflow).
    static std::optional<std::int32_t> parsePort(const std::string& text);

    ManualConnectionView();

    const shared::qorxScripts::valueObjects::ConnectionVOPtr& newConnection() const { return _newConnection; }
    std::string viewID() const override { return NAMESPACE; }
    std::optional<shared::qorxScripts::ui::navigator::interfaces::SectionButtonItems> sectionButtons() const override {
        return std::nullopt;
    }

    std::shared_ptr<qorxScripts::managers::KorvelConnectionManager> connectionsManager;
    std::shared_ptr<qorxScripts::implementation::SharedKorvelBridgeImp> sharedKorvelBridge;
    platform::display::Handle<platform::ui::ComboBox> cmbIP;
    std::shared_ptr<platform::ui::TextInput> txtPort;
    std::shared_ptr<platform::ui::TextInput> txtUserName;
    std::shared_ptr<platform::ui::TextInput> txtPassword;
    std::shared_ptr<platform::ui::TextInput> txtFirewallName;
    platform::ui::ButtonPtr btnConnect;
    platform::runtime::Regex regExpIPTest{IP_PATTERN};
    bool isIPad = false;

    // The host as a new record would get it: the combo box's item (or its typed text), or "".
    std::string hostText() const;
    // Whether the host is an address the connection manager takes: IP_PATTERN, and a dotted quad
    // with nothing after it (the pattern's "$" also matches before a final line end). A host
    // from the stored list of used addresses may be any text, also one that is no UTF-8.
    bool isHostAddress(const std::string& host) const;
    bool validateForm();
    void onConnectRequest(platform::runtime::Event&);
    // Enter in one of the fields: Connect, unless the Enter took an address from the host's list.
    void onEnterInField(platform::runtime::Event&);
    void onIPListUpdated(platform::runtime::Event&);
    void reset();
    void dispose() override;

    std::string className() const override { return "ManualConnectionView"; }

protected:
    void initialize() override;
    void update() override;

private:
    enum class ReplaceAnswer { Replace, Cancel };
    void onReplaceAnswer(const shared::qorxScripts::valueObjects::ConnectionVOPtr& existing,
                         std::optional<ReplaceAnswer> answer);
    void onHostKeyDown(platform::display::KeyboardEvent& key);
    void onAddedToStage(platform::runtime::Event&);
    void focusFirstField();
    shared::qorxScripts::valueObjects::ConnectionVOPtr _newConnection;
    bool hostEnterTakesItem_ = false;
};

}  // namespace views::components

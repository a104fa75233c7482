#pragma once

#include <memory>
#include <string>

#include "platform/display/Handle.hpp"
#include "platform/runtime/Event.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "views/renderers/ConnectionRecordCell.hpp"

namespace views::renderers {

// The connection-state cell of the firewall grid: a green lock while the firewall is authorised,
// a red lock while an attempt runs, and a Reconnect button after the user disconnected it. The
// button raises FirewallsEvent::EVENT_AUTH_RECONNECT (bubbling) with the record on the cell.
class FirewallIconStateRenderer : public ConnectionRecordCell {
public:
    FirewallIconStateRenderer();

    // Shows the one control the record's state flags call for (none when no flag is set).
    void updateStates();
    // Hides all three controls; nothing before the cell is built.
    void resetStates();

    std::shared_ptr<platform::ui::Button> getNewAssetButtonForStateIcons(const std::string& variant);
    std::shared_ptr<platform::ui::LayoutGroup> getNewAssetLayoutForStateIcons(const std::string& variant);
    void onReConnectRequest(platform::runtime::Event&);

    platform::display::Handle<platform::ui::Button> assetRefreshIcon;
    platform::display::Handle<platform::ui::LayoutGroup> assetRedLockIcon;
    platform::display::Handle<platform::ui::LayoutGroup> assetGreenLockIcon;

    std::string className() const override { return "FirewallIconStateRenderer"; }

protected:
    void initialize() override;
    void drawRecord() override { updateStates(); }
    void clearRecord() override { resetStates(); }
};

}  // namespace views::renderers

#pragma once

#include <memory>
#include <string>

#include "platform/display/Handle.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "views/renderers/ConnectionRecordCell.hpp"

namespace views::renderers {

// The "Ping" cell of the firewall grid: exactly one of four small pictures for the record's ping
// state, "Disabled" standing for every state it does not know.
class FirewallPingStateIconRenderer : public ConnectionRecordCell {
public:
    FirewallPingStateIconRenderer();

    void updateFields();
    // Hides all four pictures; nothing before the cell is built.
    void resetFields();

    platform::display::Handle<platform::ui::AssetLoader> imageNormal;
    platform::display::Handle<platform::ui::AssetLoader> imagePingLoss;
    platform::display::Handle<platform::ui::AssetLoader> imageFailed;
    platform::display::Handle<platform::ui::AssetLoader> imageDisabled;

    std::string className() const override { return "FirewallPingStateIconRenderer"; }

protected:
    void initialize() override;
    void drawRecord() override { updateFields(); }
    void clearRecord() override { resetFields(); }
};

}  // namespace views::renderers

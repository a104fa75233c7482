#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display/Handle.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"

namespace views::renderers {

// A firewall's ping state as a coloured dot: one of four pictures, "Disabled" standing for every
// state it does not know. Until the first state all four show. A state given before the control
// is built shows once it is.
class PingStatusIcon : public platform::ui::LayoutGroup {
public:
    const std::optional<std::string>& state() const { return _state; }
    const std::optional<std::string>& setState(std::optional<std::string> v);

    platform::display::Handle<platform::ui::AssetLoader> _imageNormal;
    platform::display::Handle<platform::ui::AssetLoader> _imagePingLoss;
    platform::display::Handle<platform::ui::AssetLoader> _imageFailed;
    platform::display::Handle<platform::ui::AssetLoader> _imageDisabled;

    std::string className() const override { return "PingStatusIcon"; }

protected:
    void initialize() override;

private:
    void showPicture();
    std::optional<std::string> _state;
    // A null state is a state too (it shows "Disabled"), so the first one is told apart.
    bool stateGiven_ = false;
};

}  // namespace views::renderers

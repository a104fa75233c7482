#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "shared/qorxScripts/valueObjects/PingState.hpp"

namespace views::renderers {

// A firewall's ping state as a coloured dot: one of four pictures, "Disabled" standing for no
// state too. Until the first state all four show. A state given before the control
// is built shows once it is.
class PingStatusIcon : public platform::ui::LayoutGroup {
public:
    using PingState = shared::qorxScripts::valueObjects::PingState;
    std::optional<PingState> state() const { return _state; }
    std::optional<PingState> setState(std::optional<PingState> v);

    std::shared_ptr<platform::ui::AssetLoader> _imageNormal;
    std::shared_ptr<platform::ui::AssetLoader> _imagePingLoss;
    std::shared_ptr<platform::ui::AssetLoader> _imageFailed;
    std::shared_ptr<platform::ui::AssetLoader> _imageDisabled;

    std::string className() const override { return "PingStatusIcon"; }

protected:
    void initialize() override;

private:
    void showPicture();
    std::optional<PingState> _state;
    // A null state is a state too (it shows "Disabled"), so the first one is told apart.
    bool stateGiven_ = false;
};

}  // namespace views::renderers

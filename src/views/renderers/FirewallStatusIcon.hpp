#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display/Handle.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"

namespace views::renderers {

// A firewall's connection state as a picture: the green lock for "Connected", the red lock for
// "Disconnected" and the refresh picture for "Connecting"; nothing for any other status. The
// pictures lie on one another and one at most shows. A status given before the control is built
// shows once it is.
class FirewallStatusIcon : public platform::ui::LayoutGroup {
public:
    const std::optional<std::string>& status() const { return _status; }
    const std::optional<std::string>& setStatus(std::optional<std::string> v);

    platform::display::Handle<platform::ui::AssetLoader> _connectedIcon;
    platform::display::Handle<platform::ui::AssetLoader> _disconnectedIcon;
    platform::display::Handle<platform::ui::AssetLoader> _refreshIcon;

    std::string className() const override { return "FirewallStatusIcon"; }

protected:
    void initialize() override;

private:
    void showPicture();
    std::optional<std::string> _status;
};

}  // namespace views::renderers

/*
 * Holds three stacked pictures and shows the one that matches the status text. setStatus stores
 * the text and initialize builds the pictures, in either order; both end in showPicture, which
 * does nothing until the pictures exist.
 */
#include "views/renderers/FirewallStatusIcon.hpp"

#include "shared/qorxScripts/valueObjects/FirewallStatus.hpp"
#include "shared/views/Shown.hpp"

namespace views::renderers {

using platform::ui::AssetLoader;
using shared::qorxScripts::valueObjects::FirewallStatus;
using shared::views::setShown;

namespace {

// Starts hidden and out of the layout, so a picture does not show before showPicture selects it.
std::shared_ptr<AssetLoader> hiddenPicture(const std::string& path) {
    auto picture = std::make_shared<AssetLoader>();
    picture->setSource(path);
    setShown(picture, false);
    return picture;
}

}  // namespace

void FirewallStatusIcon::initialize() {
    LayoutGroup::initialize();
    auto connected = hiddenPicture("theme/images/lockGreen.png");
    auto disconnected = hiddenPicture("theme/images/lockRed.png");
    auto refresh = hiddenPicture("theme/images/icoRefresh.png");
    addChild(connected);
    addChild(disconnected);
    addChild(refresh);
    _connectedIcon = connected;
    _disconnectedIcon = disconnected;
    _refreshIcon = refresh;
    // Catches up with a status stored earlier, when showPicture had to return without drawing.
    showPicture();
}

const std::optional<std::string>& FirewallStatusIcon::setStatus(std::optional<std::string> v) {
    if (v == _status) return _status;
    _status = std::move(v);
    showPicture();
    return _status;
}

void FirewallStatusIcon::showPicture() {
    if (!_connectedIcon) return;
    // An empty status equals none of the three texts, so it hides every picture, as an unknown
    // text does.
    setShown(_connectedIcon, _status == FirewallStatus::Connected);
    setShown(_disconnectedIcon, _status == FirewallStatus::Disconnected);
    setShown(_refreshIcon, _status == FirewallStatus::Refreshing);
}

}  // namespace views::renderers

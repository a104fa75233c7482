#include "views/renderers/FirewallStatusIcon.hpp"

#include "shared/qorxScripts/valueObjects/FirewallStatus.hpp"
#include "shared/views/Shown.hpp"

namespace views::renderers {

using platform::ui::AssetLoader;
using shared::qorxScripts::valueObjects::FirewallStatus;
using shared::views::setShown;

namespace {

std::shared_ptr<AssetLoader> hiddenPicture(const std::string& path) {
    auto picture = std::make_shared<AssetLoader>();
    picture->setSource(path);
    setShown(picture, false);
    return picture;
}

}  // namespace

void FirewallStatusIcon::initialize() {
    LayoutGroup::initialize();
    _connectedIcon = hiddenPicture("theme/images/lockGreen.png");
    _disconnectedIcon = hiddenPicture("theme/images/lockRed.png");
    _refreshIcon = hiddenPicture("theme/images/icoRefresh.png");
    addChild(_connectedIcon);
    addChild(_disconnectedIcon);
    addChild(_refreshIcon);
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
    setShown(_connectedIcon, _status == FirewallStatus::Connected);
    setShown(_disconnectedIcon, _status == FirewallStatus::Disconnected);
    setShown(_refreshIcon, _status == FirewallStatus::Refreshing);
}

}  // namespace views::renderers

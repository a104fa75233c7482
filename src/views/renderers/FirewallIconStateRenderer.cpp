#include "views/renderers/FirewallIconStateRenderer.hpp"

#include "platform/ui/core/ControlEvent.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/views/Shown.hpp"
#include "views/renderers/StateCellLayout.hpp"

namespace views::renderers {

using namespace platform::ui;
using platform::runtime::Event;
using platform::runtime::Value;
using shared::qorxScripts::events::FirewallsEvent;
using shared::themes::SharedTheme;
using shared::views::setShown;

FirewallIconStateRenderer::FirewallIconStateRenderer() = default;

std::shared_ptr<Button> FirewallIconStateRenderer::getNewAssetButtonForStateIcons(const std::string& variant) {
    auto button = std::make_shared<Button>();
    button->setUseHandCursor(true);
    button->setVisible(false);
    button->setIncludeInLayout(false);
    button->setVariant(variant);
    return button;
}

std::shared_ptr<LayoutGroup> FirewallIconStateRenderer::getNewAssetLayoutForStateIcons(const std::string& variant) {
    auto picture = std::make_shared<LayoutGroup>();
    picture->setVisible(false);
    picture->setIncludeInLayout(false);
    picture->setVariant(variant);
    return picture;
}

void FirewallIconStateRenderer::initialize() {
    setVariant(SharedTheme::THEME_VARIANT_KORVEL_FIREWALL_ICON_COL);
    setLayout(stateCellLayout());

    assetRefreshIcon = getNewAssetButtonForStateIcons(SharedTheme::IMAGE_VARIANT_REFRESH_ICON);
    assetRefreshIcon->addEventListener(ControlEvent::TRIGGER, this, &FirewallIconStateRenderer::onReConnectRequest);
    assetRefreshIcon->setHeight(16);
    assetRefreshIcon->setWidth(16);
    assetRefreshIcon->setToolTip("Reconnect");
    addChild(assetRefreshIcon);

    assetGreenLockIcon = getNewAssetLayoutForStateIcons(SharedTheme::IMAGE_VARIANT_GREEN_LOCK_ICON);
    assetGreenLockIcon->setWidth(14);
    assetGreenLockIcon->setHeight(17);
    assetGreenLockIcon->setToolTip("Connected");
    addChild(assetGreenLockIcon);

    assetRedLockIcon = getNewAssetLayoutForStateIcons(SharedTheme::IMAGE_VARIANT_RED_LOCK_ICON);
    assetRedLockIcon->setWidth(14);
    assetRedLockIcon->setHeight(17);
    assetRedLockIcon->setToolTip("Connecting");
    addChild(assetRedLockIcon);

    ConnectionRecordCell::initialize();
}

void FirewallIconStateRenderer::updateStates() {
    if (!assetGreenLockIcon || !stateData_) return;
    setShown(assetGreenLockIcon, stateData_->isConnected());
    setShown(assetRedLockIcon, stateData_->isConnecting());
    setShown(assetRefreshIcon, stateData_->isDisconnectedManually());
}

void FirewallIconStateRenderer::resetStates() {
    if (!assetGreenLockIcon) return;
    setShown(assetGreenLockIcon, false);
    setShown(assetRedLockIcon, false);
    setShown(assetRefreshIcon, false);
}

void FirewallIconStateRenderer::onReConnectRequest(Event&) {
    dispatchEvent(std::make_shared<FirewallsEvent>(FirewallsEvent::EVENT_AUTH_RECONNECT, Value(stateData_), true));
}

}  // namespace views::renderers

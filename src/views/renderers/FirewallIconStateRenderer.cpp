/*
 * Draws a connection record as one of two lock pictures or a Reconnect button. All three controls
 * are built once, hidden, and afterwards only shown or hidden as the base cell calls drawRecord or
 * clearRecord. The button's trigger sends the cell's current record out as a reconnect request.
 */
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

// Made hidden and without a place in the layout, so a new cell stays empty until updateStates
// shows something. The caller adds the button to the cell.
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

    auto refresh = getNewAssetButtonForStateIcons(SharedTheme::IMAGE_VARIANT_REFRESH_ICON);
    refresh->addEventListener(ControlEvent::TRIGGER, this, &FirewallIconStateRenderer::onReConnectRequest);
    refresh->setHeight(16);
    refresh->setWidth(16);
    refresh->setToolTip("Reconnect");
    addChild(refresh);
    assetRefreshIcon = refresh;

    // Both locks share size and set-up and differ in look and tip. The returned picture is kept in
    // a member so that the state methods can reach it.
    auto lock = [this](const std::string& variant, const char* toolTip) {
        auto picture = getNewAssetLayoutForStateIcons(variant);
        picture->setWidth(14);
        picture->setHeight(17);
        picture->setToolTip(toolTip);
        addChild(picture);
        return picture;
    };
    assetGreenLockIcon = lock(SharedTheme::IMAGE_VARIANT_GREEN_LOCK_ICON, "Connected");
    assetRedLockIcon = lock(SharedTheme::IMAGE_VARIANT_RED_LOCK_ICON, "Connecting");

    ConnectionRecordCell::initialize();
}

void FirewallIconStateRenderer::updateStates() {
    // The green lock answers for all three controls, since initialize makes them together. A
    // record assigned before that is not lost: stateData_ keeps it for a later draw.
    if (!assetGreenLockIcon || !stateData_) return;
    // Each control follows its own flag and is set on every call, so nothing remains from the
    // record shown before. That at most one shows rests on the record's flags excluding one
    // another.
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
    // The record is read when the button is triggered, so a cell that has since been given another
    // row sends that row's record.
    dispatchEvent(std::make_shared<FirewallsEvent>(FirewallsEvent::EVENT_AUTH_RECONNECT, Value(stateData_), true));
}

}  // namespace views::renderers

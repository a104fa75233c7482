/*
 * Draws a record's ping state with the four shared ping pictures, which are built once and then
 * switched as the base cell reports a record or none.
 */
#include "views/renderers/FirewallPingStateIconRenderer.hpp"

#include "shared/themes/SharedTheme.hpp"
#include "shared/views/Shown.hpp"
#include "views/renderers/PingStatePictures.hpp"
#include "views/renderers/StateCellLayout.hpp"

namespace views::renderers {

using namespace platform::ui;
using platform::runtime::Value;
using shared::themes::SharedTheme;
using shared::views::setShown;

FirewallPingStateIconRenderer::FirewallPingStateIconRenderer() = default;

void FirewallPingStateIconRenderer::initialize() {
    setVariant(SharedTheme::THEME_VARIANT_NATIVE_GRIDVIEW_ROW);
    setLayout(stateCellLayout());
    // The pictures come back in table order: normal, packet loss, failed, disabled. updateFields
    // must pass them in that same order, because the state is matched by position.
    const auto dots = addPingStatePictures(*this);
    imageNormal = dots[0];
    imagePingLoss = dots[1];
    imageFailed = dots[2];
    imageDisabled = dots[3];
    ConnectionRecordCell::initialize();
}

void FirewallPingStateIconRenderer::updateFields() {
    if (!imageNormal || !stateData_) return;
    showPingStatePicture({imageNormal, imagePingLoss, imageFailed, imageDisabled}, stateData_->pingState());
}

void FirewallPingStateIconRenderer::resetFields() {
    if (!imageNormal) return;
    // The shared helper would leave one picture showing for whatever state it gets, so an empty
    // cell hides them all itself.
    for (const auto& picture : {imageNormal, imagePingLoss, imageFailed, imageDisabled}) setShown(picture, false);
}

}  // namespace views::renderers

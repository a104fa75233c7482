/*
 * Builds one button, shows or hides it from the record's clean-up flag when the data is invalid,
 * and turns its trigger into a delete request that the base cell sends with the record.
 */
#include "views/renderers/CleanupZELQRenderer.hpp"

#include "platform/ui/core/ControlEvent.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/views/Shown.hpp"

namespace views::renderers {

using namespace platform::ui;

void CleanupZELQRenderer::initialize() {
    applyRowLayout(HorizontalAlign::Center, 0, 0, 2, 0);
    btnLoad = std::make_shared<Button>("Clean");
    btnLoad->setVariant(shared::themes::SharedTheme::THEME_VARIANT_SECTION_BUTTON);
    btnLoad->addEventListener(ControlEvent::TRIGGER, this, &CleanupZELQRenderer::onLoadRequest);
    addChild(btnLoad);
    ZELQCellRenderer::initialize();
}

// A cell without a record hides the button too. A validation that does not concern the data leaves
// it as it was.
void CleanupZELQRenderer::update() {
    if (isInvalid(InvalidationFlag::Data))
        shared::views::setShown(btnLoad, stateData() && stateData()->isCleanRequires());
    ZELQCellRenderer::update();
}

void CleanupZELQRenderer::onLoadRequest(platform::runtime::Event&) {
    raiseFileRequest(shared::qorxScripts::events::FirewallsEvent::EVENT_DELETE_ZELQ_FILE);
}

}  // namespace views::renderers

/*
 * Builds a button whose trigger asks, through the base cell, for the row's list file to be loaded.
 * Nothing in the cell depends on the record's content, so it needs no update of its own.
 */
#include "views/renderers/LoadZELQRenderer.hpp"

#include "platform/ui/controls/Button.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace views::renderers {

using namespace platform::ui;

void LoadZELQRenderer::initialize() {
    applyRowLayout(HorizontalAlign::Center, 0, 0, 2, 0);
    auto button = std::make_shared<Button>("Load");
    button->setVariant(shared::themes::SharedTheme::THEME_VARIANT_SECTION_BUTTON);
    button->addEventListener(ControlEvent::TRIGGER, this, &LoadZELQRenderer::onLoadRequest);
    addChild(button);
    ZELQCellRenderer::initialize();
}

// The base cell adds the record it holds at the moment of the trigger, not the one present when
// the button was built.
void LoadZELQRenderer::onLoadRequest(platform::runtime::Event&) {
    raiseFileRequest(shared::qorxScripts::events::FirewallsEvent::EVENT_LOAD_ZELQ_FILE);
}

}  // namespace views::renderers

/*
 * Shows a list's title as a bold, wrapping label in a left-aligned row, followed by a marker while
 * that list is loaded. Initialisation adds the label first, and an update with invalid data then
 * adds or removes the marker to match the row's state before the base class updates.
 */
#include "views/renderers/ZELQTitleRenderer.hpp"

#include "platform/ui/layout/PercentLayoutData.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace views::renderers {

using namespace platform::ui;

ZELQTitleRenderer::ZELQTitleRenderer() : _label(std::make_shared<Label>()) {
    _label->setVariant(shared::themes::SharedTheme::THEME_VARIANT_TEXT_BOLD);
    _label->setWordWrap(true);
    _label->setLayoutData(HorizontalLayoutData::fillHorizontal());
}

void ZELQTitleRenderer::initialize() {
    if (shared::qorxScripts::utils::Mobile::isIPad()) applyRowLayout(HorizontalAlign::Left, 16, 10, 19, 14, 12);
    else applyRowLayout(HorizontalAlign::Left, 2, 4, 4, 8, 6);
    addChild(_label);
    ZELQCellRenderer::initialize();
}

void ZELQTitleRenderer::update() {
    if (isInvalid(InvalidationFlag::Data)) {
        const bool open = stateData() && stateData()->isPresentlyLoaded();
        // The handle doubles as the record of what is shown, so rebinding an open row adds no
        // second marker. Missing state data counts as not open.
        if (open && !imgActive) {
            auto marker = std::make_shared<AssetLoader>(ACTIVE_MARKER);
            marker->setToolTip("Currently Open");
            marker->setHeight(19);
            marker->setWidth(19);
            addChild(marker);
            imgActive = marker;
        } else if (!open && imgActive) {
            // Taken off, the marker dies and the member reads null again.
            removeChild(imgActive);
        }
    }
    ZELQCellRenderer::update();
}

}  // namespace views::renderers

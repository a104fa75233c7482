/*
 * Builds the two labels of a breadcrumb link once and refreshes them from the data, the index and
 * the list's length. update() decides between a link and a plain title and sets the click listener
 * to match; a click is passed on as EVENT_ITEM_SELECT, raised by the renderer itself. Setting the
 * index only stores it, so its effect shows at the next update with invalid data.
 */
#include "shared/qorxScripts/ui/navigator/renderers/BreadcrumbItemRenderer.hpp"

#include "platform/display/MouseEvent.hpp"
#include "platform/ui/controls/ListView.hpp"
#include "shared/qorxScripts/ui/navigator/vo/NavigatorViewVO.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace shared::qorxScripts::ui::navigator::renderers {

namespace ui = platform::ui;
using platform::display::MouseEvent;
using shared::themes::SharedTheme;

void BreadcrumbItemRenderer::resetFields() {
    if (lblLink) lblLink->removeEventListener(MouseEvent::CLICK, this, &BreadcrumbItemRenderer::onSelectionChanged);
}

void BreadcrumbItemRenderer::onSelectionChanged(platform::runtime::Event&) {
    dispatchEvent(std::make_shared<platform::runtime::Event>(EVENT_ITEM_SELECT));
}

void BreadcrumbItemRenderer::initialize() {
    setVariant(SharedTheme::THEME_VARIANT_BREADCRUMB_ITEMRENDERER);
    lblSeparator = std::make_shared<ui::Label>("/");
    lblSeparator->setVisible(false);
    lblSeparator->setIncludeInLayout(false);
    addChild(lblSeparator);
    lblLink = std::make_shared<ui::Label>();
    addChild(lblLink);
    LayoutGroupItemRenderer::initialize();
}

void BreadcrumbItemRenderer::update() {
    if (isInvalid(ui::InvalidationFlag::Data)) {
        const auto descriptor = data().asObjectOf<vo::NavigatorViewVO>();
        lblLink->setText(descriptor ? descriptor->viewTitle.value_or("") : "");
        const bool separated = _index != 0;
        lblSeparator->setVisible(separated);
        lblSeparator->setIncludeInLayout(separated);
        const auto owner = listViewOwner();
        const auto count = owner && owner->dataProvider() ? static_cast<int>(owner->dataProvider()->length()) : 0;
        // With three items, indexes 0 and 1 become links and 2 the bold end. Without an owner or
        // data provider count is 0, so index 0 does not equal -1 and becomes a link.
        if (_index == count - 1) {
            lblLink->setVariant(SharedTheme::THEME_VARIANT_TEXT_BOLD);
            // A renderer that showed a link before may still carry its click listener.
            resetFields();
        } else {
            lblLink->setVariant(SharedTheme::THEME_VARIANT_TEXT_LINK);
            lblLink->addEventListener(MouseEvent::CLICK, this, &BreadcrumbItemRenderer::onSelectionChanged);
        }
        lblLink->setButtonMode(true);
        lblLink->setMouseChildren(false);
    }
    LayoutGroupItemRenderer::update();
}

}  // namespace shared::qorxScripts::ui::navigator::renderers

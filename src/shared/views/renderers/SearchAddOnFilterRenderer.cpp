/*
 * Builds a rounded chip with two labels and a close icon in one row, and fills the labels from the
 * item's "type" and "value" entries when the data is marked invalid. A click on the icon removes
 * nothing here: it dispatches an event on the chip, and taking the filter away is left to the
 * listener.
 */
#include "shared/views/renderers/SearchAddOnFilterRenderer.hpp"

#include "platform/display/MouseEvent.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace shared::views::renderers {

using namespace platform::ui;
using platform::text::TextFormat;
using themes::SharedTheme;

void SearchAddOnFilterRenderer::initialize() {
    auto skin = std::make_shared<RectangleSkin>(FillStyle::solidColor(0xF4F4F4));
    skin->setCornerRadius(6);
    setBackgroundSkin(skin);
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setVerticalAlign(VerticalAlign::Middle);
    layout->setGap(0);
    layout->setPaddingLeft(2);
    layout->setPaddingRight(4);
    setLayout(layout);
    const double size = qorxScripts::utils::Mobile::isIPad() ? 16 : 13;
    auto type = std::make_shared<Label>();
    type->setTextFormat(TextFormat(SharedTheme::DEFAULT_FONT, size));
    auto value = std::make_shared<Label>();
    value->setPaddingRight(3);
    value->setTextFormat(TextFormat(SharedTheme::DEFAULT_FONT, size, 0x0033CC));
    auto close = std::make_shared<AssetLoader>("theme/images/icoTabClose2.png");
    close->setButtonMode(true);
    close->setUseHandCursor(true);
    close->addEventListener(platform::display::MouseEvent::CLICK, this, &SearchAddOnFilterRenderer::onRemoveFilter);
    addChild(type);
    addChild(value);
    addChild(close);
    // update() tests lblType alone to learn whether the labels exist, so the handles are set
    // together once all the children are built.
    lblType = type;
    lblValue = value;
    btnRemove = close;
    LayoutGroupItemRenderer::initialize();
}

void SearchAddOnFilterRenderer::update() {
    const auto item = data();
    // A null item leaves the former texts in place. An item with type "Format" and value "PDF"
    // reads "Format:" and "PDF"; the colon is added here.
    if (isInvalid(InvalidationFlag::Data) && !item.isNull() && lblType) {
        lblType->setText(item.get("type").toString() + ":");
        lblValue->setText(item.get("value").toString());
    }
    LayoutGroupItemRenderer::update();
}

void SearchAddOnFilterRenderer::onRemoveFilter(platform::runtime::Event&) {
    // The event is made without the filter, so a listener has to find that through the chip.
    dispatchEvent(std::make_shared<platform::runtime::Event>(EVENT_REMOVE, false, false));
}

}  // namespace shared::views::renderers

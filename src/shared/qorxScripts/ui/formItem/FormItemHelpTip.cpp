/*
 * Adds an optional help icon to a form row, keeps it beside the field and opens a callout when the
 * pointer moves onto it. Whether there is an icon is decided once, in initialize, so a help text
 * set later doesn't add one.
 */
#include "shared/qorxScripts/ui/formItem/FormItemHelpTip.hpp"

#include "platform/display/MouseEvent.hpp"
#include "platform/ui/popups/Callout.hpp"

namespace shared::qorxScripts::ui::formItem {

using platform::display::MouseEvent;

FormItemHelpTip::FormItemHelpTip(std::optional<std::string> text, std::optional<std::string> helpTipText_,
                                 platform::display::DisplayObjectPtr content, bool required)
    : FormItem(text.value_or(""), std::move(content), required), helpTipText(std::move(helpTipText_)) {}

void FormItemHelpTip::initialize() {
    if (helpTipText) {
        auto icon = std::make_shared<platform::ui::AssetLoader>(HELP_ICON_PATH);
        icon->setSize(23, 23);
        icon->addEventListener(MouseEvent::MOUSE_OVER, this, &FormItemHelpTip::onHelpIconOver);
        addChild(icon);
        imgHelpIcon = icon;
    }
    FormItem::initialize();
}

void FormItemHelpTip::update() {
    // The base runs first because the icon is placed from the field's resulting position and size.
    FormItem::update();
    const auto& field = content();
    if (!imgHelpIcon || !field) return;
    imgHelpIcon->validateNow();
    // A field at 100, 10 sized 200 by 33 puts an icon 23 high at 308, 15.
    imgHelpIcon->setX(field->x() + field->width() + 8);
    imgHelpIcon->setY(field->y() + (field->height() - imgHelpIcon->height()) / 2);
}

void FormItemHelpTip::onHelpIconOver(platform::runtime::Event&) {
    // The text is public and may have been cleared since the icon was made.
    if (!helpTipText) return;
    auto tip = platform::ui::TextCallout::show(*helpTipText, imgHelpIcon);
    tip->setWordWrap(true);
    tip->setWidth(200);
    tip->setPadding(10);
}

}  // namespace shared::qorxScripts::ui::formItem

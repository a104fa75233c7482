// The shared theme's looks of form items, toggle switches, scroll containers, progress bars,
// text inputs, combo boxes and numeric steppers.

#include "platform/display/GlowFilter.hpp"
#include "platform/display/Shape.hpp"
#include "platform/ui/controls/ComboBox.hpp"
#include "platform/ui/controls/FormItem.hpp"
#include "platform/ui/controls/HProgressBar.hpp"
#include "platform/ui/controls/NumericStepper.hpp"
#include "platform/ui/controls/ScrollContainer.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/controls/ToggleSwitch.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/themes/StyleParts.hpp"

namespace shared::themes {

using namespace platform::ui;
using namespace parts;
using platform::text::TextFormatAlign;

namespace {

// Hands back the pointer it was given with its own type kept, so a skin can be made, sized and
// passed to a setter in one expression.
template <class Skin>
std::shared_ptr<Skin> sized(std::shared_ptr<Skin> skin, double width, double height) {
    skin->setWidth(width);
    skin->setHeight(height);
    return skin;
}

}  // namespace

void SharedTheme::setFormItemStyles(FormItem& item) const {
    item.setWordWrap(true);
    item.setPadding(2);
    // The text is aligned right with a right margin of 20, which keeps it clear of the edge. It is
    // set before the marker test, so items with their own marker get it too.
    item.setTextFormat(Format{.font = DEFAULT_FONT,
                              .size = double(DEFAULT_FONT_SIZE()),
                              .color = 0x999999,
                              .bold = true,
                              .italic = false,
                              .underline = false,
                              .align = TextFormatAlign::Right,
                              .leftMargin = 0,
                              .rightMargin = 20});
    // A marker set before (by the owner) stays.
    if (item.requiredSkin()) return;
    // A six-pointed asterisk in the kit's danger colour, in an invisible 8 x 7 box.
    auto marker = std::make_shared<platform::display::Shape>();
    auto& g = marker->graphics();
    // Three strokes cross at (8, 3.5): one upright from y 0.5 to 6.5 and two slanted ones from x 5
    // to 11.
    g.lineStyle(1, kitTheme()->dangerTextColor());
    g.moveTo(8, 0.5);
    g.lineTo(8, 6.5);
    g.moveTo(5, 1.5);
    g.lineTo(11, 5.5);
    g.moveTo(5, 5.5);
    g.lineTo(11, 1.5);
    // Clears the line style; otherwise the box drawn next would get a visible outline in the
    // danger colour.
    g.lineStyle();
    g.beginFill(0xFF00FF, 0);
    g.drawRect(0, 0, 8, 7);
    g.endFill();
    item.setRequiredSkin(marker);
}

void SharedTheme::setToggleSwitchStyles(ToggleSwitch& toggle) const {
    // The thumb is 26 high and the track 16, so a centred thumb stands out by (26 - 16) / 2 = 5
    // above and below.
    toggle.setThumbSkin(sized(std::make_shared<CircleSkin>(solid(0xF4F4F4), line(2, 0x4B4B4B)), 26, 26));
    toggle.setTrackSkin(sized(rectangle(solid(0xAA273D), line(1, 0x999999), 14), 22, 16));
    // Same size, border and radius as the other track, so only the colour changes between the two.
    toggle.setSecondaryTrackSkin(sized(rectangle(solid(0xCCCCCC), line(1, 0x999999), 14), 22, 16));
}

void SharedTheme::setScrollContainerStyles(ScrollContainer& container) const {
    container.setBackgroundSkin(rectangle(solid(0xFFFFFF)));
}

void SharedTheme::setHProgressBarFillStyles(HProgressBar& bar) const {
    applyKitStyle(bar, typeid(HProgressBar), std::nullopt);
    // Only the fill's colour is replaced; its shape and size stay as the kit's style made them.
    if (auto fill = std::dynamic_pointer_cast<BaseGraphicsPathSkin>(bar.fillSkin());
        fill && themeMayAdjust(bar, "fillSkin"))
        fill->setFill(solid(0xAA273D));
}

void SharedTheme::setNativeTextInputStyles(TextInput& input) const {
    const auto border = line(tablet(4, 2), 0x4B4B4B);
    // Builds a separate skin per state with the same border and height, so the field keeps its
    // size when it gains focus or shows an error. The filters set below therefore touch one state
    // each.
    auto face = [&](double radius) {
        auto skin = rectangle(solid(0xFFFFFF), border, radius);
        skin->setHeight(tablet(50, 30));
        return skin;
    };
    auto normal = face(tablet(8, 2));
    // The disabled look is a second fill on the normal skin, not a skin for a state of its own.
    normal->setDisabledFill(solid(0xCCCCCC));
    auto focused = face(tablet(8, 2));
    // Focus is shown by a blue glow around an otherwise unchanged face; the error skin uses the
    // filter's default glow instead.
    focused->setFilters({std::make_shared<platform::display::GlowFilter>(0x27A5EC)});
    auto error = face(tablet(8, 4));
    error->setFilters({std::make_shared<platform::display::GlowFilter>()});
    input.setTextFormat(Format{.font = DEFAULT_FONT, .size = tablet(22, 14), .color = 0x333333});
    input.setPromptTextFormat(Format{.font = DEFAULT_FONT, .size = tablet(22, 14), .color = 0x666666});
    input.setPaddingLeft(tablet(12, 6));
    input.setPaddingRight(tablet(12, 6));
    input.setPaddingTop(6);
    input.setPaddingBottom(6);
    input.setBackgroundSkin(normal);
    input.setSkinForState(TextInputState::Focused, focused);
    input.setSkinForState(TextInputState::Error, error);
}

// The inner input carries a label's variant that no input style is registered for, so it takes
// the default text input look.
void SharedTheme::setComboBoxDefaultStyles(ComboBox& comboBox) const {
    comboBox.setCustomTextInputVariant(THEME_VARIANT_TEXT_ITALIC);
    // A minimum, so a taller inner input can still stretch the box. It equals the smaller of the
    // two heights in setNativeTextInputStyles.
    comboBox.setMinHeight(30);
}

void SharedTheme::setNumericStepperDefaultStyles(NumericStepper& stepper) const {
    // The same variant as in setComboBoxDefaultStyles, and for the same reason. Registering an
    // input style for that variant would change both controls.
    stepper.setCustomTextInputVariant(THEME_VARIANT_TEXT_ITALIC);
    stepper.setMinHeight(28);
}

}  // namespace shared::themes

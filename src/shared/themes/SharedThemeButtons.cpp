// The shared theme's looks of check boxes, tabs, plain buttons, the header's buttons, and the
// section and large buttons.

#include <cmath>
#include <numbers>

#include "platform/display/Shape.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/themes/StyleParts.hpp"

namespace shared::themes {

using namespace platform::ui;
using namespace parts;

namespace {

// The tab of a kit tab bar and the plain button: the kit's own look, wider paddings and a
// larger text. The size is changed on the format the kit's style made; a format the owner set
// is the owner's and stays as it is (the gate keeps it, and it is never edited in place).
void widenKitLook(Button& button, StyleContext context, const std::optional<std::string>& variant) {
    // The kit's style must run first: it sets the paddings replaced below and makes the format
    // that is then enlarged. Called last, it could put its own values back.
    applyKitStyle(button, context, variant);
    const auto kit = kitTheme();
    button.setPaddingRight(kit->xlargePadding());
    button.setPaddingLeft(kit->xlargePadding());
    // The null test comes first because the next step dereferences the format. With no format, or
    // one the gate holds back, the text is left alone but the paddings and the height still
    // change.
    if (button.textFormat() && themeMayAdjust(button, "textFormat")) {
        // The dereference makes a copy, so font, colour and weight carry over from the kit and
        // only the size becomes 14.
        auto format = *button.textFormat();
        format.size = 14;
        button.setTextFormat(format);
    }
    button.setHeight(28);
}

std::shared_ptr<AssetLoader> picture(const std::string& path, double width, double height) {
    auto loader = std::make_shared<AssetLoader>(path);
    loader->setWidth(width);
    loader->setHeight(height);
    return loader;
}

// The header's logout and settings buttons: a picture that changes while hovered, over a dark
// face that shows a red underline while hovered or pressed.
void headerButton(Button& button, const std::string& normal, const std::string& over, double iconWidth,
                  double iconHeight, double width) {
    // Both pictures get the same size, so the button's content does not shift when the hover
    // picture replaces the normal one.
    button.setIcon(picture(normal, iconWidth, iconHeight));
    button.setIconForState(ButtonState::Hover, picture(over, iconWidth, iconHeight));
    // The skin is made with a fill and no border, so the underline shows only in the two states
    // given one below: 4 thick, bright red on hover and a darker red when pressed.
    auto skin = std::make_shared<UnderlineSkin>(solid(0x252525));
    skin->setBorderForState(ButtonState::Hover, line(4, 0xDD0000));
    skin->setBorderForState(ButtonState::Down, line(4, 0xB00043));
    button.setBackgroundSkin(skin);
    button.setWidth(width);
}

// A boxed button of the header bar: rounded solid skins per state and a white label.
struct Boxed {
    std::uint32_t up;
    // None means that boxedButton sets no hover skin at all, as for the boxed header button.
    std::optional<std::uint32_t> hover;
    std::uint32_t down;
    // Opacity of the pressed skin alone, from 0 to 1; the label is not faded by it.
    double downAlpha;
    double textSize;
    // False leaves the weight unset in the format instead of asking for a regular one.
    bool bold;
};

void boxedButton(Button& button, const Boxed& b) {
    button.setBackgroundSkin(rectangle(solid(b.up), std::nullopt, 4));
    if (b.hover) button.setSkinForState(ButtonState::Hover, rectangle(solid(*b.hover), std::nullopt, 4));
    auto down = rectangle(solid(b.down), std::nullopt, 4);
    // The alpha goes on a rectangle made just for this state, so the up and hover skins stay
    // opaque. It matters where the colours match: the update button uses 0x158532 both up and
    // down, and 0.6 is what sets the pressed face apart from the up face.
    down->setAlpha(b.downAlpha);
    button.setSkinForState(ButtonState::Down, down);
    button.setTextFormat(Format{.font = SharedTheme::DEFAULT_FONT,
                                .size = b.textSize,
                                .color = 0xFFFFFF,
                                .bold = b.bold ? std::optional(true) : std::nullopt});
    // A state's format is given whole, so font, size and weight are repeated here and only the
    // colour differs. Change them in both places, or the label will alter its shape when the
    // button is disabled.
    button.setTextFormatForState(ButtonState::Disabled, Format{.font = SharedTheme::DEFAULT_FONT,
                                                               .size = b.textSize,
                                                               .color = 0x666666,
                                                               .bold = b.bold ? std::optional(true) : std::nullopt});
    button.setMinHeight(28);
    button.setPaddingLeft(11);
    button.setPaddingRight(11);
}

// A large button: one rectangle skin per state, a focus ring, and a text of 14 points.
struct Large {
    std::optional<LineStyle> upBorder;  // the border of the up, hover and down skins
    std::optional<LineStyle> disabledBorder;
    std::optional<double> radius;  // none: square corners
    FillStyle up, hover, down, disabled;
    // Used for the enabled and the disabled text alike. The callers pass 14, or tablet(20, 14) for
    // the standard large button.
    double textSize;
    // Handed to the enabled format as it is, so false here is an explicit regular weight, unlike
    // the flag in Boxed.
    std::optional<bool> bold;
    double minHeight, sidePadding;
};

void largeButton(Button& button, const Large& l) {
    // Each call builds a new rectangle, so no two states share a skin object and a change to one
    // cannot leak into another. The radius is touched only when one is given.
    auto skin = [&](const FillStyle& fill, const std::optional<LineStyle>& border) {
        auto s = rectangle(fill, border);
        if (l.radius) s->setCornerRadius(*l.radius);
        return s;
    };
    button.setBackgroundSkin(skin(l.up, l.upBorder));
    button.setSkinForState(ButtonState::Hover, skin(l.hover, l.upBorder));
    button.setSkinForState(ButtonState::Down, skin(l.down, l.upBorder));
    button.setSkinForState(ButtonState::Disabled, skin(l.disabled, l.disabledBorder));
    // The ring has a border and no fill, so it does not cover the button's face, and it takes the
    // same radius as the skins to follow their corners.
    auto focus = rectangle(std::nullopt, line(1, SharedTheme::FOCUS_RING_COLOR));
    if (l.radius) focus->setCornerRadius(*l.radius);
    button.setFocusRectSkin(focus);
    button.setTextFormat(
        Format{.font = SharedTheme::DEFAULT_FONT, .size = l.textSize, .color = 0x333333, .bold = l.bold});
    // The weight is left unset here, so l.bold applies to the enabled text only.
    button.setTextFormatForState(ButtonState::Disabled,
                                 Format{.font = SharedTheme::DEFAULT_FONT, .size = l.textSize, .color = 0x999999});
    button.setMinHeight(l.minHeight);
    button.setPaddingLeft(l.sidePadding);
    button.setPaddingRight(l.sidePadding);
    button.setGap(4);
}

}  // namespace

void SharedTheme::setCheckboxStyles(Check& check) const {
    // The kit's style comes first because the rest of the method reworks the icon it creates. The
    // text format is replaced whichever icon is found.
    applyKitStyle(check, typeid(Check), std::nullopt);
    const auto kit = kitTheme();
    check.setTextFormat(Format{.font = DEFAULT_FONT, .size = double(DEFAULT_FONT_SIZE())});
    // The cast gives null both for a missing icon and for one of another type; either way the
    // method stops with only the text restyled.
    auto icon = std::dynamic_pointer_cast<MultiSkin>(check.icon());
    // The box is changed only where the kit's style made it: an icon the owner set stays as it is.
    if (!icon || !themeMayAdjust(check, "icon")) return;
    // The icon and its selected view both get the 20 x 20 minimum, which the tick's fixed position
    // at (10, 10) relies on. Another box size needs a new position for the tick as well.
    icon->setMinHeight(20);
    icon->setMinWidth(20);
    auto selected = std::dynamic_pointer_cast<UIControl>(icon->selectedView());
    // Without a selected view that is a control there is nothing to hold the tick, so the method
    // ends with the icon's minimum size already raised.
    if (!selected) return;
    selected->setMinHeight(20);
    selected->setMinWidth(20);
    // The kit's own check mark goes; a tick in the kit's text colour takes its place: an upright
    // bar with a short foot, turned by 45 degrees about the middle of the 20 x 20 box.
    selected->removeChildren();
    auto tick = std::make_shared<platform::display::Shape>();
    auto& g = tick->graphics();
    g.beginFill(kit->textColor());
    // The bar covers x -1 to 2 and y -8 to 6, the foot x -5 to 0 and y 3 to 6. They share the
    // bottom edge at 6 and overlap by one unit in x, which leaves no gap at the joint. Each is a
    // fill of its own, so the overlap is simply painted twice.
    g.drawRect(-1, -8, 3, 14);
    g.endFill();
    g.beginFill(kit->textColor());
    g.drawRect(-5, 3, 5, 3);
    g.endFill();
    // The shape turns about its own origin, so the drawing is laid out around (0, 0) and the
    // origin is then moved to the middle of the box. The corner at (2, 6) ends up near (7, 16),
    // the low point of the tick.
    tick->setX(10);
    tick->setY(10);
    tick->setRotation(45);
    selected->addChild(tick);
}

void SharedTheme::setHalvoricColorTabbarButtonStyles(ToggleButton& tab) const {
    applyKitStyle(tab, typeid(ToggleButton), FallbackTheme::TAB_BAR_TAB_VARIANT);
    // Null when the background is missing or of another kind; both recolouring steps are then
    // skipped, while the text formats and the height still apply.
    auto skin = std::dynamic_pointer_cast<BaseGraphicsPathSkin>(tab.backgroundSkin());
    if (skin && themeMayAdjust(tab, "backgroundSkin")) {
        skin->setFill(solid(0x4F4F4F));
        // The border has the colour of the fill, so no outline shows around an unselected tab.
        skin->setBorder(line(1, 0x4F4F4F));
    }
    tab.setTextFormat(Format{.font = DEFAULT_FONT, .size = 11, .color = 0x949393, .bold = true});
    if (skin && themeMayAdjust(tab, "backgroundSkin")) skin->setSelectedFill(solid(0xD2D2D2));
    // Selection swaps the contrast to dark text on a light face and raises the size from 11 to 12.
    // The fixed height set below keeps selected and unselected tabs level.
    tab.setSelectedTextFormat(Format{.font = DEFAULT_FONT, .size = 12, .color = 0x252525, .bold = true});
    tab.setHeight(26);
}

void SharedTheme::setDefaultTabbarButtonStyles(ToggleButton& tab) const {
    widenKitLook(tab, typeid(ToggleButton), FallbackTheme::TAB_BAR_TAB_VARIANT);
}

void SharedTheme::setDefaultButtonStyles(Button& button) const { widenKitLook(button, typeid(Button), std::nullopt); }

void SharedTheme::setTitleWindowCloseButtonStyles(Button& button) const {
    // Angles in radians: 90 degrees is about 1.57 and 270 about 4.71. They are half a turn apart,
    // so the same two colours run in the opposite direction when the button is pressed.
    constexpr double down = std::numbers::pi * 270 / 180, up = std::numbers::pi * 90 / 180;
    // Neither fill nor border is given for the normal state, so only the X shows until the button
    // is hovered or pressed.
    auto skin = rectangle(std::nullopt);
    const auto border = line(1, 0x000000);
    skin->setBorderForState(ButtonState::Hover, border);
    skin->setFillForState(ButtonState::Hover,
                          FillStyle::gradientFill({0xFFFFFF, 0xCCCCCC}, {0.5, 0.5}, FULL_RANGE, up));
    skin->setBorderForState(ButtonState::Down, border);
    skin->setFillForState(ButtonState::Down,
                          FillStyle::gradientFill({0xFFFFFF, 0xCCCCCC}, {0.5, 0.5}, FULL_RANGE, down));
    skin->setCornerRadius(2);
    button.setBackgroundSkin(skin);
    // A black X of 2-pixel strokes in an invisible 12 x 12 box that gives the icon its size.
    auto cross = std::make_shared<platform::display::Shape>();
    auto& g = cross->graphics();
    g.beginFill(0xFF00FF, 0);
    g.drawRect(0, 0, 12, 12);
    // The strokes end 2 units inside the box because square caps reach past the end points. On a
    // diagonal 2 wide, a cap's corner comes to about 2 - 1.41 = 0.59, still within the 12 x 12
    // box.
    g.lineStyle(2, 0x000000, 1, true, platform::display::LineScaleMode::NORMAL, platform::display::CapsStyle::SQUARE);
    g.moveTo(2, 2);
    g.lineTo(10, 10);
    g.moveTo(2, 10);
    g.lineTo(10, 2);
    // Scaling enlarges box and strokes together: at 2 the icon is 24 x 24 with strokes 4 thick.
    // With the padding below, the button comes to 24 + 2 * 6 = 36 a side, or 12 + 2 * 3 = 18 at
    // scale 1.
    cross->setScaleX(tablet(2, 1));
    cross->setScaleY(tablet(2, 1));
    button.setIcon(cross);
    button.setPadding(tablet(6, 3));
    button.setHorizontalAlign(HorizontalAlign::Center);
    button.setVerticalAlign(VerticalAlign::Middle);
}

void SharedTheme::setLogoutButtonStyles(Button& button) const {
    // The icon's width and the button's width use the same tablet pair, so the picture fills the
    // button from side to side. Change the two together.
    headerButton(button, "theme/images/icoLogout_normal.png", "theme/images/icoLogout_over.png", tablet(32, 22),
                 tablet(25, 17), tablet(32, 22));
}

void SharedTheme::setHeaderSettingsButtonStyles(Button& button) const {
    headerButton(button, "theme/images/icoSettings_normal.png", "theme/images/icoSettings_over.png", tablet(35, 25),
                 tablet(35, 25), tablet(35, 25));
}

void SharedTheme::setHeaderBoxedButtonStyles(Button& button) const {
    boxedButton(
        button,
        {.up = 0x4F4F4F, .hover = std::nullopt, .down = 0x252525, .downAlpha = 1, .textSize = 11, .bold = true});
}

void SharedTheme::setUpdateAvailableButtonStyles(Button& button) const {
    boxedButton(button,
                {.up = 0x158532, .hover = 0x12B33C, .down = 0x158532, .downAlpha = 0.6, .textSize = 14, .bold = false});
}

void SharedTheme::setSectionButtonStyles(Button& button) const {
    auto skin = rectangle(solid(0xF2F2F2), verticalGradientLine(0x999999, 0xB9B9B9), 2);
    // Only hovering brightens the face. The pressed fill equals the normal one, so a press shows
    // as the white going away again.
    skin->setFillForState(ButtonState::Hover, solid(0xFFFFFF));
    skin->setFillForState(ButtonState::Down, solid(0xF2F2F2));
    button.setBackgroundSkin(skin);
    // Disabled needs a skin of its own because its border changes too, not just the fill.
    button.setSkinForState(ButtonState::Disabled,
                           rectangle(solid(0xF4F4F4), verticalGradientLine(0xCCCCCC, 0xCCCCCC), 2));
    button.setPaddingTop(tablet(8, 4));
    button.setPaddingRight(tablet(12, 6));
    button.setPaddingBottom(tablet(6, 3));
    button.setPaddingLeft(tablet(12, 6));
    button.setHorizontalAlign(HorizontalAlign::Center);
    button.setVerticalAlign(VerticalAlign::Middle);
    // Read once for both formats, so enabled and disabled text have the same size.
    const double size = DEFAULT_FONT_SIZE();
    button.setTextFormat(Format{.font = DEFAULT_FONT, .size = size, .color = 0x333333, .bold = true});
    button.setTextFormatForState(ButtonState::Disabled,
                                 Format{.font = DEFAULT_FONT, .size = size, .color = 0x999999, .bold = false});
}

void SharedTheme::setLargeButtonStyles(Button& button) const {
    // The pressed gradient ends in white where the normal one starts with it, which turns the
    // shading round. The disabled border is a gradient between two equal colours and so looks like
    // a flat line.
    largeButton(button, {.upBorder = verticalGradientLine(0xB9B9B9, 0x676767),
                         .disabledBorder = verticalGradientLine(0xCCCCCC, 0xCCCCCC),
                         .radius = tablet(8, 4),
                         .up = verticalGradient(0xFFFFFF, 0xECECEC),
                         .hover = verticalGradient(0xFCFBFB, 0xD2D2D2),
                         .down = verticalGradient(0xC0CFE1, 0xFFFFFF),
                         .disabled = verticalGradient(0xFFFFFF, 0xF4F4F4),
                         .textSize = tablet(20, 14),
                         .bold = true,
                         .minHeight = tablet(48, 38),
                         .sidePadding = 10});
}

void SharedTheme::setButtonbarLargeButtonStyles(Button& button) const {
    // The colours are those of setLargeButtonStyles, so a change to one look probably belongs in
    // both. The corners are square here, and the sizes are fixed instead of chosen by tablet().
    largeButton(button, {.upBorder = verticalGradientLine(0xB9B9B9, 0x676767),
                         .disabledBorder = verticalGradientLine(0xCCCCCC, 0xCCCCCC),
                         .radius = std::nullopt,
                         .up = verticalGradient(0xFFFFFF, 0xECECEC),
                         .hover = verticalGradient(0xFCFBFB, 0xD2D2D2),
                         .down = verticalGradient(0xC0CFE1, 0xFFFFFF),
                         .disabled = verticalGradient(0xFFFFFF, 0xF4F4F4),
                         .textSize = 14,
                         .bold = false,
                         .minHeight = 32,
                         .sidePadding = 12});
}

void SharedTheme::setLargeButtonGreenStyles(Button& button) const {
    // The border is the same in the disabled state, so the grey fill and the lighter text are what
    // mark it.
    largeButton(button, {.upBorder = line(1, 0x999999),
                         .disabledBorder = line(1, 0x999999),
                         .radius = 4,
                         .up = solid(0xA6FFA6),
                         .hover = solid(0x66FF66),
                         .down = solid(0xCCFFCC),
                         .disabled = solid(0xECECEC),
                         .textSize = 14,
                         .bold = true,
                         .minHeight = 38,
                         .sidePadding = 10});
}

void SharedTheme::setPopupListViewStyles(Button& button) const {
    applyKitStyle(button, typeid(Button), FallbackTheme::POP_UP_LIST_BUTTON_VARIANT);
    button.setTextFormat(Format{.font = DEFAULT_FONT, .size = tablet(18, 13)});
    // The corners are rounded only on a rectangle the kit's style made; any other background
    // stays, and the minimum height below applies in either case.
    if (auto skin = std::dynamic_pointer_cast<RectangleSkin>(button.backgroundSkin());
        skin && themeMayAdjust(button, "backgroundSkin"))
        skin->setCornerRadius(tablet(8, 3));
    button.setMinHeight(tablet(46, 27));
}

void SharedTheme::setPopupListGridViewColumnHeaderStyles(Button& button) const {
    applyKitStyle(button, typeid(Button), FallbackTheme::POP_UP_LIST_BUTTON_VARIANT);
    button.setTextFormat(Format{.font = DEFAULT_FONT, .size = tablet(18, 13)});
    if (auto skin = std::dynamic_pointer_cast<RectangleSkin>(button.backgroundSkin());
        skin && themeMayAdjust(button, "backgroundSkin")) {
        skin->setCornerRadius(tablet(8, 3));
        // This gradient has the colours of the grid's other column headers, so a header with a
        // pop-up list blends in with them.
        skin->setFill(verticalGradient(0xFFFFFF, 0xD3D3D3, FULL_RANGE));
    }
    button.setMinHeight(tablet(46, 27));
}

}  // namespace shared::themes

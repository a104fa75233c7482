// The shared theme's looks of labels, alerts and the parts of title windows.

#include <numbers>

#include "platform/ui/controls/Header.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "shared/feathers/controls/TitleWindow.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/themes/StyleParts.hpp"

namespace shared::themes {

using namespace platform::ui;
using namespace parts;
using platform::text::TextFormatAlign;

namespace {

// The two bars of a title window: a grey gradient rounded at one side only, so that the bar
// joins the window's body.
std::shared_ptr<TabSkin> windowBar(std::uint32_t top, std::uint32_t bottom, RelativePosition roundedSide) {
    auto skin = std::make_shared<TabSkin>();
    // FULL_RANGE puts the two stops at 0 and 255, so the shade changes over the whole height of
    // the bar.
    skin->setFill(verticalGradient(top, bottom, FULL_RANGE));
    skin->setBorder(std::nullopt);
    // The same radius as the window's background in setTitleWindowStyles; change both together, or
    // the bar's corners no longer follow the window's.
    skin->setCornerRadius(6);
    skin->setCornerRadiusPosition(roundedSide);
    return skin;
}

}  // namespace

void SharedTheme::setTitleWindowStyles(shared::feathers::controls::TitleWindow& window) const {
    window.setBackgroundSkin(rectangle(solid(0xFFFFFF), line(1, 0x666666), 6));
    // One pixel on each side, the thickness of the border above, so that the bars and the content
    // do not cover that line.
    window.setPaddingTop(1);
    window.setPaddingRight(1);
    window.setPaddingBottom(1);
    window.setPaddingLeft(1);
    window.setFixedScrollBars(true);
}

void SharedTheme::setTitleWindowHeaderStyles(LayoutGroup& header) const {
    header.setBackgroundSkin(windowBar(0xEAEAEA, 0xD9D9D9, RelativePosition::Top));
}

void SharedTheme::setTitleWindowFooterStyle(LayoutGroup& footer) const {
    // The header's two shades in reverse: both bars are darker (0xD9D9D9) at the edge facing the
    // body and lighter at the outer edge.
    footer.setBackgroundSkin(windowBar(0xD9D9D9, 0xEAEAEA, RelativePosition::Bottom));
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setHorizontalAlign(HorizontalAlign::Center);
    layout->setVerticalAlign(VerticalAlign::Middle);
    layout->setPaddingRight(10);
    layout->setPaddingLeft(10);
    layout->setPaddingBottom(10);
    layout->setPaddingTop(10);
    layout->setGap(6);
    footer.setLayout(layout);
}

void SharedTheme::setTitleWindowTitleStyles(Label& title) const {
    title.setTextFormat(Format{.font = DEFAULT_FONT, .size = tablet(14, 11), .color = 0x292929, .bold = true});
}

void SharedTheme::setDefaultLabelStyles(Label& label) const {
    label.setTextFormat(Format{.font = DEFAULT_FONT, .size = double(DEFAULT_FONT_SIZE()), .color = 0x000000});
}

void SharedTheme::setTextParagraphStyles(Label& label) const {
    // No colour is given, so Format passes it on unset; the other label styles here each name one.
    label.setTextFormat(Format{.font = DEFAULT_FONT, .size = 14});
}

void SharedTheme::setTextLinkyLabelStyles(Label& label) const {
    // False is not the same as unset: bold and italic are stated as off, while align stays unset
    // in the format.
    label.setTextFormat(Format{.font = DEFAULT_FONT,
                               .size = double(DEFAULT_FONT_SIZE()),
                               .color = 0x000000,
                               .bold = false,
                               .italic = false,
                               .underline = true});
}

void SharedTheme::setTextFixedWidthLabelStyles(Label& label) const {
    label.setTextFormat(
        Format{.font = DEFAULT_FIXEDWIDTH_FONT, .size = double(DEFAULT_FONT_SIZE()), .color = 0x333333});
}

void SharedTheme::setAlertMessageLabelStyle(Label& label) const {
    label.setTextFormat(Format{.font = DEFAULT_FONT, .size = 14, .color = 0x333333});
    // The label fills the width of its row, and word wrap then breaks a long message at that width
    // instead of letting it run on in one line. This is the horizontal layout's kind of layout
    // data, so it is meant for a parent laid out that way.
    label.setLayoutData(HorizontalLayoutData::fillHorizontal());
    label.setWordWrap(true);
}

void SharedTheme::setAlertHeaderStyle(Header& header) const {
    // The kit's plain header, not its alert header, is the start.
    applyKitStyle(header, typeid(Header), std::nullopt);
    // Set after applyKitStyle, since the kit's function may set the same properties and would win
    // if it ran last. When the kit has no style for the pair, applyKitStyle changes nothing and
    // these two values are all the header gets.
    header.setTextFormat(Format{.font = DEFAULT_FONT, .size = 18, .color = 0x333333});
    header.setMinHeight(45);
}

void SharedTheme::setLabelBoldStyles(Label& label) const {
    // Underline is turned off explicitly, while italic and align stay unset.
    label.setTextFormat(Format{.font = DEFAULT_FONT,
                               .size = double(DEFAULT_FONT_SIZE()),
                               .color = 0x333333,
                               .bold = true,
                               .underline = false});
}

void SharedTheme::setLabelItalicStyles(Label& label) const {
    label.setTextFormat(Format{
        .font = DEFAULT_FONT, .size = double(DEFAULT_FONT_SIZE()), .color = 0x333333, .bold = false, .italic = true});
}

void SharedTheme::setLabelCenterAlignedStyles(Label& label) const {
    // Align centres the lines within the label's own width; it does not move the label in its
    // parent.
    label.setTextFormat(Format{.font = DEFAULT_FONT,
                               .size = double(DEFAULT_FONT_SIZE()),
                               .color = 0x333333,
                               .bold = false,
                               .italic = false,
                               .align = TextFormatAlign::Center});
}

}  // namespace shared::themes

// The shared theme's looks of the favourite toggle and of the boxed containers that frame forms
// and lists.

#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/themes/StyleParts.hpp"
#include "shared/themes/assets/SharedThemeIcons.hpp"

namespace shared::themes {

using namespace platform::ui;
using namespace parts;

namespace {

struct Box {
    std::uint32_t fill;
    // None draws the box without an outline.
    std::optional<LineStyle> border;
    double radius;
    bool vertical;
    // None leaves the layout's own default in force.
    std::optional<HorizontalAlign> horizontalAlign;
    double sidePadding;
    // None leaves the layout's top and bottom paddings untouched, which is not the same as setting
    // them to 0.
    std::optional<double> endPadding;  // top and bottom
    double gap;
    // None sets no height on the group; the dark grey bar is the look that fixes one.
    std::optional<double> height;
};

void boxed(LayoutGroup& group, const Box& b) {
    group.setBackgroundSkin(rectangle(solid(b.fill), b.border, b.radius));
    // Held by the common base, so the settings below serve both directions; only the horizontal
    // flag of Box decides which layout is made.
    std::shared_ptr<LinearLayout> layout;
    if (b.vertical) layout = std::make_shared<VerticalLayout>();
    else layout = std::make_shared<HorizontalLayout>();
    if (b.horizontalAlign) layout->setHorizontalAlign(*b.horizontalAlign);
    // Set for both directions; a look that wants its content elsewhere must change it after this
    // call, as the form look does.
    layout->setVerticalAlign(VerticalAlign::Middle);
    layout->setPaddingRight(b.sidePadding);
    layout->setPaddingLeft(b.sidePadding);
    if (b.endPadding) {
        layout->setPaddingBottom(*b.endPadding);
        layout->setPaddingTop(*b.endPadding);
    }
    layout->setGap(b.gap);
    // A new layout is made on each call, so groups styled alike do not share one and can be
    // adjusted separately.
    group.setLayout(layout);
    if (b.height) group.setHeight(*b.height);
}

}  // namespace

void SharedTheme::setBookmarkToggleButtonStyle(ToggleButton& toggle) const {
    // The pictures are made at 29 x 30, the size the toggle gets below, so one copy covers the
    // face exactly. Change all the sizes together.
    toggle.setBackgroundSkin(rectangle(FillStyle::bitmapFill(std::make_shared<assets::BookmarkToggleNormal>(29, 30))));
    toggle.setSelectedBackgroundSkin(
        rectangle(FillStyle::bitmapFill(std::make_shared<assets::BookmarkToggleSelected>(29, 30))));
    toggle.setWidth(29);
    toggle.setHeight(30);
}

void SharedTheme::setDarkGreyRoundedLayoutStyles(LayoutGroup& group) const {
    // The row has no end padding: the fixed height and the middle alignment place its content
    // vertically.
    boxed(group, {.fill = 0x6D6D6D,
                  .border = std::nullopt,
                  .radius = tablet(14, 10),
                  .vertical = false,
                  .horizontalAlign = std::nullopt,
                  .sidePadding = tablet(14, 10),
                  .endPadding = std::nullopt,
                  .gap = tablet(12, 6),
                  .height = tablet(80, 60)});
}

void SharedTheme::setNativeRoundedContainerLayoutStyles(LayoutGroup& group) const {
    boxed(group, {.fill = 0xFFFFFF,
                  .border = line(tablet(10, 5), 0xCCCCCC),
                  .radius = tablet(20, 10),
                  .vertical = true,
                  .horizontalAlign = HorizontalAlign::Center,
                  .sidePadding = tablet(20, 10),
                  .endPadding = tablet(30, 20),
                  .gap = tablet(20, 10),
                  .height = std::nullopt});
}

void SharedTheme::setNativeRoundedContainerFormLayoutStyles(LayoutGroup& group) const {
    // Starts from the plain container's look and then changes its layout, so this call must come
    // first. What differs in the end is the vertical alignment, Top instead of Middle, which
    // starts a form at the upper edge.
    setNativeRoundedContainerLayoutStyles(group);
    if (auto layout = std::dynamic_pointer_cast<VerticalLayout>(group.layout());
        layout && themeMayAdjust(group, "layout")) {
        layout->setHorizontalAlign(HorizontalAlign::Center);
        layout->setVerticalAlign(VerticalAlign::Top);
    }
}

void SharedTheme::setNativeRoundedContainerOffWhiteLayoutStyles(LayoutGroup& group) const {
    // Justify replaces the centring of the white container, and the sizes here do not depend on
    // tablet().
    boxed(group, {.fill = 0xC1C1C1,
                  .border = line(5, 0xE9E9E9),
                  .radius = 10,
                  .vertical = true,
                  .horizontalAlign = HorizontalAlign::Justify,
                  .sidePadding = 10,
                  .endPadding = 20,
                  .gap = 10,
                  .height = std::nullopt});
}

}  // namespace shared::themes

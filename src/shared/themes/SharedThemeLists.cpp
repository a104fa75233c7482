// The shared theme's looks of grids, lists and their rows, the column headers, the breadcrumb's
// list and items, and the headers of grouped lists.

#include "platform/ui/controls/GridView.hpp"
#include "platform/ui/controls/ListView.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/VerticalListLayout.hpp"
#include "platform/ui/renderers/ItemRenderer.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"
#include "platform/ui/renderers/SortOrderHeaderRenderer.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/themes/StyleParts.hpp"
#include "shared/themes/assets/SharedThemeIcons.hpp"

namespace shared::themes {

using namespace platform::ui;
using namespace parts;

namespace {

constexpr std::uint32_t SELECTED_ROW_FILL = 0xA8C6EE;

// The colours of a row as it is hovered, pressed and selected; every row look presses to the
// same blue border.
struct RowColours {
    std::uint32_t fill, selected, pressed, hovered;
};

void rowLook(LayoutGroupItemRenderer& row, std::shared_ptr<UnderlineSkin> skin, const RowColours& c, double minHeight) {
    skin->setSelectedFill(solid(c.selected));
    skin->setFillForState(ToggleButtonState::down(false), solid(c.pressed));
    skin->setFillForState(ToggleButtonState::hover(false), solid(c.hovered));
    skin->setBorderForState(ToggleButtonState::down(false), line(1, 0x0016FF));
    row.setBackgroundSkin(skin);
    row.setMinHeight(minHeight);
}

// A row whose bottom edge is the divider picture repeated along it.
void dividedRow(LayoutGroupItemRenderer& row, const RowColours& c, double minHeight) {
    auto divider = std::make_shared<assets::BGListDivider>(19, 2);
    auto edge = LineStyle::bitmapLine(4, divider, platform::display::Matrix(), true);
    rowLook(row, std::make_shared<UnderlineSkin>(solid(c.fill), edge), c, minHeight);
}

// A column header's face: a light gradient over a dark grey line.
std::shared_ptr<UnderlineSkin> headerFace() {
    auto skin = std::make_shared<UnderlineSkin>(std::nullopt, line(1, 0x696969));
    skin->setFill(verticalGradient(0xFFFFFF, 0xD3D3D3, FULL_RANGE));
    return skin;
}

std::shared_ptr<TriangleSkin> sortMark(RelativePosition point) {
    auto mark = std::make_shared<TriangleSkin>();
    mark->setPointPosition(point);
    mark->setFill(solid(0xB00043));
    mark->setDisabledFill(solid(0xCCCCCC));
    mark->setWidth(8);
    mark->setHeight(6);
    return mark;
}

}  // namespace

void SharedTheme::setGridViewBorderlessNativeStyle(GridView& grid) const {
    grid.setBackgroundSkin(rectangle(solid(0xE0E0E0)));
    grid.setLayout(std::make_shared<VerticalListLayout>());
    grid.setFixedScrollBars(true);
    // Without a border of its own the grid shows that it has the keyboard by a ring in the
    // colour of the buttons' focus.
    grid.setFocusRectSkin(rectangle(std::nullopt, line(2, FOCUS_RING_COLOR)));
}

// A selected grid row takes the list rows' selection blue: the near-white of the pressed row
// could not be told from the grey rows around it.
void SharedTheme::setGridViewRowNativeStyle(LayoutGroupItemRenderer& row) const {
    dividedRow(row, {.fill = 0xE0E0E0, .selected = SELECTED_ROW_FILL, .pressed = 0xF6F6F6, .hovered = 0xCEDBEF}, 36);
}

void SharedTheme::setListViewRowNativeStyle(LayoutGroupItemRenderer& row) const {
    dividedRow(
        row, {.fill = 0xFFFFFF, .selected = SELECTED_ROW_FILL, .pressed = SELECTED_ROW_FILL, .hovered = 0xCEDBEF}, 41);
}

void SharedTheme::setGridViewColumnFirewallIconStyle(LayoutGroupItemRenderer& cell) const {
    rowLook(cell, std::make_shared<UnderlineSkin>(solid(0xD1D1D1), line(1, 0xF3F3F3)),
            {.fill = 0xD1D1D1, .selected = SELECTED_ROW_FILL, .pressed = 0xF6F6F6, .hovered = 0xCEDBEF}, 36);
}

void SharedTheme::setBreadcrumbItemRendererStyles(LayoutGroupItemRenderer& item) const {
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setVerticalAlign(VerticalAlign::Middle);
    layout->setPaddingLeft(5);
    layout->setPaddingRight(0);
    layout->setGap(2);
    item.setLayout(layout);
}

void SharedTheme::setGroupListViewHeaderNativeStyle(ItemRenderer& header) const {
    header.setBackgroundSkin(rectangle(solid(0x6D6D6D)));
    header.setTextFormat(Format{.font = DEFAULT_FONT, .size = 14, .color = 0xE0E0E0, .bold = true});
    header.setPaddingTop(4);
    header.setPaddingRight(10);
    header.setPaddingBottom(4);
    header.setPaddingLeft(10);
    header.setGap(4);
    header.setHorizontalAlign(HorizontalAlign::Left);
}

void SharedTheme::setBreadcrumbListViewStyle(ListView& list) const {
    list.setBackgroundSkin(rectangle(std::nullopt));
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setVerticalAlign(VerticalAlign::Middle);
    list.setLayout(layout);
}

void SharedTheme::setGridViewHeaderStyles(SortOrderHeaderRenderer& header) const {
    header.setBackgroundSkin(headerFace());
    header.setTextFormat(Format{.font = DEFAULT_FONT, .size = tablet(18, 13), .color = 0x333333, .bold = true});
    // Marks the owner gave the header stay.
    if (!header.sortAscendingIcon()) header.setSortAscendingIcon(sortMark(RelativePosition::Top));
    if (!header.sortDescendingIcon()) header.setSortDescendingIcon(sortMark(RelativePosition::Bottom));
    header.setHorizontalAlign(HorizontalAlign::Left);
    header.setPaddingTop(tablet(8, 4));
    header.setPaddingRight(tablet(8, 4));
    header.setPaddingBottom(tablet(8, 4));
    header.setPaddingLeft(tablet(20, 10));
    header.setGap(tablet(6, 4));
}

void SharedTheme::setCustomGridViewHeaderStyles(LayoutGroupItemRenderer& header) const {
    header.setBackgroundSkin(headerFace());
}

}  // namespace shared::themes

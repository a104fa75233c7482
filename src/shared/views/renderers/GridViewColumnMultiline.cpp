#include "shared/views/renderers/GridViewColumnMultiline.hpp"

#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace shared::views::renderers {

using namespace platform::ui;

namespace {

struct CellSizes {
    double gap, top, bottom, side;
};

LabelPtr wrappedCell(LayoutGroupItemRenderer& cell, const CellSizes& s) {
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setGap(s.gap);
    layout->setPaddingTop(s.top);
    layout->setPaddingBottom(s.bottom);
    layout->setPaddingLeft(s.side);
    layout->setPaddingRight(s.side);
    layout->setVerticalAlign(VerticalAlign::Middle);
    cell.setLayout(layout);
    auto label = std::make_shared<Label>();
    label->setWordWrap(true);
    label->setLayoutData(HorizontalLayoutData::fillHorizontal());
    cell.addChild(label);
    return label;
}

}  // namespace

void GridViewColumnMultiline::initialize() {
    setVariant(themes::SharedTheme::THEME_VARIANT_NATIVE_GRIDVIEW_ROW);
    const bool tablet = qorxScripts::utils::Mobile::isIPad();
    _label = wrappedCell(*this, tablet ? CellSizes{12, 16, 19, 14} : CellSizes{6, 2, 4, 8});
    LayoutGroupItemRenderer::initialize();
}

void ListViewColumnMultiline::initialize() {
    setVariant(themes::SharedTheme::THEME_VARIANT_NATIVE_LISTVIEW_ROW);
    _label = wrappedCell(*this, CellSizes{6, 2, 4, 8});
    LayoutGroupItemRenderer::initialize();
}

}  // namespace shared::views::renderers

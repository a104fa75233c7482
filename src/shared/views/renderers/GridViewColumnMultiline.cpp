/*
 * Builds two text cells that differ in look and sizes but share their helpers. The constructor
 * makes the wrapping label, initialize() puts it into a padded horizontal layout as the cell's
 * child, and each update() copies the label's tool tip to the cell.
 */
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

LabelPtr wrappedLabel() {
    auto label = std::make_shared<Label>();
    label->setWordWrap(true);
    // Filling the cell's width gives the word wrap a limit to break at.
    label->setLayoutData(HorizontalLayoutData::fillHorizontal());
    return label;
}

// The whole text of a label cut short, offered by the whole cell (the pointer over its padding
// too), not by the label alone.
void offerCutText(LayoutGroupItemRenderer& cell, const Label& label) { cell.setToolTip(label.toolTip()); }

void layOutCell(LayoutGroupItemRenderer& cell, const LabelPtr& label, const CellSizes& s) {
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setGap(s.gap);
    layout->setPaddingTop(s.top);
    layout->setPaddingBottom(s.bottom);
    layout->setPaddingLeft(s.side);
    layout->setPaddingRight(s.side);
    layout->setVerticalAlign(VerticalAlign::Middle);
    cell.setLayout(layout);
    cell.addChild(label);
}

}  // namespace

GridViewColumnMultiline::GridViewColumnMultiline() : _label(wrappedLabel()) {}

void GridViewColumnMultiline::initialize() {
    setVariant(themes::SharedTheme::THEME_VARIANT_NATIVE_GRIDVIEW_ROW);
    const bool tablet = qorxScripts::utils::Mobile::isIPad();
    // The order is gap, top, bottom, side: a tablet cell gets 16 above, 19 below and 14 at both
    // left and right.
    layOutCell(*this, _label, tablet ? CellSizes{12, 16, 19, 14} : CellSizes{6, 2, 4, 8});
    LayoutGroupItemRenderer::initialize();
}

void GridViewColumnMultiline::update() {
    // The base update goes first, so that the tool tip copied is the one the label has after it.
    LayoutGroupItemRenderer::update();
    offerCutText(*this, *_label);
}

ListViewColumnMultiline::ListViewColumnMultiline() : _label(wrappedLabel()) {}

void ListViewColumnMultiline::initialize() {
    setVariant(themes::SharedTheme::THEME_VARIANT_NATIVE_LISTVIEW_ROW);
    layOutCell(*this, _label, CellSizes{6, 2, 4, 8});
    LayoutGroupItemRenderer::initialize();
}

void ListViewColumnMultiline::update() {
    LayoutGroupItemRenderer::update();
    offerCutText(*this, *_label);
}

}  // namespace shared::views::renderers

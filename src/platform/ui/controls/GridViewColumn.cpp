/*
 * Holds the settings of one grid column and turns an item into the column's text. A setter whose
 * argument can be compared drops an equal value; those that take a function report every call.
 * Each accepted change is stored first and then announced by changed(), so a listener already
 * reads the new setting.
 */
#include "platform/ui/controls/GridViewColumn.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/controls/ListView.hpp"

namespace platform::ui {

GridViewColumn::GridViewColumn(std::optional<std::string> headerText, ItemToText itemToText,
                               std::optional<double> width)
    : headerText_(std::move(headerText)), itemToText_(std::move(itemToText)), width_(width) {}

void GridViewColumn::changed() { dispatchEvent(runtime::Event::CHANGE); }

void GridViewColumn::setHeaderText(std::optional<std::string> v) {
    if (v == headerText_) return;
    headerText_ = std::move(v);
    changed();
}

void GridViewColumn::setItemToText(ItemToText fn) {
    itemToText_ = std::move(fn);
    changed();
}

std::string GridViewColumn::textOf(const runtime::Value& item) const {
    // The test comes first because calling an empty std::function throws.
    return itemToText_ ? itemToText_(item) : defaultItemToText(item);
}

void GridViewColumn::setWidth(std::optional<double> v) {
    // A NaN, infinite or negative width is dropped without an event and the old one stays. 0
    // passes, and so does nullopt, which takes the width away.
    if (v && (!std::isfinite(*v) || *v < 0)) return;
    if (v == width_) return;
    width_ = v;
    changed();
}

void GridViewColumn::setMinWidth(double v) {
    if (!std::isfinite(v) || v < 0 || v == minWidth_) return;
    minWidth_ = v;
    changed();
}

void GridViewColumn::setCellRendererRecycler(std::shared_ptr<CellRecycler> r) {
    if (r == cellRecycler_) return;
    cellRecycler_ = std::move(r);
    changed();
}

void GridViewColumn::setHeaderRendererRecycler(std::shared_ptr<HeaderRecycler> r) {
    if (r == headerRecycler_) return;
    headerRecycler_ = std::move(r);
    changed();
}

void GridViewColumn::setSortCompareFunction(SortCompare fn) {
    sortCompare_ = std::move(fn);
    changed();
}

void GridViewColumn::setDefaultSortOrder(SortOrder v) {
    if (v == defaultSortOrder_) return;
    defaultSortOrder_ = v;
    changed();
}

}  // namespace platform::ui

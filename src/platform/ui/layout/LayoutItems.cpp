/*
 * Lets the layouts treat controls and plain display objects alike: each helper that takes an item
 * tests for a control, and a plain object counts as included, has a minimum of 0 and needs no
 * validation.
 */
#include <algorithm>

#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/layout/Layout.hpp"

namespace platform::ui::layout_items {

void validate(const display::DisplayObjectPtr& item) {
    if (auto c = std::dynamic_pointer_cast<UIControl>(item)) c->validateNow();
}

bool included(const display::DisplayObjectPtr& item) {
    auto c = std::dynamic_pointer_cast<UIControl>(item);
    return !c || c->includeInLayout();
}

double minWidth(const display::DisplayObjectPtr& item) {
    auto c = std::dynamic_pointer_cast<UIControl>(item);
    return c ? c->minWidth() : 0;
}

double minHeight(const display::DisplayObjectPtr& item) {
    auto c = std::dynamic_pointer_cast<UIControl>(item);
    return c ? c->minHeight() : 0;
}

void setWidth(const display::DisplayObjectPtr& item, double w) {
    w = std::max(0.0, w);
    // A control gets the size even when it already measures the same, because it has to be
    // recorded as explicit; a plain object is left alone when nothing changes.
    if (item->width() != w || std::dynamic_pointer_cast<UIControl>(item)) item->setWidth(w);
}

void setHeight(const display::DisplayObjectPtr& item, double h) {
    h = std::max(0.0, h);
    if (item->height() != h || std::dynamic_pointer_cast<UIControl>(item)) item->setHeight(h);
}

double bounded(double v, const std::optional<double>& lo, const std::optional<double>& hi) {
    // The order decides a conflict: 50 with a minimum of 80 and a maximum of 60 becomes 60, then
    // 80.
    if (hi) v = std::min(v, *hi);
    if (lo) v = std::max(v, *lo);
    return v;
}

}  // namespace platform::ui::layout_items

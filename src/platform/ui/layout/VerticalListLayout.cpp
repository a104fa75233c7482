/*
 * Places list rows in one column, measuring only rows that meet the visible window and estimating
 * the others. layoutRows finds the first row in view from the stored heights, shows and measures
 * rows down to the window's bottom, and writes their sizes back for later passes. visibleRows and
 * rowBounds answer from the same heights, paddings and gap without showing a row. layout does not
 * use that store and stacks every included item.
 */
#include "platform/ui/layout/VerticalListLayout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/core/UIControl.hpp"

namespace platform::ui {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Measures a row at the given width, or at its own width when none is given.
void measure(const display::DisplayObjectPtr& row, std::optional<double> width) {
    // Null for a row that is not a UIControl: such a row takes a given width but otherwise keeps
    // the one it has.
    auto control = std::dynamic_pointer_cast<UIControl>(row);
    if (width) layout_items::setWidth(row, *width);
    else if (control) control->resetWidth();
    // Callers read width() and height() right after this, so the control has to settle now.
    if (control) control->validateNow();
}

}  // namespace

LayoutBoundsResult VerticalListLayout::layoutRows(VirtualRows& rows, const Measurements& m, double, double scrollY) {
    const std::size_t n = rows.rowCount();
    auto& heights = rows.heights();
    auto& widths = rows.widths();
    heights.resize(n);
    std::optional<double> innerWidth;
    if (m.width) innerWidth = std::max(0.0, *m.width - paddingLeft_ - paddingRight_);
    const bool fixedWidth = innerWidth && !contentJustify_;
    // Rows of a fixed width are never measured for their own: their widths are neither kept nor read.
    if (!fixedWidth) widths.resize(n, kNaN);
    const double top = scrollY;
    const double bottom = m.height ? scrollY + *m.height : std::numeric_limits<double>::infinity();

    // Rows above the window only count, each with its measured height or the average one; with
    // nothing measured yet, the first row is shown, so that it is measured.
    const double average = heights.average();
    // The window is in content coordinates while the stored heights start below the top padding,
    // hence the subtraction here and the addition in the next line.
    std::size_t i = std::isnan(average) ? 0 : heights.firstEndingBelow(top - paddingTop_, average, gap_);
    double y = paddingTop_ + (i > 0 ? heights.offsetOf(i, average, gap_) : 0.0);
    std::vector<display::DisplayObjectPtr> shown;
    // A row that starts exactly at the bottom is left out: with no padding, rows of 20, a gap of 5
    // and a window from 0 to 50, rows start at 0 and 25, and the third, at 50, ends the loop.
    while (i < n && y < bottom) {
        auto row = rows.show(i);
        if (fixedWidth) measure(row, innerWidth);
        else if (rows.boundThisPass(i) || std::isnan(widths[i])) {
            measure(row, std::nullopt);
            // Kept before the last loop sets the shared width, after which the row's own width
            // could not be read.
            widths[i] = row->width();
        }
        const double h = row->height();
        heights.set(i, h);
        row->setX(paddingLeft_);
        // Only the placed position is rounded; y keeps its fraction so that errors do not add up:
        // rows of 10.4 without a gap or padding stand at 0, 10 and 21.
        row->setY(std::round(y));
        shown.push_back(row);
        y += h + gap_;
        ++i;
    }
    // The rows below count with what is known now, this pass's measurements included.
    if (i < n) {
        const double below = heights.average();
        const auto [sumAbove, measuredAbove] = heights.measuredBefore(i);
        const auto [sumAll, measuredAll] = heights.measuredBefore(n);
        // With 10 rows, i at 4, five rows measured in all and four of them above, 6 - 1 = 5 rows
        // still need the average.
        const double unmeasured = double((n - i) - (measuredAll - measuredAbove));
        y += (sumAll - sumAbove) + (unmeasured > 0 && !std::isnan(below) ? unmeasured * below : 0.0) +
             double(n - i) * gap_;
    }
    // Each row added a gap after itself, so the last one is taken off: three rows of 20 with a gap
    // of 5 make 75 - 5 = 70.
    if (n > 0) y -= gap_;
    y += paddingBottom_;

    double rowWidth = fixedWidth ? *innerWidth : 0;
    if (!fixedWidth) {
        // Rows out of view count too, so the content does not narrow when the widest row leaves
        // the window.
        for (double w : widths)
            if (!std::isnan(w)) rowWidth = std::max(rowWidth, w);
        if (innerWidth) rowWidth = std::max(rowWidth, *innerWidth);
        for (const auto& row : shown) measure(row, rowWidth);
    }
    LayoutBoundsResult r;
    r.contentWidth = rowWidth + paddingLeft_ + paddingRight_;
    // Rows stand at whole pixels; estimated heights may leave a fraction at the end.
    r.contentHeight = std::ceil(y);
    r.viewPortWidth = m.width ? *m.width : layout_items::bounded(r.contentWidth, m.minWidth, m.maxWidth);
    r.viewPortHeight = m.height ? *m.height : layout_items::bounded(r.contentHeight, m.minHeight, m.maxHeight);
    return r;
}

std::pair<std::size_t, std::size_t> VerticalListLayout::visibleRows(VirtualRows& rows, const Measurements& m,
                                                                    double scrollY) {
    const std::size_t n = rows.rowCount();
    auto& heights = rows.heights();
    heights.resize(n);
    const double average = heights.average();
    // Nothing measured: no row can be placed, every row may be in view.
    if (std::isnan(average)) return {0, n};
    const double bottom = m.height ? scrollY + *m.height : std::numeric_limits<double>::infinity();
    std::size_t i = heights.firstEndingBelow(scrollY - paddingTop_, average, gap_);
    double y = paddingTop_ + (i > 0 ? heights.offsetOf(i, average, gap_) : 0.0);
    const std::size_t first = i;
    while (i < n && y < bottom) {
        const double h = std::isnan(heights[i]) ? average : heights[i];
        y += h + gap_;
        ++i;
    }
    return {first, i};
}

display::Rectangle VerticalListLayout::rowBounds(VirtualRows& rows, std::size_t row, const Measurements& m) {
    const std::size_t n = rows.rowCount();
    auto& heights = rows.heights();
    heights.resize(n);
    double average = heights.average();
    if (std::isnan(average)) average = 0;
    // An index at or past the row count gets the offset for the count itself, and a height of 0.
    const double y = paddingTop_ + heights.offsetOf(std::min(row, n), average, gap_);
    const double h = row < n ? (std::isnan(heights[row]) ? average : heights[row]) : 0;
    const double width = m.width ? std::max(0.0, *m.width - paddingLeft_ - paddingRight_) : 0;
    return {paddingLeft_, std::round(y), width, h};
}

LayoutBoundsResult VerticalListLayout::layout(const std::vector<display::DisplayObjectPtr>& items,
                                              const Measurements& m) {
    std::optional<double> innerWidth;
    if (m.width) innerWidth = std::max(0.0, *m.width - paddingLeft_ - paddingRight_);
    double y = paddingTop_, widest = innerWidth.value_or(0);
    std::vector<display::DisplayObjectPtr> placed;
    for (const auto& item : items) {
        if (!layout_items::included(item)) continue;
        measure(item, innerWidth && !contentJustify_ ? innerWidth : std::nullopt);
        widest = std::max(widest, item->width());
        item->setX(paddingLeft_);
        item->setY(std::round(y));
        y += item->height() + gap_;
        placed.push_back(item);
    }
    if (!placed.empty()) y -= gap_;
    y += paddingBottom_;
    // Needs the widest item, so it can only run once all of them have been measured.
    if (!innerWidth || contentJustify_)
        for (const auto& item : placed) measure(item, widest);
    LayoutBoundsResult r;
    r.contentWidth = widest + paddingLeft_ + paddingRight_;
    r.contentHeight = y;
    r.viewPortWidth = m.width ? *m.width : layout_items::bounded(r.contentWidth, m.minWidth, m.maxWidth);
    r.viewPortHeight = m.height ? *m.height : layout_items::bounded(r.contentHeight, m.minHeight, m.maxHeight);
    return r;
}

}  // namespace platform::ui

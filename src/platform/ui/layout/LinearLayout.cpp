/*
 * Lays out a row or a column with one algorithm, written in terms of a main axis along the
 * direction and a cross axis over it. Cross sizes are settled first where the container's size is
 * known, then percent items divide the remaining main space, then the content is summed and the
 * view size chosen. Items are positioned last, from their final sizes. Each change of size is
 * followed by validation, since a control's size on one axis may depend on the other.
 */
#include "platform/ui/layout/LinearLayout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/core/UIControl.hpp"

namespace platform::ui {

namespace {

// Alignment without a direction, so that horizontal and vertical settings can serve either axis.
enum class Place { Start, Center, End, Justify };

Place placeOf(HorizontalAlign a) {
    switch (a) {
        case HorizontalAlign::Center: return Place::Center;
        case HorizontalAlign::Right: return Place::End;
        case HorizontalAlign::Justify: return Place::Justify;
        default: return Place::Start;
    }
}

Place placeOf(VerticalAlign a) {
    switch (a) {
        case VerticalAlign::Middle: return Place::Center;
        case VerticalAlign::Bottom: return Place::End;
        case VerticalAlign::Justify: return Place::Justify;
        default: return Place::Start;
    }
}

double offsetFor(Place p, double free) {
    // Content that overflows stays at the start instead of moving to a negative offset. With 30
    // free, Center gives 15 and End 30; Justify gives 0, as it acts through the item's size.
    if (free <= 0) return 0;
    if (p == Place::Center) return free / 2;
    if (p == Place::End) return free;
    return 0;
}

// One axis of the layout seen from the items: their size and position along it.
struct Axis {
    // True for width and x, false for height and y.
    bool x;
    double size(const display::DisplayObjectPtr& o) const { return x ? o->width() : o->height(); }
    double minSize(const display::DisplayObjectPtr& o) const {
        return x ? layout_items::minWidth(o) : layout_items::minHeight(o);
    }
    void setSize(const display::DisplayObjectPtr& o, double v) const {
        x ? layout_items::setWidth(o, v) : layout_items::setHeight(o, v);
    }
    void setPos(const display::DisplayObjectPtr& o, double v) const { x ? o->setX(v) : o->setY(v); }
    // Empty for plain objects, for controls with another kind of layout data and for an unset
    // percentage; such items count with their own size.
    std::optional<double> percent(const display::DisplayObjectPtr& o) const {
        auto c = std::dynamic_pointer_cast<UIControl>(o);
        auto d = c ? c->layoutDataAs<PercentLayoutData>() : nullptr;
        if (!d) return std::nullopt;
        return x ? d->percentWidth() : d->percentHeight();
    }
};

}  // namespace

LayoutBoundsResult LinearLayout::layout(const std::vector<display::DisplayObjectPtr>& all, const Measurements& m) {
    std::vector<display::DisplayObjectPtr> items;
    for (const auto& i : all)
        if (layout_items::included(i)) items.push_back(i);

    // The two axes are always opposites; the paddings, bounds and alignments below are picked by
    // the same flag and must stay paired with them.
    const Axis main{horizontal_}, cross{!horizontal_};
    const double padMainStart = horizontal_ ? paddingLeft_ : paddingTop_;
    const double padMain = horizontal_ ? paddingLeft_ + paddingRight_ : paddingTop_ + paddingBottom_;
    const double padCrossStart = horizontal_ ? paddingTop_ : paddingLeft_;
    const double padCross = horizontal_ ? paddingTop_ + paddingBottom_ : paddingLeft_ + paddingRight_;
    const auto& explicitMain = horizontal_ ? m.width : m.height;
    const auto& explicitCross = horizontal_ ? m.height : m.width;
    const Place mainPlace = horizontal_ ? placeOf(horizontalAlign_) : placeOf(verticalAlign_);
    const Place crossPlace = horizontal_ ? placeOf(verticalAlign_) : placeOf(horizontalAlign_);

    // Across: with a known inner size, justified and percent items take their share first, so
    // that their measurement along the direction already knows it.
    std::optional<double> innerCross;
    // Left empty while the container measures itself across; the justified items are then sized
    // further down.
    if (explicitCross) innerCross = std::max(0.0, *explicitCross - padCross);
    for (const auto& item : items) {
        if (innerCross) {
            // Justify overrides a percentage. Otherwise 50 % of an inner 200 gives 100, or 120 if
            // that is the item's minimum.
            if (crossPlace == Place::Justify) cross.setSize(item, *innerCross);
            else if (auto p = cross.percent(item)) cross.setSize(item, std::max(cross.minSize(item), *innerCross * *p / 100));
        }
        // Runs for items that were not resized too, because their main sizes are read next.
        layout_items::validate(item);
    }

    // Along: percent items share what the fixed ones and the gaps leave.
    const double totalGap = items.size() > 1 ? gap_ * double(items.size() - 1) : 0;
    // Without an explicit main size there is no free space to divide, so percent items keep their
    // measured size.
    if (explicitMain) {
        double fixed = 0, totalPercent = 0;
        for (const auto& item : items) {
            // A percent item's present size is left out of the fixed total, as it is about to be
            // replaced.
            if (auto p = main.percent(item)) totalPercent += *p;
            else fixed += main.size(item);
        }
        if (totalPercent > 0) {
            const double free = std::max(0.0, *explicitMain - padMain - totalGap - fixed);
            // Totals below 100 leave space over: a single 30 % item takes 30 % of what is free.
            // Above 100 the shares shrink in proportion: two items of 80 % in 300 get 300 * 80 /
            // 160 = 150 each.
            const double scale = std::max(100.0, totalPercent);
            for (const auto& item : items)
                if (auto p = main.percent(item)) {
                    // The minimum is applied to each item separately; the other shares are not
                    // recalculated for it.
                    main.setSize(item, std::max(main.minSize(item), free * *p / scale));
                    layout_items::validate(item);
                }
        }
    }

    // Summed only after the percent items have their final sizes.
    double contentMain = totalGap, contentCross = 0;
    for (const auto& item : items) {
        contentMain += main.size(item);
        contentCross = std::max(contentCross, cross.size(item));
    }
    const auto& minMain = horizontal_ ? m.minWidth : m.minHeight;
    const auto& maxMain = horizontal_ ? m.maxWidth : m.maxHeight;
    const auto& minCross = horizontal_ ? m.minHeight : m.minWidth;
    const auto& maxCross = horizontal_ ? m.maxHeight : m.maxWidth;
    const double viewMain = explicitMain ? *explicitMain : layout_items::bounded(contentMain + padMain, minMain, maxMain);
    const double viewCross = explicitCross ? *explicitCross : layout_items::bounded(contentCross + padCross, minCross, maxCross);
    // While measuring, the justified size follows from the largest item and the container's
    // bounds, so it can be set only here. The content then spans that whole inner size.
    if (!innerCross && crossPlace == Place::Justify) {
        for (const auto& item : items) {
            cross.setSize(item, viewCross - padCross);
            layout_items::validate(item);
        }
        contentCross = std::max(0.0, viewCross - padCross);
    }

    // Justify along the direction behaves like Start. Overflowing content begins at the padding.
    double pos = padMainStart + offsetFor(mainPlace, viewMain - padMain - contentMain);
    for (const auto& item : items) {
        // The running position stays unrounded, so fractional sizes do not build up an error over
        // many items.
        main.setPos(item, std::round(pos));
        pos += main.size(item) + gap_;
        // Computed per item, so items of different sizes are each aligned on their own.
        const double crossFree = viewCross - padCross - cross.size(item);
        cross.setPos(item, std::round(padCrossStart + offsetFor(crossPlace, crossFree)));
    }

    LayoutBoundsResult r;
    (horizontal_ ? r.contentWidth : r.contentHeight) = contentMain + padMain;
    (horizontal_ ? r.contentHeight : r.contentWidth) = contentCross + padCross;
    (horizontal_ ? r.viewPortWidth : r.viewPortHeight) = viewMain;
    (horizontal_ ? r.viewPortHeight : r.viewPortWidth) = viewCross;
    return r;
}

}  // namespace platform::ui

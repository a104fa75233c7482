/*
 * Two layouts that size and place a container's items in passes. Each first drops the items that
 * opted out, then sizes and validates the rest from whatever the container already knows, and from
 * the resulting sizes works out how much room is needed. That need, held within the container's
 * bounds, becomes the view size on an axis with no explicit size. A last pass stretches items that
 * had to wait for the view size and sets positions. The order matters because validation can
 * change an item's size, and positions are computed from the final sizes.
 */
#include "platform/ui/layout/AnchorLayout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/core/UIControl.hpp"

namespace platform::ui {

namespace {

// Null both for an object that is not a control and for a control without anchor data; the layout
// then counts the item where it stands and does not move it.
AnchorLayoutDataPtr anchorsOf(const display::DisplayObjectPtr& item) {
    auto c = std::dynamic_pointer_cast<UIControl>(item);
    return c ? c->layoutDataAs<AnchorLayoutData>() : nullptr;
}

// How much room an item needs along one axis, with its anchors.
double needed(double size, double pos, const std::optional<double>& a, const std::optional<double>& b,
              const std::optional<double>& centre) {
    // A centre offset shifts the item to one side, so the container must grow by twice the offset
    // to keep it inside: size 100 with offset 10 needs 120, where the item runs from 20 to 120.
    // The edge anchors are ignored here.
    if (centre) return size + 2 * std::abs(*centre);
    // The current position counts only when neither edge is anchored. With just the far edge set,
    // the near side needs no room.
    return (a ? *a : (b ? 0 : pos)) + size + (b ? *b : 0);
}

}  // namespace

LayoutBoundsResult AnchorLayout::layout(const std::vector<display::DisplayObjectPtr>& all, const Measurements& m) {
    std::vector<display::DisplayObjectPtr> items;
    for (const auto& i : all)
        if (layout_items::included(i)) items.push_back(i);
    for (const auto& item : items) {
        auto d = anchorsOf(item);
        // Stretching comes before validation so that a control measures its height for the width
        // it will really have. Anchors wider than the container give a negative width, which the
        // helper turns into 0.
        if (d && m.width && d->left() && d->right()) layout_items::setWidth(item, *m.width - *d->left() - *d->right());
        if (d && m.height && d->top() && d->bottom())
            layout_items::setHeight(item, *m.height - *d->top() - *d->bottom());
        layout_items::validate(item);
    }
    double needW = 0, needH = 0;
    for (const auto& item : items) {
        auto d = anchorsOf(item);
        if (!d) {
            // Without anchors an item needs room up to its right and bottom edges at its present
            // position.
            needW = std::max(needW, item->x() + item->width());
            needH = std::max(needH, item->y() + item->height());
            continue;
        }
        needW = std::max(needW, needed(item->width(), item->x(), d->left(), d->right(), d->horizontalCenter()));
        needH = std::max(needH, needed(item->height(), item->y(), d->top(), d->bottom(), d->verticalCenter()));
    }
    // An explicit size is taken as it is, without the minimum and maximum; those bound a measured
    // size only.
    const double w = m.width ? *m.width : layout_items::bounded(needW, m.minWidth, m.maxWidth);
    const double h = m.height ? *m.height : layout_items::bounded(needH, m.minHeight, m.maxHeight);
    for (const auto& item : items) {
        auto d = anchorsOf(item);
        if (!d) continue;
        // A container that measured itself now knows its size: stretch what spans it.
        if (!m.width && d->left() && d->right()) {
            layout_items::setWidth(item, w - *d->left() - *d->right());
            layout_items::validate(item);
        }
        if (!m.height && d->top() && d->bottom()) {
            layout_items::setHeight(item, h - *d->top() - *d->bottom());
            layout_items::validate(item);
        }
        // The centre wins over left, and left over right; when both edges are set, the width
        // already accounts for the right one. Centred and right-anchored positions are rounded,
        // the left anchor is used unchanged: a 51 wide item centred in 200 lands at 75, not 74.5.
        if (d->horizontalCenter()) item->setX(std::round((w - item->width()) / 2 + *d->horizontalCenter()));
        else if (d->left()) item->setX(*d->left());
        else if (d->right()) item->setX(std::round(w - *d->right() - item->width()));
        if (d->verticalCenter()) item->setY(std::round((h - item->height()) / 2 + *d->verticalCenter()));
        else if (d->top()) item->setY(*d->top());
        else if (d->bottom()) item->setY(std::round(h - *d->bottom() - item->height()));
    }
    LayoutBoundsResult r;
    r.contentWidth = needW;
    r.contentHeight = needH;
    r.viewPortWidth = w;
    r.viewPortHeight = h;
    return r;
}

LayoutBoundsResult HorizontalDistributedLayout::layout(const std::vector<display::DisplayObjectPtr>& all,
                                                       const Measurements& m) {
    std::vector<display::DisplayObjectPtr> items;
    for (const auto& i : all)
        if (layout_items::included(i)) items.push_back(i);
    const double n = double(items.size());
    // One gap fewer than items; the test keeps an empty row from getting a negative total.
    const double gaps = items.size() > 1 ? gap_ * (n - 1) : 0;
    const double padW = paddingLeft_ + paddingRight_, padH = paddingTop_ + paddingBottom_;
    double itemW = 0;
    if (m.width && n > 0) {
        // Four items in a width of 330 with gaps of 10 and no padding get (330 - 30) / 4 = 75
        // each.
        itemW = (*m.width - padW - gaps) / n;
    } else {
        for (const auto& item : items) {
            // Validated before reading, as the widest current width decides for the whole row.
            layout_items::validate(item);
            itemW = std::max(itemW, item->width());
        }
    }
    // The maximum is applied last, so here it wins over the minimum, unlike in
    // layout_items::bounded. The result is never below 0.
    itemW = std::max(0.0, std::min(std::max(itemW, minItemWidth_), maxItemWidth_));
    double tallest = 0;
    for (const auto& item : items) {
        layout_items::setWidth(item, itemW);
        // A known height can be given out now; a measured one has to wait until the tallest item
        // is found.
        if (m.height && verticalAlign_ == VerticalAlign::Justify) layout_items::setHeight(item, *m.height - padH);
        layout_items::validate(item);
        tallest = std::max(tallest, item->height());
    }
    const double w = m.width ? *m.width : layout_items::bounded(padW + gaps + itemW * n, m.minWidth, m.maxWidth);
    const double h = m.height ? *m.height : layout_items::bounded(padH + tallest, m.minHeight, m.maxHeight);
    double x = paddingLeft_;
    for (const auto& item : items) {
        // Only now is the height known that the justified items share.
        if (!m.height && verticalAlign_ == VerticalAlign::Justify) {
            layout_items::setHeight(item, h - padH);
            layout_items::validate(item);
        }
        // Only the placed position is rounded while x keeps its fraction, so errors do not add up:
        // widths of 33.33 without gaps start at 0, 33 and 67.
        item->setX(std::round(x));
        x += itemW + gap_;
        // An item taller than the inner height has negative free space, which is cut to 0 below so
        // that it stays at the top padding.
        const double free = h - padH - item->height();
        double y = paddingTop_;
        if (verticalAlign_ == VerticalAlign::Middle) y += std::max(0.0, free / 2);
        else if (verticalAlign_ == VerticalAlign::Bottom) y += std::max(0.0, free);
        item->setY(std::round(y));
    }
    LayoutBoundsResult r;
    // Can exceed the view width, for instance when the minimum item width is larger than an equal
    // share.
    r.contentWidth = padW + gaps + itemW * n;
    r.contentHeight = padH + tallest;
    r.viewPortWidth = w;
    r.viewPortHeight = h;
    return r;
}

}  // namespace platform::ui

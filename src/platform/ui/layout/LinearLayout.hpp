#pragma once

#include "platform/ui/layout/Layout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"

namespace platform::ui {

// Items in one row (horizontal) or one column (vertical), in child order, `gap` apart (a negative
// gap overlaps them), inside the paddings. Along the direction, items with a percent size share
// what the others leave when the container's size is known, and the group is aligned when it is
// shorter than the container. Across it, each item is aligned on its own; Justify gives every
// item the container's inner size (or the tallest item's, while the container measures itself).
// Positions are whole pixels, so borders stay sharp.
class LinearLayout : public SpacedLayout {
public:
    HorizontalAlign horizontalAlign() const { return horizontalAlign_; }
    void setHorizontalAlign(HorizontalAlign v) { set(horizontalAlign_, v); }
    VerticalAlign verticalAlign() const { return verticalAlign_; }
    void setVerticalAlign(VerticalAlign v) { set(verticalAlign_, v); }

    LayoutBoundsResult layout(const std::vector<display::DisplayObjectPtr>& items,
                              const Measurements& measurements) override;

protected:
    LinearLayout(bool horizontal, HorizontalAlign h, VerticalAlign v)
        : horizontal_(horizontal), horizontalAlign_(h), verticalAlign_(v) {}

private:
    bool horizontal_;
    HorizontalAlign horizontalAlign_;
    VerticalAlign verticalAlign_;
};

class HorizontalLayout : public LinearLayout {
public:
    HorizontalLayout() : LinearLayout(true, HorizontalAlign::Left, VerticalAlign::Top) {}
    std::string className() const override { return "HorizontalLayout"; }
};

class VerticalLayout : public LinearLayout {
public:
    VerticalLayout() : LinearLayout(false, HorizontalAlign::Left, VerticalAlign::Top) {}
    std::string className() const override { return "VerticalLayout"; }
};

using HorizontalLayoutPtr = std::shared_ptr<HorizontalLayout>;
using VerticalLayoutPtr = std::shared_ptr<VerticalLayout>;

}  // namespace platform::ui

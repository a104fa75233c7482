#pragma once

#include <memory>
#include <optional>

#include "platform/ui/layout/Layout.hpp"

namespace platform::ui {

// Distances of an item from its container's edges, or offsets from its centre lines. An item
// anchored on two opposite edges stretches between them; on one edge it keeps its size; to a
// centre line it is centred with that offset. Unset anchors leave the item where it is.
class AnchorLayoutData : public LayoutData {
public:
    AnchorLayoutData(std::optional<double> top = std::nullopt, std::optional<double> right = std::nullopt,
                     std::optional<double> bottom = std::nullopt, std::optional<double> left = std::nullopt,
                     std::optional<double> horizontalCenter = std::nullopt,
                     std::optional<double> verticalCenter = std::nullopt)
        : top_(top), right_(right), bottom_(bottom), left_(left), horizontalCenter_(horizontalCenter),
          verticalCenter_(verticalCenter) {}

    // The whole container, less `padding` on every side.
    static std::shared_ptr<AnchorLayoutData> fill(double padding = 0) {
        return std::make_shared<AnchorLayoutData>(padding, padding, padding, padding);
    }
    static std::shared_ptr<AnchorLayoutData> fillHorizontal(double padding = 0) {
        return std::make_shared<AnchorLayoutData>(std::nullopt, padding, std::nullopt, padding);
    }
    static std::shared_ptr<AnchorLayoutData> fillVertical(double padding = 0) {
        return std::make_shared<AnchorLayoutData>(padding, std::nullopt, padding);
    }
    static std::shared_ptr<AnchorLayoutData> center(double x = 0, double y = 0) {
        return std::make_shared<AnchorLayoutData>(std::nullopt, std::nullopt, std::nullopt, std::nullopt, x, y);
    }

    const std::optional<double>& top() const { return top_; }
    void setTop(std::optional<double> v) { set(top_, v); }
    const std::optional<double>& right() const { return right_; }
    void setRight(std::optional<double> v) { set(right_, v); }
    const std::optional<double>& bottom() const { return bottom_; }
    void setBottom(std::optional<double> v) { set(bottom_, v); }
    const std::optional<double>& left() const { return left_; }
    void setLeft(std::optional<double> v) { set(left_, v); }
    const std::optional<double>& horizontalCenter() const { return horizontalCenter_; }
    void setHorizontalCenter(std::optional<double> v) { set(horizontalCenter_, v); }
    const std::optional<double>& verticalCenter() const { return verticalCenter_; }
    void setVerticalCenter(std::optional<double> v) { set(verticalCenter_, v); }

    std::string className() const override { return "AnchorLayoutData"; }

private:
    void set(std::optional<double>& slot, std::optional<double> v) {
        if (slot == v) return;
        slot = v;
        changed();
    }
    std::optional<double> top_, right_, bottom_, left_, horizontalCenter_, verticalCenter_;
};

using AnchorLayoutDataPtr = std::shared_ptr<AnchorLayoutData>;

// Places each item by its AnchorLayoutData. A container that measures itself is as large as its
// items need with their anchors (items stretched between two edges count with their own size).
class AnchorLayout : public Layout {
public:
    LayoutBoundsResult layout(const std::vector<display::DisplayObjectPtr>& items,
                              const Measurements& measurements) override;
    std::string className() const override { return "AnchorLayout"; }
};

// Items side by side in one row, all of one width: the container's inner width shared out
// equally (bounded by the minimum and maximum item width), or, while the container measures
// itself, the widest item's width for every item.
class HorizontalDistributedLayout : public SpacedLayout {
public:
    double minItemWidth() const { return minItemWidth_; }
    void setMinItemWidth(double v) { set(minItemWidth_, v); }
    double maxItemWidth() const { return maxItemWidth_; }
    void setMaxItemWidth(double v) { set(maxItemWidth_, v); }
    VerticalAlign verticalAlign() const { return verticalAlign_; }
    void setVerticalAlign(VerticalAlign v) { set(verticalAlign_, v); }

    LayoutBoundsResult layout(const std::vector<display::DisplayObjectPtr>& items,
                              const Measurements& measurements) override;
    std::string className() const override { return "HorizontalDistributedLayout"; }

private:
    double minItemWidth_ = 0;
    double maxItemWidth_ = std::numeric_limits<double>::infinity();
    VerticalAlign verticalAlign_ = VerticalAlign::Top;
};

}  // namespace platform::ui

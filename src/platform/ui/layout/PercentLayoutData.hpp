#pragma once

#include <memory>
#include <optional>

#include "platform/ui/core/LayoutData.hpp"

namespace platform::ui {

// An item's share of its container's free space in the horizontal and vertical layouts, in
// percent. The free space along the layout's direction is what the other items and gaps leave;
// across it, the container's inner size. Shares above 100 % in total are scaled down to fit.
class PercentLayoutData : public LayoutData {
public:
    explicit PercentLayoutData(std::optional<double> percentWidth = std::nullopt,
                               std::optional<double> percentHeight = std::nullopt)
        : percentWidth_(percentWidth), percentHeight_(percentHeight) {}
    const std::optional<double>& percentWidth() const { return percentWidth_; }
    void setPercentWidth(std::optional<double> v) {
        if (v == percentWidth_) return;
        percentWidth_ = v;
        changed();
    }
    const std::optional<double>& percentHeight() const { return percentHeight_; }
    void setPercentHeight(std::optional<double> v) {
        if (v == percentHeight_) return;
        percentHeight_ = v;
        changed();
    }
    std::string className() const override { return "PercentLayoutData"; }

private:
    std::optional<double> percentWidth_;
    std::optional<double> percentHeight_;
};

// For children of a horizontal layout.
class HorizontalLayoutData : public PercentLayoutData {
public:
    using PercentLayoutData::PercentLayoutData;
    static std::shared_ptr<HorizontalLayoutData> fillHorizontal(double percent = 100) {
        return std::make_shared<HorizontalLayoutData>(percent);
    }
    static std::shared_ptr<HorizontalLayoutData> fillVertical(double percent = 100) {
        return std::make_shared<HorizontalLayoutData>(std::nullopt, percent);
    }
    static std::shared_ptr<HorizontalLayoutData> fill(double percentWidth = 100, double percentHeight = 100) {
        return std::make_shared<HorizontalLayoutData>(percentWidth, percentHeight);
    }
    std::string className() const override { return "HorizontalLayoutData"; }
};

// For children of a vertical layout.
class VerticalLayoutData : public PercentLayoutData {
public:
    using PercentLayoutData::PercentLayoutData;
    static std::shared_ptr<VerticalLayoutData> fillHorizontal(double percent = 100) {
        return std::make_shared<VerticalLayoutData>(percent);
    }
    static std::shared_ptr<VerticalLayoutData> fillVertical(double percent = 100) {
        return std::make_shared<VerticalLayoutData>(std::nullopt, percent);
    }
    static std::shared_ptr<VerticalLayoutData> fill(double percentWidth = 100, double percentHeight = 100) {
        return std::make_shared<VerticalLayoutData>(percentWidth, percentHeight);
    }
    std::string className() const override { return "VerticalLayoutData"; }
};

}  // namespace platform::ui

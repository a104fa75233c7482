#pragma once

#include <memory>

#include "platform/display/Rectangle.hpp"
#include "platform/runtime/EventDispatcher.hpp"

namespace platform::ui {

// Whether a direction scrolls: always, never, or when the content is larger than the view.
enum class ScrollPolicy { Auto, On, Off };

// The scrolling of one view port over its content, without any display: the scroll range, the
// position within it, the wheel. Every scrolling control of the kit keeps one. Raises "scroll"
// (not bubbling) when the position changes.
class Scroller : public runtime::EventDispatcher {
public:
    // Pixels per wheel step.
    static constexpr double WHEEL_STEP = 30;

    // The visible size and the size of the content (and where the content begins).
    void setViewPort(double visibleWidth, double visibleHeight, double contentWidth, double contentHeight,
                     double contentX = 0, double contentY = 0);

    double scrollX() const { return scrollX_; }
    double scrollY() const { return scrollY_; }
    // Clamped to the range.
    void setScrollX(double v);
    void setScrollY(double v);
    double minScrollX() const { return minX_; }
    double minScrollY() const { return minY_; }
    double maxScrollX() const;
    double maxScrollY() const;
    double visibleWidth() const { return visibleW_; }
    double visibleHeight() const { return visibleH_; }
    double contentWidth() const { return contentW_; }
    double contentHeight() const { return contentH_; }

    ScrollPolicy scrollPolicyX() const { return policyX_; }
    void setScrollPolicyX(ScrollPolicy p);
    ScrollPolicy scrollPolicyY() const { return policyY_; }
    void setScrollPolicyY(ScrollPolicy p);
    // Whether the direction scrolls now (by its policy and the sizes).
    bool canScrollX() const;
    bool canScrollY() const;

    // A wheel turn (steps, positive away from the user): vertical when that direction scrolls,
    // else horizontal. True when it moved.
    bool wheel(int delta);
    // The part of the content that shows.
    display::Rectangle visibleBounds() const { return {scrollX_, scrollY_, visibleW_, visibleH_}; }

    std::string className() const override { return "Scroller"; }

private:
    void moved(double oldX, double oldY);
    double visibleW_ = 0, visibleH_ = 0, contentW_ = 0, contentH_ = 0, minX_ = 0, minY_ = 0;
    double scrollX_ = 0, scrollY_ = 0;
    ScrollPolicy policyX_ = ScrollPolicy::Auto, policyY_ = ScrollPolicy::Auto;
};

}  // namespace platform::ui

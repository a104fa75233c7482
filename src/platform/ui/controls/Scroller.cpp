/*
 * Keeps a scroll position within the range that the view and content sizes allow. Every change of
 * position takes the same path: note the old position, clamp the new one, and let moved() raise
 * "scroll" only if they differ, so a request that changes nothing stays silent.
 */
#include "platform/ui/controls/Scroller.hpp"

#include <algorithm>

namespace platform::ui {

void Scroller::setViewPort(double vw, double vh, double cw, double ch, double cx, double cy) {
    const double ox = scrollX_, oy = scrollY_;
    visibleW_ = std::max(0.0, vw);
    visibleH_ = std::max(0.0, vh);
    contentW_ = std::max(0.0, cw);
    contentH_ = std::max(0.0, ch);
    minX_ = cx;
    minY_ = cy;
    // The content may have shrunk under the position.
    scrollX_ = std::clamp(scrollX_, minX_, maxScrollX());
    scrollY_ = std::clamp(scrollY_, minY_, maxScrollY());
    moved(ox, oy);
}

// Never below the minimum, so the bounds given to clamp stay in order. From 0, content of 500 in a
// view of 200 gives 300; content of 100 gives 0.
double Scroller::maxScrollX() const { return std::max(minX_, minX_ + contentW_ - visibleW_); }
double Scroller::maxScrollY() const { return std::max(minY_, minY_ + contentH_ - visibleH_); }

void Scroller::setScrollX(double v) {
    const double ox = scrollX_;
    scrollX_ = std::clamp(v, minX_, maxScrollX());
    moved(ox, scrollY_);
}

void Scroller::setScrollY(double v) {
    const double oy = scrollY_;
    scrollY_ = std::clamp(v, minY_, maxScrollY());
    moved(scrollX_, oy);
}

void Scroller::setScrollPolicyX(ScrollPolicy p) { policyX_ = p; }
void Scroller::setScrollPolicyY(ScrollPolicy p) { policyY_ = p; }

bool Scroller::canScrollX() const {
    return policyX_ == ScrollPolicy::On || (policyX_ == ScrollPolicy::Auto && maxScrollX() > minX_);
}
bool Scroller::canScrollY() const {
    return policyY_ == ScrollPolicy::On || (policyY_ == ScrollPolicy::Auto && maxScrollY() > minY_);
}

bool Scroller::wheel(int delta) {
    const double ox = scrollX_, oy = scrollY_;
    // The range is tested as well because policy On passes canScrollY() even with nothing to
    // scroll, which would keep the wheel from the horizontal direction. A delta of 1 at position
    // 50 gives 20.
    if (canScrollY() && maxScrollY() > minY_) setScrollY(scrollY_ - delta * WHEEL_STEP);
    else if (canScrollX() && maxScrollX() > minX_) setScrollX(scrollX_ - delta * WHEEL_STEP);
    return ox != scrollX_ || oy != scrollY_;
}

void Scroller::moved(double ox, double oy) {
    if (ox != scrollX_ || oy != scrollY_) dispatchEvent(std::make_shared<runtime::Event>(runtime::Event::SCROLL));
}

}  // namespace platform::ui

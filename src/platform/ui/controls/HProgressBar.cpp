/*
 * Keeps a value within a range and draws it as a fill over a background. The setters restore the
 * order minimum, value, maximum before they mark the data invalid; update() then chooses skins,
 * measures, and sizes the fill by fillWidth().
 */
#include "platform/ui/controls/HProgressBar.hpp"

#include <algorithm>

namespace platform::ui {

HProgressBar::HProgressBar(double value, double minimum, double maximum)
    : value_(value), minimum_(minimum), maximum_(std::max(minimum, maximum)) {
    setFocusEnabled(false);
    // Has to follow the correction of the maximum: std::clamp needs a lower bound that is not
    // above the upper one.
    value_ = std::clamp(value_, minimum_, maximum_);
}

void HProgressBar::setValue(double v) {
    v = std::clamp(v, minimum_, maximum_);
    if (v == value_) return;
    value_ = v;
    setInvalid(InvalidationFlag::Data);
}

void HProgressBar::setMinimum(double v) {
    if (v == minimum_) return;
    minimum_ = v;
    // A higher minimum pushes the maximum up. With 0 to 1 and value 0.5, a minimum of 2 makes all
    // three 2.
    maximum_ = std::max(maximum_, v);
    value_ = std::clamp(value_, minimum_, maximum_);
    setInvalid(InvalidationFlag::Data);
}

void HProgressBar::setMaximum(double v) {
    if (v == maximum_) return;
    maximum_ = std::max(v, minimum_);
    value_ = std::clamp(value_, minimum_, maximum_);
    setInvalid(InvalidationFlag::Data);
}

double HProgressBar::fillWidth() const {
    const double range = maximum_ - minimum_;
    const double inner = std::max(0.0, actualWidth() - paddingLeft_ - paddingRight_);
    // With 100 inside the padding, a range of 0 to 50 and value 20, the fill is 40 wide. An empty
    // range gives 0 instead of a division by zero.
    return range > 0 ? inner * (value_ - minimum_) / range : 0;
}

void HProgressBar::update() {
    if (isInvalid(InvalidationFlag::Styles) || isInvalid(InvalidationFlag::State)) {
        const bool off = !enabled();
        background_.show(*this, off && disabledBackgroundSkin_ ? disabledBackgroundSkin_ : backgroundSkin_, 0);
        fill_.show(*this, off && disabledFillSkin_ ? disabledFillSkin_ : fillSkin_, 1);
    }
    const SkinMeasure b = background_.measure(), f = fill_.measure();
    saveMeasurements(std::max(b.width, f.width + paddingLeft_ + paddingRight_),
                     std::max(b.height, f.height + paddingTop_ + paddingBottom_));
    background_.layout(0, 0, actualWidth(), actualHeight());
    const double w = fillWidth();
    if (auto fill = fill_.current()) fill->setVisible(w > 0);
    fill_.layout(paddingLeft_, paddingTop_, w, actualHeight() - paddingTop_ - paddingBottom_);
}

}  // namespace platform::ui

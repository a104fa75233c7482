/*
 * Turns a value within a range into a thumb's place on a track, and presses and drags back into a
 * value. setValue and setRange change the state silently; user input goes through userSet, which
 * adds the CHANGE event. A press on the thumb starts a drag that listens on the stage until the
 * button is released, and update draws the result.
 */
#include "platform/ui/controls/ScrollBar.hpp"

#include <algorithm>

#include "platform/display/MouseEvent.hpp"
#include "platform/display/Stage.hpp"

namespace platform::ui {

using display::MouseEvent;

ScrollBar::ScrollBar(bool vertical) : vertical_(vertical) {
    setFocusEnabled(false);
    // Keeps the skins from being mouse targets, so the local coordinates in onMouseDown are the
    // bar's own.
    setMouseChildren(false);
    addEventListener(MouseEvent::MOUSE_DOWN, this, &ScrollBar::onMouseDown);
}

ScrollBar::~ScrollBar() {
    // A bar destroyed in mid-drag still has listeners on the stage that point to it.
    if (auto s = dragStage_.lock()) {
        s->removeEventListener(MouseEvent::MOUSE_MOVE, this, &ScrollBar::onStageMouseMove);
        s->removeEventListener(MouseEvent::MOUSE_UP, this, &ScrollBar::onStageMouseUp);
    }
}

void ScrollBar::setTrackSkin(display::DisplayObjectPtr skin) { setStyleValue("trackSkin", trackSkin_, std::move(skin)); }
void ScrollBar::setThumbSkin(display::DisplayObjectPtr skin) { setStyleValue("thumbSkin", thumbSkin_, std::move(skin)); }

void ScrollBar::setValue(double v) {
    // std::clamp needs its upper bound no lower than the lower one, which the inner max ensures.
    v = std::clamp(v, minimum_, std::max(minimum_, maximum_));
    if (v == value_) return;
    value_ = v;
    setInvalid(InvalidationFlag::Data);
}

void ScrollBar::setRange(double minimum, double maximum, double page) {
    if (minimum == minimum_ && maximum == maximum_ && page == page_) return;
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    page_ = std::max(0.0, page);
    value_ = std::clamp(value_, minimum_, maximum_);
    setInvalid(InvalidationFlag::Data);
}

// The range is the distance to scroll, so the whole content is range plus page. For a bar 200 long
// with range 300 and page 100 the thumb is 200 * 100 / 400 = 50, or minThumbLength_ if that is
// more, but no longer than the bar.
double ScrollBar::thumbLength() const {
    const double range = maximum_ - minimum_;
    const double len = length();
    if (range <= 0 || page_ <= 0) return len;
    return std::min(len, std::max(minThumbLength_, len * page_ / (range + page_)));
}

double ScrollBar::thumbPosition() const {
    const double range = maximum_ - minimum_;
    if (range <= 0) return 0;
    // Only the track left free by the thumb counts: in that example 150 of 200, so value 150 from
    // a minimum of 0 stands at 75.
    return (length() - thumbLength()) * (value_ - minimum_) / range;
}

void ScrollBar::userSet(double v) {
    const double old = value_;
    setValue(v);
    // Compared after clamping, so pushing on at an end of the range sends nothing.
    if (value_ != old) dispatchEvent(runtime::Event::CHANGE);
}

void ScrollBar::onMouseDown(MouseEvent& e) {
    if (!enabled()) return;
    const double at = vertical_ ? e.localY : e.localX;
    const double pos = thumbPosition(), len = thumbLength();
    if (at >= pos && at < pos + len) {
        dragging_ = true;
        // Keeps the grabbed point under the pointer: a press at 85 on a thumb at 75 stores 10, and
        // the drag does not start with a jump.
        dragOffset_ = at - pos;
        if (auto s = stage()) {
            // Remembers the stage that got the listeners, because stage() may give another or none
            // by the time they are removed.
            dragStage_ = s;
            s->addEventListener(MouseEvent::MOUSE_MOVE, this, &ScrollBar::onStageMouseMove);
            s->addEventListener(MouseEvent::MOUSE_UP, this, &ScrollBar::onStageMouseUp);
        }
        return;
    }
    // A press on the track moves one page towards the pointer.
    userSet(value_ + (at < pos ? -page_ : page_));
}

void ScrollBar::onStageMouseMove(MouseEvent& e) {
    if (!dragging_) return;
    const display::Point local = globalToLocal({e.stageX, e.stageY});
    const double at = (vertical_ ? local.y : local.x) - dragOffset_;
    const double travel = length() - thumbLength();
    if (travel <= 0) return;
    // The inverse of thumbPosition: with a travel of 150, range 0 to 300 and offset 10, a pointer
    // at 130 gives 120 / 150 = 0.8 and so 240. Beyond the ends the ratio is held at 0 or 1.
    userSet(minimum_ + (maximum_ - minimum_) * std::clamp(at / travel, 0.0, 1.0));
}

void ScrollBar::onStageMouseUp(runtime::Event&) {
    dragging_ = false;
    if (auto s = dragStage_.lock()) {
        s->removeEventListener(MouseEvent::MOUSE_MOVE, this, &ScrollBar::onStageMouseMove);
        s->removeEventListener(MouseEvent::MOUSE_UP, this, &ScrollBar::onStageMouseUp);
    }
    dragStage_.reset();
}

void ScrollBar::update() {
    if (isInvalid(InvalidationFlag::Styles)) {
        track_.show(*this, trackSkin_, 0);
        thumb_.show(*this, thumbSkin_, 1);
    }
    const SkinMeasure t = track_.measure(), th = thumb_.measure();
    // Across, the bar is as thick as its widest skin; along, it is sized by its container.
    const double thickness = std::max(vertical_ ? t.width : t.height, vertical_ ? th.width : th.height);
    // Along the bar the natural size leaves room for at least the shortest thumb.
    if (vertical_) saveMeasurements(thickness, std::max(t.height, minThumbLength_));
    else saveMeasurements(std::max(t.width, minThumbLength_), thickness);
    track_.layout(0, 0, actualWidth(), actualHeight());
    const double pos = thumbPosition(), len = thumbLength();
    if (vertical_) thumb_.layout(0, pos, actualWidth(), len);
    else thumb_.layout(pos, 0, len, actualHeight());
}

}  // namespace platform::ui

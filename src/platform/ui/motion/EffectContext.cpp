/*
 * Drives effects through positions from 0 to 1 until they complete or are cancelled.
 * BaseEffectContext turns frame times into positions and hands them, eased, to applyPosition;
 * EventToPositionEffectContext passes positions taken from events to an inner effect; the slide
 * moves two views. stop() and toEnd() finish by raising an event, and the onEnd listener added in
 * the constructor does the ending, so an event raised from outside has the same result. ended_
 * then stays set, so an effect cannot be played again.
 */
#include "platform/ui/motion/EffectContext.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/FrameLoop.hpp"

namespace platform::ui {

using runtime::Event;
using runtime::FrameLoop;

double ease::cubicOut(double t) {
    const double u = 1 - std::clamp(t, 0.0, 1.0);
    return 1 - u * u * u;
}

// --- BaseEffectContext ----------------------------------------------------------------------------

BaseEffectContext::BaseEffectContext(double duration, Ease e)
    : duration_(std::max(0.0, duration)), ease_(std::move(e)) {
    // Calling an empty std::function throws, so it is replaced here.
    if (!ease_) ease_ = ease::linear;
    addEventListener(Event::COMPLETE, this, &BaseEffectContext::onEnd);
    addEventListener(Event::CANCEL, this, &BaseEffectContext::onEnd);
}

BaseEffectContext::~BaseEffectContext() {
    if (playing_) FrameLoop::instance().removeEventListener(Event::ENTER_FRAME, this, &BaseEffectContext::onFrame);
}

void BaseEffectContext::setPosition(double position) {
    // position_ stays uneased, since play() works out its start time from it.
    position_ = std::clamp(position, 0.0, 1.0);
    applyPosition(ease_(position_));
}

void BaseEffectContext::play() {
    if (playing_ || ended_) return;
    // Ending here also keeps onFrame from dividing by zero.
    if (duration_ <= 0) {
        toEnd();
        return;
    }
    playing_ = true;
    // Backdates the start so that playing resumes from the current position: at 0.25 of 2 seconds,
    // the start lies 500 ms ago. Time spent paused therefore does not count.
    startMs_ = FrameLoop::instance().nowMs() - position_ * duration_ * 1000;
    FrameLoop::instance().addEventListener(Event::ENTER_FRAME, this, &BaseEffectContext::onFrame);
}

void BaseEffectContext::pause() {
    if (!playing_) return;
    playing_ = false;
    FrameLoop::instance().removeEventListener(Event::ENTER_FRAME, this, &BaseEffectContext::onFrame);
}

void BaseEffectContext::onFrame(Event&) {
    const double t = (FrameLoop::instance().nowMs() - startMs_) / (duration_ * 1000);
    if (t >= 1) {
        toEnd();
        return;
    }
    setPosition(t);
}

void BaseEffectContext::stop() {
    if (ended_) return;
    pause();
    dispatchEvent(std::make_shared<Event>(Event::CANCEL));
}

void BaseEffectContext::toEnd() {
    if (ended_) return;
    pause();
    // The targets reach the end position before the event makes onEnd call cleanUp.
    setPosition(1);
    dispatchEvent(std::make_shared<Event>(Event::COMPLETE));
}

void BaseEffectContext::onEnd(Event& e) {
    if (ended_) return;
    // Whoever raised it (this effect or its driver), the effect is over.
    ended_ = true;
    // An event raised from outside can arrive while the effect is still playing, so the frame
    // listener has to go here too.
    pause();
    cleanUp(e.type() == Event::COMPLETE);
}

// --- EventToPositionEffectContext ------------------------------------------------------------------

EventToPositionEffectContext::EventToPositionEffectContext(EffectContextPtr context,
                                                           std::shared_ptr<runtime::EventDispatcher> dispatcher,
                                                           std::string eventType, PositionOf positionOf)
    : context_(std::move(context)), eventType_(std::move(eventType)), positionOf_(std::move(positionOf)) {
    addEventListener(Event::COMPLETE, this, &EventToPositionEffectContext::onEnd);
    addEventListener(Event::CANCEL, this, &EventToPositionEffectContext::onEnd);
    setDispatcher(std::move(dispatcher));
}

// The listener holds this object's address and the dispatcher may outlive it.
EventToPositionEffectContext::~EventToPositionEffectContext() { setDispatcher(nullptr); }

void EventToPositionEffectContext::setDispatcher(std::shared_ptr<runtime::EventDispatcher> dispatcher) {
    // The token belongs to the old dispatcher, so it is used before the pointer is replaced.
    if (dispatcher_) dispatcher_->removeEventListener(token_);
    dispatcher_ = std::move(dispatcher);
    token_ = {};
    if (dispatcher_) token_ = dispatcher_->addEventListener(eventType_, [this](Event& e) { onEvent(e); });
}

void EventToPositionEffectContext::onEvent(Event& e) {
    if (positionOf_) context_->setPosition(positionOf_(e));
}

void EventToPositionEffectContext::stop() {
    if (!ended_) dispatchEvent(std::make_shared<Event>(Event::CANCEL));
}

void EventToPositionEffectContext::toEnd() {
    if (!ended_) dispatchEvent(std::make_shared<Event>(Event::COMPLETE));
}

void EventToPositionEffectContext::onEnd(Event& e) {
    if (ended_) return;
    ended_ = true;
    // Detached first, so that no further event moves the inner effect once it ends.
    setDispatcher(nullptr);
    if (e.type() == Event::COMPLETE) context_->toEnd();
    else context_->stop();
}

// --- slides --------------------------------------------------------------------------------------

namespace {

// Moves both views by the same distance so that they stay side by side: going left over a width of
// 300 from x 0, the old view runs from 0 to -300 and the new one from 300 to 0; at an eased
// position of 0.5 they stand at -150 and 150.
class SlideEffectContext : public BaseEffectContext {
public:
    SlideEffectContext(double duration, Ease e, SlideTransitionBuilder::Direction direction,
                       display::DisplayObjectPtr oldView, display::DisplayObjectPtr newView)
        : BaseEffectContext(duration, std::move(e)),
          direction_(direction),
          oldView_(std::move(oldView)),
          newView_(std::move(newView)) {
        const auto& any = newView_ ? newView_ : oldView_;
        const bool sideways = direction_ == SlideTransitionBuilder::Direction::Left ||
                              direction_ == SlideTransitionBuilder::Direction::Right;
        distance_ = any ? (sideways ? any->width() : any->height()) : 0;
        // The present coordinates are taken as the resting places, so the views must be laid out
        // before the effect is made.
        if (oldView_) oldStart_ = sideways ? oldView_->x() : oldView_->y();
        if (newView_) newStart_ = sideways ? newView_->x() : newView_->y();
        // Puts the new view at its starting side before the first frame. It is called here because
        // the base constructor could not reach this class's override.
        applyPosition(0);
    }

protected:
    void applyPosition(double e) override {
        using D = SlideTransitionBuilder::Direction;
        // Towards the left or up, the new view comes in from the right or the bottom.
        const double sign = direction_ == D::Left || direction_ == D::Up ? -1 : 1;
        const bool sideways = direction_ == D::Left || direction_ == D::Right;
        const auto place = [&](const display::DisplayObjectPtr& v, double at) {
            if (!v) return;
            if (sideways) v->setX(std::round(at));
            else v->setY(std::round(at));
        };
        place(oldView_, oldStart_ + sign * distance_ * e);
        place(newView_, newStart_ - sign * distance_ * (1 - e));
    }
    void cleanUp(bool) override {
        const bool sideways = direction_ == SlideTransitionBuilder::Direction::Left ||
                              direction_ == SlideTransitionBuilder::Direction::Right;
        // Cancelled or completed, both views return to their resting coordinate, so the old one is
        // not left displaced.
        if (oldView_) sideways ? oldView_->setX(oldStart_) : oldView_->setY(oldStart_);
        if (newView_) sideways ? newView_->setX(newStart_) : newView_->setY(newStart_);
    }

private:
    SlideTransitionBuilder::Direction direction_;
    display::DisplayObjectPtr oldView_, newView_;
    double distance_ = 0, oldStart_ = 0, newStart_ = 0;
};

}  // namespace

Transition SlideTransitionBuilder::build() const {
    // The settings are copied into the function, so later changes to the builder do not alter it.
    return [duration = duration_, e = ease_, direction = direction_](
               const display::DisplayObjectPtr& oldView, const display::DisplayObjectPtr& newView) -> EffectContextPtr {
        return std::make_shared<SlideEffectContext>(duration, e, direction, oldView, newView);
    };
}

}  // namespace platform::ui

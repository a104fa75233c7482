#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.hpp"
#include "platform/runtime/EventDispatcher.hpp"

namespace platform::ui {

// A running effect (a transition between two views), from position 0 to 1. Whoever ends it
// raises "complete" (it ran to the end) or "cancel" (it was stopped before) on it: the effect's
// own timeline, or the code that drives its position (a drag). A view's owner listens for both.
class IEffectContext : public runtime::EventDispatcher {
public:
    // Seconds from 0 to 1 when it plays on its own.
    virtual double duration() const = 0;
    virtual double position() const = 0;
    virtual void setPosition(double position) = 0;
    // Runs on the frame loop's clock from the current position to 1, then raises "complete".
    virtual void play() = 0;
    virtual void pause() = 0;
    // Stops where it is and raises "cancel".
    virtual void stop() = 0;
    // Jumps to 1 and raises "complete".
    virtual void toEnd() = 0;
    std::string className() const override { return "IEffectContext"; }
};

using EffectContextPtr = std::shared_ptr<IEffectContext>;
// How a navigator moves from one view to the next: an effect over both (either may be null).
using Transition =
    std::function<EffectContextPtr(const display::DisplayObjectPtr& oldView, const display::DisplayObjectPtr& newView)>;
using Ease = std::function<double(double)>;

// Easings of a position from 0 to 1.
namespace ease {
inline double linear(double t) { return t; }
// Fast at first, slowing down at the end.
double cubicOut(double t);
}  // namespace ease

// An effect that plays on the frame loop's clock (virtual in tests): a subclass says in
// applyPosition what a position means to its targets. It ends itself on "complete" or "cancel",
// also when another object raised them on it.
class BaseEffectContext : public IEffectContext {
public:
    explicit BaseEffectContext(double duration, Ease ease = ease::cubicOut);
    ~BaseEffectContext() override;

    double duration() const override { return duration_; }
    double position() const override { return position_; }
    void setPosition(double position) override;
    void play() override;
    void pause() override;
    void stop() override;
    void toEnd() override;
    bool playing() const { return playing_; }

    std::string className() const override { return "BaseEffectContext"; }

protected:
    // The targets at the eased position.
    virtual void applyPosition(double eased) = 0;
    // After "complete" or "cancel": the targets as they are to stay.
    virtual void cleanUp(bool completed) { (void)completed; }

private:
    void onFrame(runtime::Event&);
    void onEnd(runtime::Event& e);
    double duration_;
    Ease ease_;
    double position_ = 0;
    bool playing_ = false;
    bool ended_ = false;
    double startMs_ = 0;
};

// An effect whose position follows events rather than the clock (a drag): each event of the type
// on the dispatcher sets the position to what `positionOf` makes of it. Playing does nothing.
// Detaching it (setDispatcher(null)) stops the following; "complete" and "cancel" raised on it end
// the inner effect the same way.
class EventToPositionEffectContext : public IEffectContext {
public:
    using PositionOf = std::function<double(runtime::Event&)>;
    EventToPositionEffectContext(EffectContextPtr context, std::shared_ptr<runtime::EventDispatcher> dispatcher,
                                 std::string eventType, PositionOf positionOf);
    ~EventToPositionEffectContext() override;

    const EffectContextPtr& context() const { return context_; }
    void setDispatcher(std::shared_ptr<runtime::EventDispatcher> dispatcher);
    const std::shared_ptr<runtime::EventDispatcher>& dispatcher() const { return dispatcher_; }

    double duration() const override { return context_->duration(); }
    double position() const override { return context_->position(); }
    void setPosition(double p) override { context_->setPosition(p); }
    void play() override {}
    void pause() override {}
    void stop() override;
    void toEnd() override;

    std::string className() const override { return "EventToPositionEffectContext"; }

private:
    void onEvent(runtime::Event& e);
    void onEnd(runtime::Event& e);
    EffectContextPtr context_;
    std::shared_ptr<runtime::EventDispatcher> dispatcher_;
    std::string eventType_;
    PositionOf positionOf_;
    runtime::ListenerToken token_{};
    bool ended_ = false;
};

// Slides from the old view to the new one: both move together across the width (or height) of
// the area they share, the old one out on one side while the new one comes in from the other.
// setLeft moves them towards the left (forwards), setRight towards the right (back).
class SlideTransitionBuilder {
public:
    enum class Direction { Left, Right, Up, Down };
    explicit SlideTransitionBuilder(double duration = 0.5, Ease ease = ease::cubicOut)
        : duration_(duration), ease_(std::move(ease)) {}
    SlideTransitionBuilder& setLeft() { return setDirection(Direction::Left); }
    SlideTransitionBuilder& setRight() { return setDirection(Direction::Right); }
    SlideTransitionBuilder& setUp() { return setDirection(Direction::Up); }
    SlideTransitionBuilder& setDown() { return setDirection(Direction::Down); }
    SlideTransitionBuilder& setDirection(Direction d) {
        direction_ = d;
        return *this;
    }
    SlideTransitionBuilder& setDuration(double seconds) {
        duration_ = seconds;
        return *this;
    }
    SlideTransitionBuilder& setEase(Ease e) {
        ease_ = std::move(e);
        return *this;
    }
    Transition build() const;

private:
    double duration_;
    Ease ease_;
    Direction direction_ = Direction::Left;
};

}  // namespace platform::ui

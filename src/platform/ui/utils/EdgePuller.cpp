/*
 * Turns a mouse press near one edge of a display object into a pull distance that ends fully open
 * or back at zero. A press on the target starts watching the stage; enough movement inward makes
 * it a drag, announced by OPENING, and changes of distance are reported by CHANGE. Release hands
 * over to a timed snap on the frame loop, which ends in OPEN or CANCEL. dragging_ stays set until
 * that snap is over.
 */
#include "platform/ui/utils/EdgePuller.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/MouseEvent.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/FrameLoop.hpp"

namespace platform::ui {

using display::MouseEvent;
using runtime::Event;
using runtime::FrameLoop;

namespace {
// How far the pointer moves before a press near the edge counts as a pull.
constexpr double kDragThreshold = 4;
}  // namespace

EdgePuller::EdgePuller(const display::DisplayObjectPtr& target, RelativePosition pullableEdge, double activeBorderSize)
    : target_(target), edge_(pullableEdge), activeBorderSize_(activeBorderSize) {
    if (target) target->addEventListener(MouseEvent::MOUSE_DOWN, this, &EdgePuller::onMouseDown);
}

EdgePuller::~EdgePuller() {
    // The listeners were registered with a bare this, so they must be gone from stage, target and
    // frame loop before the object is.
    stopWatchingStage();
    if (auto t = target_.lock()) t->removeEventListener(MouseEvent::MOUSE_DOWN, this, &EdgePuller::onMouseDown);
    if (snapping_) FrameLoop::instance().removeEventListener(Event::ENTER_FRAME, this, &EdgePuller::onFrame);
}

void EdgePuller::setEnabled(bool v) {
    enabled_ = v;
    // Only a press that hasn't become a drag is dropped; a drag or snap under way runs to its end.
    if (!v && pressed_ && !dragging_) stopWatchingStage();
}

double EdgePuller::maxPullDistance() const {
    auto t = target_.lock();
    if (!t) return 0;
    return edge_ == RelativePosition::Left || edge_ == RelativePosition::Right ? t->width() : t->height();
}

// Movement inward from the edge is positive: on the right edge, a press at 300 with the pointer
// now at 260 gives 40.
double EdgePuller::pullOf(double stageX, double stageY) const {
    switch (edge_) {
        case RelativePosition::Left: return stageX - startX_;
        case RelativePosition::Right: return startX_ - stageX;
        case RelativePosition::Top: return stageY - startY_;
        case RelativePosition::Bottom: return startY_ - stageY;
        case RelativePosition::Auto: break;
    }
    return 0;
}

void EdgePuller::onMouseDown(MouseEvent& e) {
    auto target = target_.lock();
    if (!target || !enabled_ || !simulateTouch_ || active() || opened_) return;
    const auto local = target->globalToLocal({e.stageX, e.stageY});
    const double w = target->width(), h = target->height();
    bool nearEdge = false;
    switch (edge_) {
        case RelativePosition::Left: nearEdge = local.x >= 0 && local.x <= activeBorderSize_; break;
        // Both bounds count: with a width of 300 and a border of 10, x from 290 to 300 starts a
        // press.
        case RelativePosition::Right: nearEdge = local.x <= w && local.x >= w - activeBorderSize_; break;
        case RelativePosition::Top: nearEdge = local.y >= 0 && local.y <= activeBorderSize_; break;
        case RelativePosition::Bottom: nearEdge = local.y <= h && local.y >= h - activeBorderSize_; break;
        case RelativePosition::Auto: break;
    }
    if (!nearEdge) return;
    auto stage = target->stage();
    if (!stage) return;
    pressed_ = true;
    startX_ = e.stageX;
    startY_ = e.stageY;
    stage_ = stage;
    stage->addEventListener(MouseEvent::MOUSE_MOVE, this, &EdgePuller::onStageMove);
    stage->addEventListener(MouseEvent::MOUSE_UP, this, &EdgePuller::onStageUp);
}

void EdgePuller::stopWatchingStage() {
    if (auto stage = stage_.lock()) {
        stage->removeEventListener(MouseEvent::MOUSE_MOVE, this, &EdgePuller::onStageMove);
        stage->removeEventListener(MouseEvent::MOUSE_UP, this, &EdgePuller::onStageUp);
    }
    stage_.reset();
    pressed_ = false;
}

void EdgePuller::setPull(double distance) {
    distance = std::clamp(distance, 0.0, maxPullDistance());
    if (distance == pullDistance_) return;
    pullDistance_ = distance;
    dispatchEvent(std::make_shared<Event>(Event::CHANGE));
}

void EdgePuller::onStageMove(MouseEvent& e) {
    if (!pressed_) return;
    const double pull = pullOf(e.stageX, e.stageY);
    if (!dragging_) {
        // The threshold isn't subtracted afterwards: a first move of 5 sets the pull to 5, not 1.
        if (pull < kDragThreshold || !enabled_) return;
        dragging_ = true;
        auto opening = std::make_shared<Event>(OPENING, false, true);
        if (!dispatchEvent(opening)) {
            dragging_ = false;
            stopWatchingStage();
            return;
        }
    }
    setPull(pull);
}

void EdgePuller::onStageUp(MouseEvent& e) {
    const bool wasDragging = dragging_;
    if (wasDragging) setPull(pullOf(e.stageX, e.stageY));
    stopWatchingStage();
    if (!wasDragging) return;
    // Half-way is enough: of 200, 100 opens and 99 goes back. The second test keeps a target that
    // is gone or has no size from opening, as 0 >= 0 would hold.
    const bool open = pullDistance_ >= maxPullDistance() / 2 && maxPullDistance() > 0;
    snapTo(open, open ? Event::OPEN : Event::CANCEL);
}

void EdgePuller::snapTo(bool open, const std::string& eventAfter) {
    snapFrom_ = pullDistance_;
    snapTo_ = open ? maxPullDistance() : 0;
    snapEvent_ = eventAfter;
    if (snapDuration_ <= 0 || snapFrom_ == snapTo_) {
        setPull(snapTo_);
        dragging_ = false;
        opened_ = open;
        if (!snapEvent_.empty()) dispatchEvent(std::make_shared<Event>(snapEvent_));
        return;
    }
    snapping_ = true;
    snapStartMs_ = FrameLoop::instance().nowMs();
    FrameLoop::instance().addEventListener(Event::ENTER_FRAME, this, &EdgePuller::onFrame);
}

void EdgePuller::onFrame(Event&) {
    // The duration is in seconds, the clock in milliseconds. Going from 120 to 200 in 0.5 s, 250
    // ms gives t = 0.5 and a pull of 160; the cap at 1 keeps a late frame from overshooting.
    const double t = std::min(1.0, (FrameLoop::instance().nowMs() - snapStartMs_) / (snapDuration_ * 1000));
    setPull(snapFrom_ + (snapTo_ - snapFrom_) * t);
    if (t < 1) return;
    // The listener and flags are cleared before the event goes out, so a handler that calls
    // setOpened doesn't meet a half-finished snap.
    FrameLoop::instance().removeEventListener(Event::ENTER_FRAME, this, &EdgePuller::onFrame);
    snapping_ = false;
    dragging_ = false;
    opened_ = snapTo_ > 0;
    if (!snapEvent_.empty()) dispatchEvent(std::make_shared<Event>(snapEvent_));
}

void EdgePuller::setOpened(bool v) {
    if (v == opened_ && !active()) return;
    // A running snap is cut short, and the new one starts from the distance reached so far. No
    // event name is passed on, so neither OPEN nor CANCEL follows.
    if (snapping_) {
        FrameLoop::instance().removeEventListener(Event::ENTER_FRAME, this, &EdgePuller::onFrame);
        snapping_ = false;
    }
    stopWatchingStage();
    dragging_ = false;
    snapTo(v, std::string());
    if (!snapping_) opened_ = v;
}

}  // namespace platform::ui

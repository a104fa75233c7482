/*
 * Shows one shared label as a non-modal pop-up near the pointer once it has rested on a control
 * with a tip text. Over events pick the target and schedule a delayed task; that task fills,
 * measures and places the label. Leaving or pressing goes through hide(), which cancels the task
 * or removes the label, whichever stage was reached.
 */
#include "platform/ui/popups/ToolTipManager.hpp"

#include <algorithm>

#include "platform/display/MouseEvent.hpp"
#include "platform/ui/popups/PopUpManager.hpp"

namespace platform::ui {

using display::MouseEvent;

namespace {
// Walks up from the event's target, so the nearest ancestor with a non-empty text wins: the label
// inside a button yields the button's tip.
std::shared_ptr<UIControl> withToolTip(runtime::EventDispatcher* target) {
    for (auto* o = dynamic_cast<display::DisplayObject*>(target); o; o = o->parent().get())
        if (auto* c = dynamic_cast<UIControl*>(o); c && c->toolTip() && !c->toolTip()->empty()) return c->sharedAs<UIControl>();
    return nullptr;
}
// Below the pointer, clear of the cursor.
constexpr double kOffsetY = 22;
}  // namespace

ToolTipManager::ToolTipManager(const std::shared_ptr<display::Stage>& stage) : stage_(stage) {
    // The tip must not become a pointer target itself, or appearing under the pointer would raise
    // an out event and hide it again.
    tip_->setMouseEnabled(false);
    tip_->setMouseChildren(false);
    stage->addEventListener(MouseEvent::MOUSE_OVER, this, &ToolTipManager::onOver);
    stage->addEventListener(MouseEvent::MOUSE_OUT, this, &ToolTipManager::onOut);
    // Registered for both phases: a capture listener on the stage does not hear presses whose
    // target is the stage itself.
    stage->addEventListener(MouseEvent::MOUSE_DOWN, this, &ToolTipManager::onDown, true);
    stage->addEventListener(MouseEvent::MOUSE_DOWN, this, &ToolTipManager::onDown);
}

ToolTipManager::~ToolTipManager() { dispose(); }

void ToolTipManager::dispose() {
    hide();
    if (auto s = stage_.lock()) {
        s->removeEventListener(MouseEvent::MOUSE_OVER, this, &ToolTipManager::onOver);
        s->removeEventListener(MouseEvent::MOUSE_OUT, this, &ToolTipManager::onOut);
        s->removeEventListener(MouseEvent::MOUSE_DOWN, this, &ToolTipManager::onDown, true);
        s->removeEventListener(MouseEvent::MOUSE_DOWN, this, &ToolTipManager::onDown);
    }
    stage_.reset();
}

void ToolTipManager::onOver(runtime::Event& e) {
    auto control = withToolTip(e.target());
    // Moving between children of one control keeps the running delay or the shown tip.
    if (control == target_.lock()) return;
    hide();
    target_ = control;
    if (!control) return;
    // Weak references, so the waiting task keeps neither object alive; shared_from_this() needs
    // the manager to be owned by a shared_ptr.
    std::weak_ptr<ToolTipManager> weak = std::static_pointer_cast<ToolTipManager>(shared_from_this());
    std::weak_ptr<UIControl> which = control;
    pending_ = runtime::FrameLoop::instance().scheduleAfter(SHOW_DELAY_MS, [weak, which] {
        auto self = weak.lock();
        auto c = which.lock();
        if (!self || !c) return;
        self->pending_ = 0;
        self->showFor(c);
    });
}

void ToolTipManager::onOut(MouseEvent& e) {
    auto still = withToolTip(dynamic_cast<runtime::EventDispatcher*>(e.relatedObject.lock().get()));
    if (still && still == target_.lock()) return;
    hide();
    target_.reset();
}

// The target stays set, so the tip does not return until the pointer has left the control.
void ToolTipManager::onDown(runtime::Event&) { hide(); }

void ToolTipManager::showFor(const std::shared_ptr<UIControl>& control) {
    auto stage = stage_.lock();
    // The control may have left the stage during the delay.
    if (!stage || control->stage() != stage) return;
    tip_->setText(*control->toolTip());
    PopUpManager::addPopUp(tip_, control, false, false);
    // The new text must be measured before width and height are used below.
    tip_->validateNow();
    // The inner max keeps the upper bound from falling below 0 when the tip is wider than the
    // stage, as clamp requires.
    const double x = std::clamp(stage->mouseX(), 0.0, std::max(0.0, stage->stageWidth() - tip_->width()));
    double y = stage->mouseY() + kOffsetY;
    // Flips above the pointer when there is no room below: stage height 600, pointer at 590, tip
    // 20 high gives 612 + 20 > 600, so y is 566.
    if (y + tip_->height() > stage->stageHeight()) y = stage->mouseY() - tip_->height() - 4;
    tip_->setX(std::round(x));
    tip_->setY(std::round(std::max(0.0, y)));
    shown_ = true;
}

void ToolTipManager::hide() {
    if (pending_) runtime::FrameLoop::instance().cancel(pending_);
    pending_ = 0;
    if (!shown_) return;
    shown_ = false;
    PopUpManager::removePopUp(tip_);
}

}  // namespace platform::ui

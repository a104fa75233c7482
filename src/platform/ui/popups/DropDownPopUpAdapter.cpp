/*
 * Keeps one piece of content open beside the control that opened it, and cleans up however it
 * goes. open hands the content to PopUpManager, attaches listeners to stage, content and origin,
 * and calls layout; those listeners lead back to layout or to close. A non-null content_ is what
 * marks the adapter as open, and close clears it before the content is removed, so that handlers
 * running meanwhile find the adapter closed.
 */
#include "platform/ui/popups/DropDownPopUpAdapter.hpp"

#include <algorithm>

#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/display/Stage.hpp"
#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/popups/PopUpManager.hpp"

namespace platform::ui {

using display::MouseEvent;
using runtime::Event;

// Detaches the listeners, which hold a bare this; it neither removes the content nor raises CLOSE.
DropDownPopUpAdapter::~DropDownPopUpAdapter() { stopWatching(); }

void DropDownPopUpAdapter::open(const display::DisplayObjectPtr& content, const display::DisplayObjectPtr& origin) {
    // Without content or an origin on a stage the call is ignored, and a drop-down already open
    // stays.
    if (!content || !origin || !origin->stage()) return;
    if (content_) close();
    content_ = content;
    origin_ = origin;
    auto stage = origin->stage();
    stage_ = stage;
    PopUpManager::addPopUp(content, origin, false, false);
    // Capture: the press is seen before the control under it acts on it; and a press on the
    // stage itself, which has no capture phase.
    stage->addEventListener(MouseEvent::MOUSE_DOWN, this, &DropDownPopUpAdapter::onStageMouseDown, true);
    stage->addEventListener(MouseEvent::MOUSE_DOWN, this, &DropDownPopUpAdapter::onStageMouseDown);
    stage->addEventListener(display::KeyboardEvent::KEY_DOWN, this, &DropDownPopUpAdapter::onStageKeyDown, true,
                            PopUpManager::escapeKeyPriority());
    content->addEventListener(Event::RESIZE, this, &DropDownPopUpAdapter::onContentResize);
    content->addEventListener(Event::REMOVED_FROM_STAGE, this, &DropDownPopUpAdapter::onContentRemoved);
    origin->addEventListener(Event::REMOVED_FROM_STAGE, this, &DropDownPopUpAdapter::onOriginRemoved);
    layout();
    dispatchEvent(std::make_shared<Event>(Event::OPEN));
}

void DropDownPopUpAdapter::layout() {
    auto origin = origin_.lock();
    auto stage = stage_.lock();
    if (!content_ || !origin || !stage) return;
    const auto bounds = origin->getBounds(stage.get());
    auto control = std::dynamic_pointer_cast<UIControl>(content_);
    if (control) {
        // The minimum width is raised to the origin's width but not lowered again, and validation
        // follows so that the size read below includes it.
        if (fitContentMinWidthToOrigin_ && control->minWidth() < bounds.width) control->setMinWidth(bounds.width);
        control->validateNow();
    }
    const double w = content_->width(), h = content_->height();
    // Keeps the content on the stage: with a stage 800 wide, content of 200 and an origin at 700,
    // x becomes 600.
    double x = std::clamp(bounds.x, 0.0, std::max(0.0, double(stage->stageWidth()) - w));
    double y = bounds.bottom();
    // Goes above only if it overflows below and fits above. An origin from 530 to 560 on a stage
    // 600 high, with content of 100, would end at 660, so y becomes 430. If neither side fits, it
    // stays below.
    if (y + h > stage->stageHeight() && bounds.y - h >= 0) y = bounds.y - h;
    content_->setX(std::round(x));
    content_->setY(std::round(y));
}

// Needs content_, origin_ and stage_ still set, so close calls it before clearing them.
void DropDownPopUpAdapter::stopWatching() {
    if (auto stage = stage_.lock()) {
        stage->removeEventListener(MouseEvent::MOUSE_DOWN, this, &DropDownPopUpAdapter::onStageMouseDown, true);
        stage->removeEventListener(MouseEvent::MOUSE_DOWN, this, &DropDownPopUpAdapter::onStageMouseDown);
        stage->removeEventListener(display::KeyboardEvent::KEY_DOWN, this, &DropDownPopUpAdapter::onStageKeyDown, true);
    }
    if (content_) {
        content_->removeEventListener(Event::RESIZE, this, &DropDownPopUpAdapter::onContentResize);
        content_->removeEventListener(Event::REMOVED_FROM_STAGE, this, &DropDownPopUpAdapter::onContentRemoved);
    }
    if (auto origin = origin_.lock())
        origin->removeEventListener(Event::REMOVED_FROM_STAGE, this, &DropDownPopUpAdapter::onOriginRemoved);
}

void DropDownPopUpAdapter::close() {
    if (!content_ || closing_) return;
    // Blocks a second close from the events that the removal sets off. The locals below keep
    // content, origin and stage within reach after the members are cleared.
    closing_ = true;
    stopWatching();
    auto content = std::move(content_);
    content_.reset();
    auto origin = origin_.lock();
    origin_.reset();
    auto stage = stage_.lock();
    stage_.reset();
    // The keyboard went into the list (a press on one of its rows): it comes back to the control
    // that opened it rather than to nobody when the list goes.
    const auto focused = stage ? stage->focus() : nullptr;
    // Worked out before the removal, by walking up from the focused object until the content or
    // the top is reached.
    bool focusInside = false;
    for (display::DisplayObjectPtr o = focused; o && !focusInside; o = o->parent()) focusInside = o == content;
    PopUpManager::removePopUp(content);
    if (focusInside) returnFocusTo(origin);
    // Reset before CLOSE is raised, so that a listener may open the adapter again and close it as
    // usual.
    closing_ = false;
    dispatchEvent(std::make_shared<Event>(Event::CLOSE));
}

void DropDownPopUpAdapter::returnFocusTo(const display::DisplayObjectPtr& origin) {
    auto control = FocusManager::focusOwnerOf(origin.get());
    // An origin that has left the stage, as when its removal closed the drop-down, gets no focus.
    if (!control || !control->stage()) return;
    if (auto manager = FocusManager::forObject(*control)) manager->setFocus(control);
    else control->stage()->setFocus(control->stageFocusTarget());
}

void DropDownPopUpAdapter::onStageMouseDown(Event& e) {
    if (!closeOnPointerActiveOutside_ || !content_) return;
    auto* target = dynamic_cast<display::DisplayObject*>(e.target());
    auto origin = origin_.lock();
    // The origin counts as inside, so a press on the opening control is left for that control to
    // handle. A press on the bare stage meets neither object and closes.
    for (auto* o = target; o; o = o->parent().get())
        if (o == content_.get() || o == origin.get()) return;
    close();
}

void DropDownPopUpAdapter::onStageKeyDown(display::KeyboardEvent& e) {
    if (e.keyCode != display::Keyboard::ESCAPE || !content_ || e.isDefaultPrevented()) return;
    // Taken: the control that opened the drop-down still hears the key, and whatever holds it
    // (a window that closes on Escape) leaves it alone.
    e.preventDefault();
    close();
}

// Content that grows while open may flip above the origin or shift left here.
void DropDownPopUpAdapter::onContentResize(Event&) { layout(); }
void DropDownPopUpAdapter::onOriginRemoved(Event&) { close(); }
void DropDownPopUpAdapter::onContentRemoved(Event&) {
    // Taken off by someone else: the adapter is closed as well.
    if (!closing_) close();
}

}  // namespace platform::ui

/*
 * Connects an editable or selectable text field to the display list: a text model holds the
 * content, selection and scroll position, while this code feeds it property changes, keys, typed
 * text, pointer and focus events. Changes go to the model first and then through updated(), which
 * compares the model with what was last seen and from that requests redraws, moves the field and
 * raises scroll events. Edits by the user pass through userChanged(), which adds the change event.
 * A selection drag listens on the stage until the button is released, and a self-renewing frame
 * loop task blinks the caret while an input field has the focus.
 */
#include "platform/display/TextField.hpp"

#include <stdexcept>

#include <cairo.h>

#include "platform/display/Clipboard.hpp"
#include "platform/display/DisplayErrors.hpp"
#include "platform/display/FocusEvent.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/Mouse.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/VisibleArea.hpp"

namespace platform::display {

using runtime::Event;

namespace {

// Runs a line query on the model and turns its std::out_of_range into the RangeError of the
// display API; other exceptions pass through unchanged.
template <class F>
auto rangeChecked(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const std::out_of_range& e) {
        throw RangeError(e.what());
    }
}

}  // namespace

TextField::TextField(std::shared_ptr<const text::TextLayoutEngine> engine) : model_(std::move(engine)) {
    // The starting revision and box are the baseline, so the first updated() reacts only to what
    // changed after construction.
    seenRevision_ = model_.revision();
    shownBounds_ = ownBounds();
    addEventListener(MouseEvent::MOUSE_DOWN, this, &TextField::onMouseDown);
    addEventListener(MouseEvent::MOUSE_WHEEL, this, &TextField::onMouseWheel);
    addEventListener(FocusEvent::FOCUS_IN, this, &TextField::onFocusIn);
    addEventListener(FocusEvent::FOCUS_OUT, this, &TextField::onFocusOut);
}

TextField::~TextField() {
    if (blinkTask_) runtime::FrameLoop::instance().cancel(blinkTask_);
}

// Must follow a change to the model. The steps are ordered: the old area is reported while x is
// still the old one, then the field moves, and listeners run last, when the field is consistent
// again.
void TextField::updated() {
    const double shift = model_.consumeAutoSizeShiftX();
    const bool redraw = model_.revision() != seenRevision_;
    const Rectangle box = ownBounds();
    const bool resized = box != shownBounds_;
    // The model has changed already; its drawing is clipped to the field, so the box it had is
    // all it covered.
    if (resized || shift != 0) willChangeFrom(shownBounds_);
    shownBounds_ = box;
    // With x at 100 and a shift of -20 the field moves to 80.
    if (shift != 0) setX(x() + shift);
    if (redraw || resized) {
        seenRevision_ = model_.revision();
        if (resized) invalidateRender();
        else invalidateLook();
    }
    if (model_.scrollV() != seenScrollV_ || model_.scrollH() != seenScrollH_) {
        // Stored before the event goes out: a listener that scrolls again re-enters updated(),
        // which then compares with these values and does not report the same scroll twice.
        seenScrollV_ = model_.scrollV();
        seenScrollH_ = model_.scrollH();
        dispatchEvent(std::make_shared<Event>(Event::SCROLL, true));
    }
}

// Setters call updated() directly, so text set by the program raises no change event. A scroll
// event caused by the edit comes before the change event.
void TextField::userChanged(bool textChanged) {
    updated();
    if (textChanged) dispatchEvent(std::make_shared<Event>(Event::CHANGE, true));
}

void TextField::setText(const std::string& v) {
    model_.setText(v);
    updated();
}
void TextField::setHtmlText(const std::string& v) {
    model_.setHtmlText(v);
    updated();
}
void TextField::appendText(const std::string& v) {
    model_.appendText(v);
    updated();
}
void TextField::replaceText(int b, int e, const std::string& v) {
    model_.replaceText(b, e, v);
    updated();
}
void TextField::replaceSelectedText(const std::string& v) {
    model_.replaceSelectedText(v);
    updated();
}
void TextField::setDefaultTextFormat(const TextFormat& f) {
    model_.setDefaultTextFormat(f);
    updated();
}
void TextField::setTextFormat(const TextFormat& f, int b, int e) {
    model_.setTextFormat(f, b, e);
    updated();
}
void TextField::setAutoSize(TextFieldAutoSize v) {
    model_.setAutoSize(v);
    updated();
}
void TextField::setWordWrap(bool v) {
    model_.setWordWrap(v);
    updated();
}
void TextField::setEllipsize(bool v) {
    model_.setEllipsize(v);
    updated();
}
void TextField::setMultiline(bool v) {
    model_.setMultiline(v);
    updated();
}
void TextField::setType(TextFieldType v) {
    model_.setType(v);
    // Only a focused input field blinks; one that becomes an input field without the focus starts
    // in onFocusIn().
    if (v != TextFieldType::Input) stopBlink();
    else if (focused()) startBlink();
    updated();
    // The stage switches text input when the focus moves. Here the focus stays and the type
    // changes, so the field has to tell the window itself.
    if (auto s = stage(); s && focused())
        if (auto w = s->window()) w->setTextInputEnabled(wantsTextInput());
}
void TextField::setSelectable(bool v) {
    model_.setSelectable(v);
    updated();
}
void TextField::setDisplayAsPassword(bool v) {
    model_.setDisplayAsPassword(v);
    updated();
}
void TextField::setRestrict(std::optional<std::string> pattern) {
    model_.setRestrict(std::move(pattern));
    updated();
}
void TextField::setMaxChars(int v) {
    model_.setMaxChars(v);
    updated();
}
void TextField::setWidth(double v) {
    model_.setWidth(v);
    updated();
}
void TextField::setHeight(double v) {
    model_.setHeight(v);
    updated();
}
void TextField::setScrollV(int v) {
    model_.setScrollV(v);
    updated();
}
void TextField::setScrollH(double v) {
    model_.setScrollH(v);
    updated();
}
void TextField::setSelection(int b, int e) {
    model_.setSelection(b, e);
    updated();
}

std::optional<Rectangle> TextField::getCharBoundaries(int charIndex) const {
    auto r = model_.getCharBoundaries(charIndex);
    if (!r) return std::nullopt;
    return Rectangle(r->x, r->y, r->width, r->height);
}

int TextField::getLineOffset(int line) const {
    return rangeChecked([&] { return model_.getLineOffset(line); });
}
int TextField::getLineLength(int line) const {
    return rangeChecked([&] { return model_.getLineLength(line); });
}
TextLineMetrics TextField::getLineMetrics(int line) const {
    return rangeChecked([&] { return model_.getLineMetrics(line); });
}
std::string TextField::getLineText(int line) const {
    return rangeChecked([&] { return model_.getLineText(line); });
}

bool TextField::focused() const {
    auto s = stage();
    return s && s->focus().get() == this;
}

// Text that is neither input nor selectable takes the focus from a click only when tabEnabled() is
// set; mouseEnabled() is required in every case.
bool TextField::allowsMouseFocus() const {
    return mouseEnabled() && (model_.type() == TextFieldType::Input || model_.selectable() || tabEnabled());
}

std::string TextField::autoCursor() const {
    return model_.type() == TextFieldType::Input || model_.selectable() ? MouseCursor::IBEAM : std::string();
}

void TextField::renderOwn(cairo_t* cr) const {
    text::TextDrawOptions options;
    options.focused = focused();
    options.caretVisible = caretOn_;
    // A partial repaint draws only its part of a long text where that comes out exact: glyphs
    // always do, the boxes of selection, caret and underlines only where every clip, the field's
    // own included, falls on whole pixels.
    cairo_save(cr);
    if (VisibleArea::boxesMayClip(cr) && VisibleArea::onWholePixels(cr, ownBounds()))
        VisibleArea::clipToRepaintArea(cr);
    model_.draw(cr, 0, 0, options);
    cairo_restore(cr);
}

bool TextField::keyDownDefault(const KeyboardEvent& e) {
    text::KeyModifiers m;
    m.shift = e.shiftKey;
    m.ctrl = e.ctrlKey;
    m.alt = e.altKey;
    auto result = model_.keyDown(static_cast<int>(e.keyCode), m);
    // A handled key shows the caret at once if it was in its hidden phase. A nonzero blinkTask_
    // means blinking is on; without that test the flag could be set with no task to clear it. The
    // running task is not restarted.
    if (result.handled && caretOn_ == false && blinkTask_) caretOn_ = true;
    userChanged(result.textChanged);
    return result.handled;
}

void TextField::textInputDefault(const std::string& text) {
    if (model_.type() != TextFieldType::Input) return;
    userChanged(model_.inputText(text));
}

// A composition is not yet part of the edit, so this calls updated() and raises no change event.
void TextField::textEditingDefault(const std::string& composition, int cursor) {
    if (model_.type() != TextFieldType::Input) return;
    model_.setComposition(composition, cursor);
    if (caretOn_ == false && blinkTask_) caretOn_ = true;
    updated();
}

void TextField::editRequestDefault(const std::string& type) {
    auto clipboard = Clipboard::generalClipboard();
    if (type == Event::SELECT_ALL) {
        if (model_.selectable()) model_.selectAll();
        updated();
    } else if (type == Event::COPY) {
        // An empty selection leaves the clipboard as it was.
        if (model_.canCopy() && model_.selectionBeginIndex() != model_.selectionEndIndex())
            clipboard->setData(ClipboardFormats::TEXT_FORMAT, model_.selectedText());
    } else if (type == Event::CUT) {
        if (model_.type() != TextFieldType::Input) return;
        // Without a cut text the clipboard stays untouched and no change event is raised.
        if (auto cut = model_.cutSelection()) {
            clipboard->setData(ClipboardFormats::TEXT_FORMAT, *cut);
            userChanged(true);
        }
    } else if (type == Event::PASTE) {
        if (model_.type() != TextFieldType::Input) return;
        // Pasted text takes the same path through the model as typed text.
        if (auto text = clipboard->getData(ClipboardFormats::TEXT_FORMAT)) userChanged(model_.inputText(*text));
    }
}

void TextField::onMouseDown(MouseEvent& me) {
    if (me.eventPhase() != runtime::EventPhase::AtTarget || !model_.selectable()) return;
    double now = runtime::FrameLoop::instance().nowMs();
    if (now - lastDownMs_ <= Stage::DOUBLE_CLICK_MS) {
        // Forgets the press, so a third one starts anew: of presses at 1000, 1300 and 1500 ms the
        // second is a double click, and the third counts as single although only 200 ms have
        // passed.
        lastDownMs_ = -1e9;
        model_.pointerDoubleClick(me.localX, me.localY);
        updated();
        return;
    }
    lastDownMs_ = now;
    model_.pointerDown(me.localX, me.localY, me.shiftKey);
    updated();
    // The stage is listened to because the pointer may leave the field during a drag. The flag
    // keeps a second press before the release from adding the listeners again.
    if (auto s = stage(); s && !dragging_) {
        dragging_ = true;
        dragStage_ = s;
        s->addEventListener(MouseEvent::MOUSE_MOVE, this, &TextField::onStageMouseMove);
        s->addEventListener(MouseEvent::MOUSE_UP, this, &TextField::onStageMouseUp);
    }
}

void TextField::onStageMouseMove(MouseEvent& me) {
    // The event may be aimed at another object, whose local coordinates would be wrong here, so
    // the point is converted from stage coordinates.
    Point p = globalToLocal({me.stageX, me.stageY});
    model_.pointerMove(p.x, p.y);
    updated();
}

void TextField::onStageMouseUp(Event&) {
    model_.pointerUp();
    dragging_ = false;
    // The listeners come off the stage they were added to, even if the field has since left it;
    // the weak pointer is null when that stage is gone.
    if (auto s = dragStage_.lock()) {
        s->removeEventListener(MouseEvent::MOUSE_MOVE, this, &TextField::onStageMouseMove);
        s->removeEventListener(MouseEvent::MOUSE_UP, this, &TextField::onStageMouseUp);
    }
    dragStage_.reset();
}

void TextField::onMouseWheel(MouseEvent& me) {
    if (!mouseWheelEnabled_ || model_.maxScrollV() <= 1) return;
    model_.setScrollV(model_.scrollV() - me.delta);
    updated();
}

void TextField::onFocusIn(Event& e) {
    if (e.eventPhase() != runtime::EventPhase::AtTarget) return;
    if (model_.type() == TextFieldType::Input) startBlink();
    // Focus itself is a drawing option, so fields that don't blink are redrawn too.
    invalidateLook();
}

void TextField::onFocusOut(Event& e) {
    if (e.eventPhase() != runtime::EventPhase::AtTarget) return;
    // What the input method was composing stays with it; the field shows its own text again.
    model_.setComposition({}, 0);
    updated();
    stopBlink();
    // stopBlink() asks for a redraw only if the caret was showing, but the loss of focus has to be
    // drawn in either case.
    invalidateLook();
}

// Stops an earlier blink first, so that one task at most is pending, and begins with the caret
// visible.
void TextField::startBlink() {
    stopBlink();
    caretOn_ = true;
    std::weak_ptr<void> life = lifeToken();
    // The function refers to itself weakly, since a strong reference would be a cycle that is
    // never freed. blinkTick_ is the owner; once stopBlink() resets it, the function no longer
    // reschedules itself.
    auto tick = std::make_shared<std::function<void()>>();
    *tick = [this, life, weakTick = std::weak_ptr<std::function<void()>>(tick)] {
        // Checked before any member is touched, as the field may be gone when the task runs.
        if (life.expired()) return;
        caretOn_ = !caretOn_;
        invalidateLook();
        // Each run stores the id of the next task, so cancelling reaches the one that is pending.
        if (auto t = weakTick.lock()) blinkTask_ = runtime::FrameLoop::instance().scheduleAfter(CARET_BLINK_MS, *t);
    };
    blinkTick_ = tick;
    blinkTask_ = runtime::FrameLoop::instance().scheduleAfter(CARET_BLINK_MS, *tick);
    invalidateLook();
}

void TextField::stopBlink() {
    if (blinkTask_) runtime::FrameLoop::instance().cancel(blinkTask_);
    // Zero marks blinking as off for the key and composition handlers.
    blinkTask_ = 0;
    blinkTick_.reset();
    if (caretOn_) {
        caretOn_ = false;
        invalidateLook();
    }
}

}  // namespace platform::display

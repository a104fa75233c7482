/*
 * Shows multi-line text by putting one auto-sized text field inside a scroll container, which does
 * the scrolling. A setter such as setText() stores its value and marks it invalid; the next
 * update() pushes it into the field. Typing goes the other way: the field's change event copies
 * its text into text_ and is raised again as the area's own. The field exists only from
 * initialize() on, so methods that may run earlier test for it.
 */
#include "platform/ui/controls/TextArea.hpp"

#include "platform/display/FocusEvent.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/TextEvent.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/core/TextEngine.hpp"
#include "platform/ui/layout/LinearLayout.hpp"

namespace platform::ui {

using runtime::Event;

TextArea::TextArea(std::string text) : text_(std::move(text)) {}

// The event goes out at once, while the field keeps the old text until the next update(), so a
// listener should read text(). An equal text raises nothing.
void TextArea::setText(const std::string& v) {
    if (v == text_) return;
    text_ = v;
    setInvalid(InvalidationFlag::Data);
    dispatchEvent(Event::CHANGE);
}

void TextArea::setEditable(bool v) {
    if (v == editable_) return;
    editable_ = v;
    setInvalid(InvalidationFlag::Data);
}

void TextArea::setSelectable(bool v) {
    if (v == selectable_) return;
    selectable_ = v;
    setInvalid(InvalidationFlag::Data);
}

void TextArea::setWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    applyLayout();
    setInvalid(InvalidationFlag::Layout);
}

void TextArea::setRestrict(std::optional<std::string> v) {
    if (v == restrict_) return;
    restrict_ = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

void TextArea::setMaxChars(int v) {
    if (v == maxChars_) return;
    maxChars_ = std::max(0, v);
    setInvalid(InvalidationFlag::Data);
}

int TextArea::selectionBeginIndex() const { return textField_ ? textField_->selectionBeginIndex() : 0; }
int TextArea::selectionEndIndex() const { return textField_ ? textField_->selectionEndIndex() : 0; }
void TextArea::selectRange(int begin, int end) {
    // The field is made in initialize(), so a validation has to run before it can take a
    // selection.
    if (!textField_) validateNow();
    textField_->setSelection(begin, end);
}

ControlState TextArea::currentState() const {
    // Disabled wins over the focus, as hasFocus_ may still be true then.
    if (!enabled()) return ControlState::Disabled;
    return hasFocus_ ? ControlState::Focused : ControlState::Enabled;
}

void TextArea::setSkinForState(ControlState state, display::DisplayObjectPtr skin) {
    setStateStyleValue("skin", stateSkins_, state, std::move(skin));
}

display::DisplayObjectPtr TextArea::getSkinForState(ControlState state) const {
    auto it = stateSkins_.find(state);
    return it == stateSkins_.end() ? nullptr : it->second;
}

void TextArea::refreshBackgroundSkin() {
    // A state with no skin, or a null one, falls back to the container's background.
    if (auto s = getSkinForState(currentState())) background_.show(*this, s, 0);
    else ScrollContainer::refreshBackgroundSkin();
}

display::InteractiveObjectPtr TextArea::stageFocusTarget() {
    if (textField_) return textField_;
    return ScrollContainer::stageFocusTarget();
}

std::optional<runtime::Value> TextArea::propertyValue(const std::string& name) const {
    if (name == "text") return runtime::Value(text_);
    return std::nullopt;
}

// Builds a new layout on each call, so no Justify from wrapped text remains once wrapping is off.
void TextArea::applyLayout() {
    // Wrapped text takes the visible width; unwrapped text is as wide as its longest line.
    auto layout = std::make_shared<VerticalLayout>();
    if (wordWrap_) layout->setHorizontalAlign(HorizontalAlign::Justify);
    viewPort_->setLayout(layout);
}

void TextArea::initialize() {
    textField_ = makeTextField();
    textField_->setMultiline(true);
    // The field grows with its text, which gives the container something to scroll; the wheel is
    // turned off in the field for the same reason.
    textField_->setAutoSize(text::TextFieldAutoSize::Left);
    textField_->setMouseWheelEnabled(false);
    textField_->setTabEnabled(false);
    textField_->addEventListener(Event::CHANGE, this, &TextArea::onFieldChange);
    textField_->addEventListener(display::FocusEvent::FOCUS_IN, this, &TextArea::onFieldFocusIn);
    textField_->addEventListener(display::FocusEvent::FOCUS_OUT, this, &TextArea::onFieldFocusOut);
    // Keys are watched besides text input, because an arrow key can move the caret without
    // changing the text.
    textField_->addEventListener(display::KeyboardEvent::KEY_DOWN, this, &TextArea::onFieldInput);
    textField_->addEventListener(display::TextEvent::TEXT_INPUT, this, &TextArea::onFieldInput);
    applyLayout();
    ScrollContainer::addChild(textField_);
}

void TextArea::onFieldChange(Event& e) {
    e.stopPropagation();
    // From here text_ equals the field's text, so the Data pass in update() does not write it
    // back.
    text_ = textField_->text();
    revealCaret_ = true;
    setInvalid(InvalidationFlag::Data);
    viewPort_->setInvalid(InvalidationFlag::Layout);
    dispatchEvent(Event::CHANGE);
}

void TextArea::onFieldInput(Event&) {
    revealCaret_ = true;
    setInvalid(InvalidationFlag::Scroll);
}

void TextArea::onFieldFocusIn(Event&) {
    hasFocus_ = true;
    setInvalid(InvalidationFlag::State);
    stateChanged();
}

void TextArea::onFieldFocusOut(Event&) {
    hasFocus_ = false;
    setInvalid(InvalidationFlag::State);
    stateChanged();
}

void TextArea::update() {
    const bool data = isInvalid(InvalidationFlag::Data), styles = isInvalid(InvalidationFlag::Styles),
               state = isInvalid(InvalidationFlag::State);
    if (data || styles || state) {
        textField_->setType(editable_ && enabled() ? text::TextFieldType::Input : text::TextFieldType::Dynamic);
        textField_->setSelectable(selectable_ && enabled());
        textField_->setWordWrap(wordWrap_);
        textField_->setRestrict(restrict_);
        textField_->setMaxChars(maxChars_);
        const text::TextFormat format = enabledStateTextFormat();
        if (styles || state || textField_->text() != text_) {
            // A new style or state reapplies the same text, so the selection is put back. After a
            // different text the old indexes might not fit and are dropped.
            const bool same = textField_->text() == text_;
            const int b = textField_->selectionBeginIndex(), e = textField_->selectionEndIndex();
            setFieldText(*textField_, text_, false, format);
            ++textApplications_;
            if (same) textField_->setSelection(b, e);
            // The field is no control: its new height reaches the view port from here.
            viewPort_->setInvalid(InvalidationFlag::Layout);
        }
    }
    // Must come before the reveal, which uses the field's position after layout.
    ScrollContainer::update();
    if (revealCaret_ && hasFocus_) {
        revealCaret_ = false;
        // The caret's box in the field (the field is as tall as its text, so never scrolled).
        const text::TextRect c = textField_->model().layout().caretRect(textField_->caretIndex());
        // With the field at y 0, a caret at c.y 40 and 16 high gives a box from 40 to 56 + 2 * g.
        // A caret of no width counts as 1 wide.
        const double g = text::TextFieldModel::GUTTER;
        // With the field's gutter above and below, so that the first and the last line show whole.
        display::Rectangle r(textField_->x() + c.x + g, textField_->y() + c.y, std::max(1.0, c.width), c.height + 2 * g);
        scrollToRectangle(r);
    }
    // A reveal asked for without the focus is dropped, so it cannot scroll the area later.
    revealCaret_ = false;
}

}  // namespace platform::ui

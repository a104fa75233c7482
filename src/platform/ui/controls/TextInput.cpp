/*
 * Wraps one editable text field and a second, passive field for the prompt in a control with a
 * background, padding and an error callout. Setters store values and mark them invalid; update()
 * pushes them into the fields, applies a waiting selection, measures, places the parts and brings
 * the callout up to date. User edits come back through onFieldChange(), which stores the field's
 * text and raises the input's own event. Focus and the error string together decide both the
 * state, and so the skin, and whether the callout shows. The fields exist only from initialize()
 * on, so the index getters and the focus target allow for their absence.
 */
#include "platform/ui/controls/TextInput.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/FocusEvent.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/runtime/Secret.hpp"
#include "platform/runtime/Utf8.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/core/TextEngine.hpp"
#include "platform/ui/popups/Callout.hpp"

namespace platform::ui {

using runtime::Event;

TextInput::TextInput(std::string text, std::optional<std::string> prompt)
    : text_(std::move(text)), prompt_(std::move(prompt)) {
    addEventListener(display::KeyboardEvent::KEY_DOWN, this, &TextInput::onKeyDown);
}

// The callout is held only weakly here, so letting go of it would not close it. After dispose()
// the pointer is empty and nothing is left to do.
TextInput::~TextInput() {
    if (auto c = errorCallout_.lock()) c->close();
}

void TextInput::dispose() {
    if (auto c = errorCallout_.lock()) c->close();
    errorCallout_.reset();
    UIControl::dispose();
}

void TextInput::setText(const std::string& v) {
    // This also covers v being a reference to text_ itself, as text() returns: the wipe below
    // would otherwise destroy the new value too.
    if (v == text_) return;
    // The text may be a password: a shorter one must not leave the end of the longer in the buffer.
    runtime::wipe(text_);
    text_ = v;
    setInvalid(InvalidationFlag::Data);
    // Code that sets the text is told like the user's typing is.
    dispatchEvent(Event::CHANGE);
}

void TextInput::setPrompt(std::optional<std::string> v) {
    if (v == prompt_) return;
    prompt_ = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

void TextInput::setDisplayAsPassword(bool v) {
    if (v == displayAsPassword_) return;
    displayAsPassword_ = v;
    setInvalid(InvalidationFlag::Data);
}

void TextInput::setRestrict(std::optional<std::string> v) {
    if (v == restrict_) return;
    restrict_ = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

void TextInput::setMaxChars(int v) {
    if (v == maxChars_) return;
    // A negative limit is stored as 0.
    maxChars_ = std::max(0, v);
    setInvalid(InvalidationFlag::Data);
}

void TextInput::setEditable(bool v) {
    if (v == editable_) return;
    editable_ = v;
    setInvalid(InvalidationFlag::Data);
}

void TextInput::setSelectable(bool v) {
    if (v == selectable_) return;
    selectable_ = v;
    setInvalid(InvalidationFlag::Data);
}

void TextInput::setErrorString(std::optional<std::string> v) {
    // No value and an empty string differ: an empty string still gives the Error state, but no
    // callout.
    if (v == errorString_) return;
    errorString_ = std::move(v);
    setInvalid(InvalidationFlag::State);
    stateChanged();
}

// The first match wins: an enabled input with both focus and error reports Error, not Focused. The
// callout therefore tests hasFocus_ itself.
ControlState TextInput::currentState() const {
    if (!enabled()) return ControlState::Disabled;
    if (errorString_) return ControlState::Error;
    if (hasFocus_) return ControlState::Focused;
    return ControlState::Enabled;
}

int TextInput::selectionBeginIndex() const { return textField_ ? textField_->selectionBeginIndex() : 0; }
int TextInput::selectionEndIndex() const { return textField_ ? textField_->selectionEndIndex() : 0; }
int TextInput::caretIndex() const { return textField_ ? textField_->caretIndex() : 0; }

void TextInput::selectRange(int begin, int end) {
    // The field may not exist yet, or hold an older text: the next validation applies it.
    pendingSelection_ = {begin, end};
    setInvalid(InvalidationFlag::Selection);
    if (textField_ && textField_->text() == text_) {
        textField_->setSelection(begin, end);
        pendingSelection_.reset();
    }
}

// Counts code points, not bytes: a two-byte UTF-8 character takes one index.
void TextInput::selectAll() { selectRange(0, int(runtime::codePointCount(text_))); }

void TextInput::setSkinForState(ControlState state, display::DisplayObjectPtr skin) {
    setStateStyleValue("skin", stateSkins_, state, std::move(skin));
}

display::DisplayObjectPtr TextInput::getSkinForState(ControlState state) const {
    auto it = stateSkins_.find(state);
    return it == stateSkins_.end() ? nullptr : it->second;
}

// The result is null when neither the state nor the input has a skin.
display::DisplayObjectPtr TextInput::skinForCurrentState() const {
    if (auto s = getSkinForState(currentState())) return s;
    return backgroundSkin_;
}

bool TextInput::isSkinPart(const display::DisplayObject* o) const {
    // The pointer tests keep a null o from matching a field that has not been made yet.
    return background_.holds(o) || (textField_ && o == textField_.get()) || (promptField_ && o == promptField_.get());
}

display::InteractiveObjectPtr TextInput::stageFocusTarget() {
    if (textField_) return textField_;
    return UIControl::stageFocusTarget();
}

std::optional<runtime::Value> TextInput::propertyValue(const std::string& name) const {
    if (name == "text") return runtime::Value(text_);
    return std::nullopt;
}

void TextInput::onFieldChange(Event& e) {
    // The field's own "change" stops here; the input raises its own.
    e.stopPropagation();
    // Wiped for the same reason as in setText(). Afterwards text_ equals the field's text, so
    // update() does not write it back and the caret stays.
    runtime::wipe(text_);
    text_ = textField_->text();
    setInvalid(InvalidationFlag::Data);
    dispatchEvent(Event::CHANGE);
}

void TextInput::onFieldFocusIn(Event&) {
    hasFocus_ = true;
    setInvalid(InvalidationFlag::State);
    stateChanged();
}

void TextInput::onFieldFocusOut(Event&) {
    // Cleared first, because refreshErrorCallout() reads it to decide that the callout must go.
    hasFocus_ = false;
    // The error's callout goes with the focus at once, not only at the next validation.
    refreshErrorCallout();
    setInvalid(InvalidationFlag::State);
    stateChanged();
}

void TextInput::onKeyDown(display::KeyboardEvent& e) {
    // A listener that has prevented the key's default also holds back "enter".
    if (e.isDefaultPrevented()) return;
    if (e.keyCode == display::Keyboard::ENTER || e.keyCode == display::Keyboard::NUMPAD_ENTER)
        dispatchEvent(ControlEvent::ENTER);
}

void TextInput::initialize() {
    textField_ = makeTextField();
    textField_->setType(text::TextFieldType::Input);
    // The input is the tab stop, not the field inside it.
    textField_->setTabEnabled(false);
    textField_->addEventListener(Event::CHANGE, this, &TextInput::onFieldChange);
    textField_->addEventListener(display::FocusEvent::FOCUS_IN, this, &TextInput::onFieldFocusIn);
    textField_->addEventListener(display::FocusEvent::FOCUS_OUT, this, &TextInput::onFieldFocusOut);
    promptField_ = makeTextField();
    promptField_->setSelectable(false);
    promptField_->setMouseEnabled(false);
    // The prompt field sizes itself to its text, so update() can use its width as a measure.
    promptField_->setAutoSize(text::TextFieldAutoSize::Left);
    addPart(promptField_);
    addPart(textField_);
}

void TextInput::refreshErrorCallout() {
    // Opens, updates or closes the callout so that it matches this condition; calling it again
    // with nothing changed opens no second one.
    const bool want = hasFocus_ && errorString_ && !errorString_->empty() && stage();
    auto callout = errorCallout_.lock();
    if (want && !callout) {
        callout = TextCallout::show(*errorString_, sharedAs<TextInput>(), RelativePosition::Right, false);
        callout->setVariant(ERROR_CALLOUT_VARIANT);
        callout->setCloseOnPointerOutside(false);
        // Only a message: a press on it reaches whatever lies under it.
        callout->setMouseEnabled(false);
        callout->setMouseChildren(false);
        errorCallout_ = callout;
    } else if (want) {
        callout->setText(*errorString_);
    } else if (callout) {
        // Forgotten before it is closed, so errorCallout() already gives null while close() runs.
        errorCallout_.reset();
        callout->close();
    }
}

void TextInput::update() {
    const bool data = isInvalid(InvalidationFlag::Data), styles = isInvalid(InvalidationFlag::Styles),
               state = isInvalid(InvalidationFlag::State);
    if (styles || state) background_.show(*this, skinForCurrentState(), 0);
    if (data || styles || state) {
        textField_->setType(editable_ && enabled() ? text::TextFieldType::Input : text::TextFieldType::Dynamic);
        textField_->setSelectable(selectable_ && enabled());
        textField_->setDisplayAsPassword(displayAsPassword_);
        textField_->setRestrict(restrict_);
        textField_->setMaxChars(maxChars_);
        textField_->setEmbedFonts(embedFonts_);
        const text::TextFormat format = enabledStateTextFormat();
        // Skipped when only settings such as the character limit changed, which leaves the field's
        // text and selection alone.
        if (styles || state || textField_->text() != text_) {
            // Keep the caret where it was when only the look changes.
            const int b = textField_->selectionBeginIndex(), e = textField_->selectionEndIndex();
            const bool same = textField_->text() == text_;
            setFieldText(*textField_, text_, false, format);
            if (same) textField_->setSelection(b, e);
            else textField_->setSelection(textField_->length(), textField_->length());
        }
        setFieldText(*promptField_, prompt_.value_or(""), false, promptTextFormat_.value_or(format));
    }
    // Comes after the text is applied, as that sets a selection of its own.
    if (pendingSelection_) {
        textField_->setSelection(pendingSelection_->first, pendingSelection_->second);
        pendingSelection_.reset();
    }
    // Settled before measuring, since a hidden prompt adds nothing to the width below.
    promptField_->setVisible(text_.empty() && prompt_ && !prompt_->empty());

    const double padW = paddingLeft_ + paddingRight_, padH = paddingTop_ + paddingBottom_;
    const double lineH = textField_->textHeight() + 2 * text::TextFieldModel::GUTTER;
    const SkinMeasure skin = background_.measure();
    // The field keeps the engine's gutter on both sides of the text, as the prompt's does.
    const double contentW = std::max({std::ceil(textField_->textWidth() + 2 * text::TextFieldModel::GUTTER),
                                      promptField_->visible() ? promptField_->width() : 0.0, 20.0});
    // The skin can enlarge the input but not shrink it below its content: content 100 with padding
    // 20 and a skin 150 wide measures 150.
    saveMeasurements(std::max(contentW + padW, skin.width), std::max(lineH + padH, skin.height), skin.minWidth, skin.minHeight);
    const double innerW = std::max(0.0, actualWidth() - padW), innerH = actualHeight() - padH;
    double y = paddingTop_;
    // With an inner height of 40 and a line of 24, Middle adds 8 and Bottom 16. A line taller than
    // the space stays at the top padding.
    if (verticalAlign_ == VerticalAlign::Middle) y += std::max(0.0, (innerH - lineH) / 2);
    else if (verticalAlign_ == VerticalAlign::Bottom) y += std::max(0.0, innerH - lineH);
    textField_->setWidth(innerW);
    textField_->setHeight(lineH);
    textField_->setX(paddingLeft_);
    // Both fields get the same rounded position, so the prompt sits where the typed text will
    // start.
    textField_->setY(std::round(y));
    promptField_->setX(paddingLeft_);
    promptField_->setY(std::round(y));
    background_.layout(0, 0, actualWidth(), actualHeight());
    refreshErrorCallout();
}

}  // namespace platform::ui

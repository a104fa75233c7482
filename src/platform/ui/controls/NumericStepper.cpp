/*
 * Keeps one number within a range and on a step grid, and shows it in a text input between two
 * buttons. Button triggers, keys and committed text all end in setValue, where restrain corrects
 * the number before it is stored, shown and announced. Changes to the range or the step send the
 * current value through setValue again. The text is written at once by showValue, while variants,
 * button states and layout wait for update.
 */
#include "platform/ui/controls/NumericStepper.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/display/FocusEvent.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"

namespace platform::ui {

using display::Keyboard;
using display::KeyboardEvent;
using runtime::Event;

namespace {

// Whole numbers go through long long and so show without a decimal part, 5.0 as 5. The bound of
// 1e15 keeps the cast within the integer's range; larger, fractional and non-finite values take
// fmt's own form.
std::string shortestText(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15)
        return fmt::format("{}", static_cast<long long>(v));
    return fmt::format("{}", v);
}

}  // namespace

NumericStepper::NumericStepper(double value, double minimum, double maximum, double step)
    : value_(value),
      minimum_(minimum),
      maximum_(std::max(minimum, maximum)),
      step_(step > 0 ? step : 0),
      textInput_(std::make_shared<TextInput>()),
      decrementButton_(std::make_shared<Button>("-")),
      incrementButton_(std::make_shared<Button>("+")) {
    // Done in the body because restrain reads minimum_, maximum_ and step_, which must be settled
    // first.
    value_ = restrain(value);
    decrementButton_->setFocusEnabled(false);
    incrementButton_->setFocusEnabled(false);
    decrementButton_->addEventListener(TriggerEvent::TRIGGER, [this](Event&) { decrement(); });
    incrementButton_->addEventListener(TriggerEvent::TRIGGER, [this](Event&) { increment(); });
    textInput_->addEventListener(KeyboardEvent::KEY_DOWN, this, &NumericStepper::onKeyDown);
    textInput_->addEventListener(display::FocusEvent::FOCUS_OUT, this, &NumericStepper::onFocusOut);
    // The backslash makes the last hyphen a plain minus sign instead of a range mark as in 0-9.
    textInput_->setRestrict(std::string("0-9.\\-"));
}

double NumericStepper::restrain(double v) const {
    if (!std::isfinite(v)) v = minimum_;
    if (step_ > 0) {
        // On the steps counted from the minimum; a tiny rest from the arithmetic does not count.
        const double steps = std::round((v - minimum_) / step_);
        v = minimum_ + steps * step_;
        // With a step of 0.1, 3 * 0.1 gives 0.30000000000000004, which this brings back to 0.3.
        v = std::round(v * 1e10) / 1e10;
    }
    // The clamp comes last, so the range wins over the grid: from 0 to 1 in steps of 0.6, 1 rounds
    // to two steps, 1.2, and ends as 1.
    return std::clamp(v, minimum_, maximum_);
}

void NumericStepper::setValue(double v) {
    v = restrain(v);
    if (v == value_) {
        // The value stands, but the input may hold text that rounded to it, such as 0.504 for 0.5
        // at step 0.01.
        showValue();
        return;
    }
    value_ = v;
    setInvalid(InvalidationFlag::Data);
    showValue();
    dispatchEvent(std::make_shared<Event>(Event::CHANGE));
}

// A minimum above the maximum pushes the maximum up, while setMaximum stops at the minimum. So the
// order matters when a range moves down: from 5..10 to 0..1, setting the maximum first stops it at
// 5 and leaves 0..5; setting the minimum first gives 0..1.
void NumericStepper::setMinimum(double v) {
    if (!std::isfinite(v) || v == minimum_) return;
    minimum_ = v;
    maximum_ = std::max(maximum_, minimum_);
    setValue(value_);
}

void NumericStepper::setMaximum(double v) {
    if (!std::isfinite(v) || v == maximum_) return;
    maximum_ = std::max(v, minimum_);
    setValue(value_);
}

// A step of 0 is accepted and turns the grid off: restrain then only clamps, and increment and
// decrement change nothing.
void NumericStepper::setStep(double v) {
    if (!std::isfinite(v) || v < 0 || v == step_) return;
    step_ = v;
    setValue(value_);
}

void NumericStepper::setEditable(bool v) {
    if (v == editable_) return;
    editable_ = v;
    setInvalid(InvalidationFlag::State);
}

void NumericStepper::setValueToText(ValueToText fn) {
    valueToText_ = std::move(fn);
    showValue();
}

void NumericStepper::showValue() { textInput_->setText(valueToText_ ? valueToText_(value_) : shortestText(value_)); }

// Runs on every loss of focus, even when nothing was typed, so a custom valueToText_ needs a
// textToValue_ that reads its text back to the same value.
void NumericStepper::commitText() {
    const std::string text = textInput_->text();
    std::optional<double> parsed = textToValue_ ? textToValue_(text) : runtime::parseFloat(text);
    if (parsed) setValue(*parsed);
    else showValue();
}

void NumericStepper::onKeyDown(KeyboardEvent& e) {
    if (e.isDefaultPrevented() || !enabled()) return;
    switch (e.keyCode) {
        case Keyboard::UP: increment(); break;
        case Keyboard::DOWN: decrement(); break;
        // May overshoot, as restrain cuts it back: 0.95 at step 0.01 asks for 1.05 and gets a
        // maximum of 1.
        case Keyboard::PAGE_UP: setValue(value_ + 10 * step_); break;
        case Keyboard::PAGE_DOWN: setValue(value_ - 10 * step_); break;
        case Keyboard::HOME: setValue(minimum_); break;
        case Keyboard::END: setValue(maximum_); break;
        case Keyboard::ENTER:
        case Keyboard::NUMPAD_ENTER: commitText(); break;
        default: return;
    }
    e.preventDefault();
}

void NumericStepper::onFocusOut(Event&) { commitText(); }

std::optional<runtime::Value> NumericStepper::propertyValue(const std::string& name) const {
    if (name == "value") return runtime::Value(value_);
    return std::nullopt;
}

void NumericStepper::initialize() {
    addPart(decrementButton_);
    addPart(textInput_);
    addPart(incrementButton_);
    showValue();
}

void NumericStepper::update() {
    if (isInvalid(InvalidationFlag::Styles)) {
        textInput_->setVariant(customTextInputVariant_.value_or(CHILD_VARIANT_TEXT_INPUT));
        decrementButton_->setVariant(customDecrementButtonVariant_.value_or(CHILD_VARIANT_DECREMENT_BUTTON));
        incrementButton_->setVariant(customIncrementButtonVariant_.value_or(CHILD_VARIANT_INCREMENT_BUTTON));
    }
    textInput_->setEditable(editable_ && enabled());
    textInput_->setEnabled(enabled());
    decrementButton_->setEnabled(enabled() && value_ > minimum_);
    incrementButton_->setEnabled(enabled() && value_ < maximum_);
    for (const auto& c :
         {std::static_pointer_cast<UIControl>(decrementButton_), std::static_pointer_cast<UIControl>(textInput_),
          std::static_pointer_cast<UIControl>(incrementButton_)}) {
        // The setSize calls below fixed the heights in the last pass; without the reset that
        // height would be measured instead of the natural one.
        c->resetHeight();
        c->validateNow();
    }
    const double h = std::max({textInput_->height(), decrementButton_->height(), incrementButton_->height()});
    const double buttons = std::max(decrementButton_->width(), h) + std::max(incrementButton_->width(), h);
    saveMeasurements(textInput_->width() + buttons, h, buttons + textInput_->minWidth(), h);
    // A button is at least as wide as the row is high. With h 20, a decrement button 12 wide and
    // an actual width of 100, bw is 20, the text spans 20 to 80 and the increment button starts at
    // 80.
    const double bw = std::max(decrementButton_->width(), h);
    decrementButton_->setSize(bw, actualHeight());
    textInput_->setX(bw);
    textInput_->setSize(std::max(0.0, actualWidth() - 2 * bw), actualHeight());
    incrementButton_->setX(actualWidth() - bw);
    incrementButton_->setSize(bw, actualHeight());
    for (const auto& c :
         {std::static_pointer_cast<UIControl>(decrementButton_), std::static_pointer_cast<UIControl>(textInput_),
          std::static_pointer_cast<UIControl>(incrementButton_)})
        c->validateNow();
}

}  // namespace platform::ui

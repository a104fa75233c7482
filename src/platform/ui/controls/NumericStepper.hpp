#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/KeyboardEvent.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/TextInput.hpp"

namespace platform::ui {

// A number between a minimum and a maximum, moved by a step with the buttons beside its text (or
// Up and Down, Page Up and Page Down by ten steps, Home and End), or typed in when editable and
// taken on Enter or when the input loses the focus (text that is no number shows the value
// again). Every value is kept within the range and on the steps counted from the minimum. "change"
// follows every real change of the value.
class NumericStepper : public UIControl {
public:
    static inline const std::string CHILD_VARIANT_TEXT_INPUT = "numericStepper_textInput";
    static inline const std::string CHILD_VARIANT_DECREMENT_BUTTON = "numericStepper_decrementButton";
    static inline const std::string CHILD_VARIANT_INCREMENT_BUTTON = "numericStepper_incrementButton";

    using ValueToText = std::function<std::string(double)>;
    using TextToValue = std::function<std::optional<double>(const std::string&)>;

    explicit NumericStepper(double value = 0, double minimum = 0, double maximum = 1, double step = 0.01);

    double value() const { return value_; }
    void setValue(double v);
    double minimum() const { return minimum_; }
    void setMinimum(double v);
    double maximum() const { return maximum_; }
    void setMaximum(double v);
    double step() const { return step_; }
    void setStep(double v);
    // Whether the number can be typed (else only the buttons and keys change it).
    bool editable() const { return editable_; }
    void setEditable(bool v);
    // The text of a value (by default the shortest that shows it) and the value of a text.
    void setValueToText(ValueToText fn);
    void setTextToValue(TextToValue fn) { textToValue_ = std::move(fn); }

    void increment() { setValue(value_ + step_); }
    void decrement() { setValue(value_ - step_); }

    // Styles.
    const std::optional<std::string>& customTextInputVariant() const { return customTextInputVariant_; }
    void setCustomTextInputVariant(std::optional<std::string> v) {
        setStyleValue("customTextInputVariant", customTextInputVariant_, std::move(v));
    }
    const std::optional<std::string>& customDecrementButtonVariant() const { return customDecrementButtonVariant_; }
    void setCustomDecrementButtonVariant(std::optional<std::string> v) {
        setStyleValue("customDecrementButtonVariant", customDecrementButtonVariant_, std::move(v));
    }
    const std::optional<std::string>& customIncrementButtonVariant() const { return customIncrementButtonVariant_; }
    void setCustomIncrementButtonVariant(std::optional<std::string> v) {
        setStyleValue("customIncrementButtonVariant", customIncrementButtonVariant_, std::move(v));
    }

    const std::shared_ptr<TextInput>& textInput() const { return textInput_; }
    const std::shared_ptr<Button>& decrementButton() const { return decrementButton_; }
    const std::shared_ptr<Button>& incrementButton() const { return incrementButton_; }

    display::InteractiveObjectPtr stageFocusTarget() override { return textInput_->stageFocusTarget(); }
    // Its text input shows the focus by its own border.
    bool hasFocusedLook() const override { return true; }
    std::optional<runtime::Value> propertyValue(const std::string& name) const override;

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(NumericStepper)); }
    std::string className() const override { return "NumericStepper"; }

protected:
    void initialize() override;
    void update() override;
    bool isSkinPart(const display::DisplayObject* o) const override {
        return o == textInput_.get() || o == decrementButton_.get() || o == incrementButton_.get();
    }

private:
    void onKeyDown(display::KeyboardEvent& e);
    void onFocusOut(runtime::Event&);
    void commitText();
    void showValue();
    double restrain(double v) const;

    double value_, minimum_, maximum_, step_;
    bool editable_ = true;
    ValueToText valueToText_;
    TextToValue textToValue_;
    std::optional<std::string> customTextInputVariant_, customDecrementButtonVariant_, customIncrementButtonVariant_;
    std::shared_ptr<TextInput> textInput_;
    std::shared_ptr<Button> decrementButton_, incrementButton_;
};

using NumericStepperPtr = std::shared_ptr<NumericStepper>;

}  // namespace platform::ui

#include "platform/ui/controls/Form.hpp"

#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/ui/controls/FormItem.hpp"
#include "platform/ui/controls/TextInput.hpp"

namespace platform::ui {

Form::Form() { addEventListener(display::KeyboardEvent::KEY_DOWN, this, &Form::onKeyDown); }

Form::~Form() {
    if (submitButton_) submitButton_->removeEventListener(ControlEvent::TRIGGER, this, &Form::onSubmitTrigger);
}

void Form::setSubmitButton(ButtonPtr button) {
    if (button == submitButton_) return;
    if (submitButton_) submitButton_->removeEventListener(ControlEvent::TRIGGER, this, &Form::onSubmitTrigger);
    submitButton_ = std::move(button);
    if (submitButton_) submitButton_->addEventListener(ControlEvent::TRIGGER, this, &Form::onSubmitTrigger);
}

void Form::submit() { dispatchEvent(ControlEvent::SUBMIT); }

void Form::onSubmitTrigger(runtime::Event&) { submit(); }

void Form::onKeyDown(display::KeyboardEvent& e) {
    if (e.isDefaultPrevented()) return;
    if (e.keyCode != display::Keyboard::ENTER && e.keyCode != display::Keyboard::NUMPAD_ENTER) return;
    // Only the one-line inputs submit; Enter in a text area is a line break.
    for (auto o = dynamic_cast<display::DisplayObject*>(e.target()); o && o != this; o = o->parent().get())
        if (dynamic_cast<TextInput*>(o)) {
            submit();
            return;
        }
}

void Form::update() {
    // Items with their text beside the field share the widest text column; one with no text
    // there still puts its field in the column of fields.
    double column = 0;
    std::vector<std::shared_ptr<FormItem>> beside;
    for (const auto& c : items())
        if (auto item = std::dynamic_pointer_cast<FormItem>(c)) {
            item->validateNow();
            const auto side = item->textPosition();
            if (side == RelativePosition::Left || side == RelativePosition::Right) {
                beside.push_back(item);
                column = std::max(column, item->naturalTextWidth());
            }
        }
    for (auto& item : beside) item->setTextColumnWidth(column);
    LayoutGroup::update();
}

}  // namespace platform::ui

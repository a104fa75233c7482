#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/DatePicker.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/popups/DropDownPopUpAdapter.hpp"

namespace platform::ui {

// A date in a text input (its text: dateToText, "MM/DD/YYYY" by default; not typed into) with a
// button that opens a calendar (DatePicker) under it. A day chosen in the calendar becomes the
// selected date; the calendar stays open until closeDatePicker, a press outside it or Escape, so
// that the owner decides (a "change" listener may close it). "change" follows every real change
// of the date; "open" and "close" follow the calendar.
class PopUpDatePicker : public UIControl {
public:
    static inline const std::string CHILD_VARIANT_TEXT_INPUT = "popUpDatePicker_textInput";
    static inline const std::string CHILD_VARIANT_BUTTON = "popUpDatePicker_button";
    static inline const std::string CHILD_VARIANT_DATE_PICKER = "popUpDatePicker_datePicker";

    using DateToText = std::function<std::string(const Date&)>;

    PopUpDatePicker();

    const std::optional<Date>& selectedDate() const { return selectedDate_; }
    void setSelectedDate(std::optional<Date> date);
    void setDateToText(DateToText fn);

    void openDatePicker();
    void closeDatePicker();
    bool isOpen() const { return popUpAdapter_->active(); }
    // The open calendar (null while closed).
    const std::shared_ptr<DatePicker>& datePicker() const { return datePicker_; }
    const std::shared_ptr<TextInput>& textInput() const { return textInput_; }
    const std::shared_ptr<Button>& button() const { return button_; }

    display::InteractiveObjectPtr stageFocusTarget() override { return button_; }
    void dispose() override;

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(PopUpDatePicker)); }
    std::string className() const override { return "PopUpDatePicker"; }

protected:
    void initialize() override;
    void update() override;
    bool isSkinPart(const display::DisplayObject* o) const override {
        return o == textInput_.get() || o == button_.get();
    }

private:
    void onButtonTrigger(runtime::Event&);
    void onPickerChange(runtime::Event&);
    void onAdapterClose(runtime::Event&);

    std::optional<Date> selectedDate_;
    DateToText dateToText_;
    std::shared_ptr<TextInput> textInput_;
    std::shared_ptr<Button> button_;
    std::shared_ptr<DatePicker> datePicker_;
    DropDownPopUpAdapterPtr popUpAdapter_;
};

}  // namespace platform::ui

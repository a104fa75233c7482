/*
 * Shows a chosen date as text and lets a button open and close a calendar for it. The calendar
 * exists only while open: openDatePicker makes it, its changes come back through onPickerChange to
 * setSelectedDate, and onAdapterClose disposes of it.
 */
#include "platform/ui/controls/PopUpDatePicker.hpp"

#include <fmt/format.h>

namespace platform::ui {

using runtime::Event;

PopUpDatePicker::PopUpDatePicker()
    : textInput_(std::make_shared<TextInput>()),
      button_(std::make_shared<Button>()),
      popUpAdapter_(std::make_shared<DropDownPopUpAdapter>()) {
    textInput_->setEditable(false);
    textInput_->setFocusEnabled(false);
    button_->addEventListener(TriggerEvent::TRIGGER, this, &PopUpDatePicker::onButtonTrigger);
    popUpAdapter_->addEventListener(Event::CLOSE, this, &PopUpDatePicker::onAdapterClose);
}

void PopUpDatePicker::setSelectedDate(std::optional<Date> date) {
    if (date == selectedDate_) return;
    selectedDate_ = date;
    // selectedDate_ is already set here, so if the calendar reports this change back,
    // setSelectedDate finds the same date and returns, and listeners get one CHANGE.
    if (datePicker_) datePicker_->setSelectedDate(date);
    setInvalid(InvalidationFlag::Data);
    dispatchEvent(std::make_shared<Event>(Event::CHANGE));
}

void PopUpDatePicker::setDateToText(DateToText fn) {
    dateToText_ = std::move(fn);
    setInvalid(InvalidationFlag::Data);
}

void PopUpDatePicker::initialize() {
    textInput_->setVariant(CHILD_VARIANT_TEXT_INPUT);
    button_->setVariant(CHILD_VARIANT_BUTTON);
    addPart(textInput_);
    addPart(button_);
}

void PopUpDatePicker::update() {
    std::string text;
    if (selectedDate_) {
        if (dateToText_) {
            text = dateToText_(*selectedDate_);
        } else {
            const auto c = CalendarDate::of(*selectedDate_);
            // Month 3, day 5 and year 2024 give 03/05/2024; with no date the text stays empty.
            text = fmt::format("{:02}/{:02}/{:04}", c.month, c.day, c.year);
        }
    }
    textInput_->setText(text);
    textInput_->setEnabled(enabled());
    button_->setEnabled(enabled());
    // Drops the width set by the last pass, so that the natural width is measured.
    textInput_->resetWidth();
    textInput_->validateNow();
    button_->validateNow();
    const double h = std::max(textInput_->height(), button_->height());
    // The button is at least as wide as the row is high: with h 24, a button 18 wide and an actual
    // width of 150, it gets 24 and the text 126.
    const double bw = std::max(button_->width(), h);
    saveMeasurements(textInput_->width() + bw, h, bw, h);
    textInput_->setSize(std::max(0.0, actualWidth() - bw), actualHeight());
    button_->setX(actualWidth() - bw);
    button_->setSize(bw, actualHeight());
    textInput_->validateNow();
    button_->validateNow();
}

void PopUpDatePicker::openDatePicker() {
    if (popUpAdapter_->active() || !enabled() || !stage()) return;
    datePicker_ = std::make_shared<DatePicker>();
    datePicker_->setVariant(CHILD_VARIANT_DATE_PICKER);
    datePicker_->setSelectedDate(selectedDate_);
    datePicker_->addEventListener(Event::CHANGE, this, &PopUpDatePicker::onPickerChange);
    popUpAdapter_->open(datePicker_, sharedAs<display::DisplayObject>());
    dispatchEvent(std::make_shared<Event>(Event::OPEN));
}

void PopUpDatePicker::closeDatePicker() { popUpAdapter_->close(); }

void PopUpDatePicker::onPickerChange(Event&) {
    if (datePicker_) setSelectedDate(datePicker_->selectedDate());
}

// The teardown hangs on the adapter's event, not on closeDatePicker, so a close that the pop-up
// starts itself takes the same path. The pointer is cleared before CLOSE goes out, so listeners
// already see no calendar.
void PopUpDatePicker::onAdapterClose(Event&) {
    if (!datePicker_) return;
    datePicker_->removeEventListener(Event::CHANGE, this, &PopUpDatePicker::onPickerChange);
    datePicker_->dispose();
    datePicker_.reset();
    dispatchEvent(std::make_shared<Event>(Event::CLOSE));
}

void PopUpDatePicker::onButtonTrigger(Event&) {
    if (isOpen()) closeDatePicker();
    else openDatePicker();
}

void PopUpDatePicker::dispose() {
    // Comes first, so that an open calendar is taken down while this control can still handle the
    // adapter's event.
    closeDatePicker();
    UIControl::dispose();
}

}  // namespace platform::ui

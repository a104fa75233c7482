#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/core/SkinHolder.hpp"
#include "platform/ui/core/StyleMixins.hpp"

namespace platform::ui {

using Date = std::chrono::system_clock::time_point;

// The calendar date of a moment in the local time zone, and back (at a local time of day).
struct CalendarDate {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    auto operator<=>(const CalendarDate&) const = default;
    static CalendarDate of(Date date);
    // The moment of this date at the time of day that `timeOf` has (midnight without one).
    Date toDate(std::optional<Date> timeOf = std::nullopt) const;
    static int daysInMonth(int year, int month);
    // 0 for Sunday to 6 for Saturday.
    static int weekday(int year, int month, int day);
};

// A month's calendar over its background: the month and year between buttons for the month
// before and after (never closer to them than `gap`), the names of the weekdays, and one button
// per day (weeks from Sunday). A click on a day selects that
// date, at the time of day of the date selected before (midnight when there was none). Setting a
// date shows its month. "change" follows every real change of the selected date, by the user or
// by code; "scroll" every change of the month shown.
class DatePicker : public Padded<UIControl> {
public:
    static inline const std::string CHILD_VARIANT_PREVIOUS_MONTH_BUTTON = "datePicker_previousMonthButton";
    static inline const std::string CHILD_VARIANT_NEXT_MONTH_BUTTON = "datePicker_nextMonthButton";
    static inline const std::string CHILD_VARIANT_MONTH_TITLE = "datePicker_monthTitle";
    static inline const std::string CHILD_VARIANT_WEEKDAY_LABEL = "datePicker_weekdayLabel";
    static inline const std::string CHILD_VARIANT_DAY_BUTTON = "datePicker_dayButton";

    DatePicker();

    const std::optional<Date>& selectedDate() const { return selectedDate_; }
    void setSelectedDate(std::optional<Date> date);
    int displayedFullYear() const { return year_; }
    int displayedMonth() const { return month_; }
    void showMonth(int year, int month);
    void showPreviousMonth();
    void showNextMonth();

    // The button of a day of the month shown (null for a day it does not have).
    std::shared_ptr<ToggleButton> dayButton(int day) const;
    const std::shared_ptr<Label>& monthTitle() const { return title_; }
    const std::shared_ptr<Button>& previousMonthButton() const { return previous_; }
    const std::shared_ptr<Button>& nextMonthButton() const { return next_; }

    // Styles.
    const display::DisplayObjectPtr& backgroundSkin() const { return backgroundSkin_; }
    void setBackgroundSkin(display::DisplayObjectPtr s) {
        setStyleValue("backgroundSkin", backgroundSkin_, std::move(s));
    }
    double gap() const { return gap_; }
    void setGap(double v) { setStyleValue("gap", gap_, v); }

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(DatePicker)); }
    std::string className() const override { return "DatePicker"; }

protected:
    void initialize() override;
    void update() override;
    bool isSkinPart(const display::DisplayObject* o) const override { return background_.holds(o); }

private:
    void onDayTrigger(runtime::Event& e);
    std::optional<Date> selectedDate_;
    int year_ = 1970, month_ = 1;
    std::shared_ptr<Button> previous_, next_;
    std::shared_ptr<Label> title_;
    std::array<std::shared_ptr<Label>, 7> weekdays_;
    std::array<std::shared_ptr<ToggleButton>, 42> days_;
    display::DisplayObjectPtr backgroundSkin_;
    double gap_ = 0;
    SkinHolder background_;
    double widestTitle_ = 0;
    int widestTitleYear_ = 0;
};

using DatePickerPtr = std::shared_ptr<DatePicker>;

}  // namespace platform::ui

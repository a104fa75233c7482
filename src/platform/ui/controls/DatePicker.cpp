/*
 * Shows one month as a grid of 42 reusable day buttons and turns a click on one of them into a
 * selected moment in local time. The month on view (year_, month_) and the selected moment are
 * separate state: paging changes the first alone, while selecting a date also moves the view to
 * it. Setters store the state, mark it invalid and dispatch an event; update() later derives
 * texts, visibility and positions from it. Day numbers and grid indexes are tied together by the
 * weekday of the first of the month, a mapping that dayButton(), onDayTrigger() and update() must
 * keep the same.
 */
#include "platform/ui/controls/DatePicker.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace platform::ui {

using runtime::Event;

namespace {

const std::array<const char*, 12> kMonths{"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
const std::array<const char*, 7> kWeekdays{"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

}  // namespace

CalendarDate CalendarDate::of(Date date) {
    const std::time_t t = std::chrono::system_clock::to_time_t(date);
    std::tm local{};
    localtime_r(&t, &local);
    // std::tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2 and
    // leaves as 2024 and 3.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Starts from the local clock fields of `timeOf`, so hours, minutes and seconds carry over, then
// overwrites the date fields.
Date CalendarDate::toDate(std::optional<Date> timeOf) const {
    std::tm local{};
    if (timeOf) {
        const std::time_t t = std::chrono::system_clock::to_time_t(*timeOf);
        localtime_r(&t, &local);
    }
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    // Lets mktime work out whether daylight saving applies on the new date. Keeping the flag of
    // `timeOf` could shift the hour when the two dates lie on different sides of a clock change.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

int CalendarDate::daysInMonth(int year, int month) {
    using namespace std::chrono;
    // The calendar type handles leap years: February gives 29 for 2024 and 28 for 2023.
    return int(
        unsigned(year_month_day_last(std::chrono::year(year) / std::chrono::month(unsigned(month)) / last).day()));
}

int CalendarDate::weekday(int year, int month, int day) {
    using namespace std::chrono;
    // Counts whole days without a time zone, so the weekday depends on the calendar date alone.
    const sys_days d = std::chrono::year(year) / std::chrono::month(unsigned(month)) / std::chrono::day(unsigned(day));
    return int(std::chrono::weekday(d).c_encoding());
}

DatePicker::DatePicker()
    : previous_(std::make_shared<Button>("<")),
      next_(std::make_shared<Button>(">")),
      title_(std::make_shared<Label>()) {
    const auto today = CalendarDate::of(std::chrono::system_clock::now());
    // Set directly rather than through showMonth(), so construction dispatches no scroll event.
    year_ = today.year;
    month_ = today.month;
    previous_->addEventListener(TriggerEvent::TRIGGER, [this](Event&) { showPreviousMonth(); });
    next_->addEventListener(TriggerEvent::TRIGGER, [this](Event&) { showNextMonth(); });
    for (std::size_t i = 0; i < weekdays_.size(); ++i)
        weekdays_[i] = std::make_shared<Label>(std::string(kWeekdays[i]));
    for (auto& d : days_) {
        d = std::make_shared<ToggleButton>();
        // The selected look is written by update() from selectedDate_. If a click toggled the
        // button itself, clicking the chosen day again could unselect it while the date stays.
        d->setToggleable(false);
        d->setFocusEnabled(false);
        d->addEventListener(TriggerEvent::TRIGGER, this, &DatePicker::onDayTrigger);
    }
}

// Compares whole moments, so the same day at another hour counts as a change. Clearing the date
// leaves the shown month alone. When the month moves, the scroll event comes before the change
// event, and its listeners already see the new date.
void DatePicker::setSelectedDate(std::optional<Date> date) {
    if (date == selectedDate_) return;
    selectedDate_ = date;
    if (date) {
        const auto c = CalendarDate::of(*date);
        showMonth(c.year, c.month);
    }
    setInvalid(InvalidationFlag::Selection);
    dispatchEvent(std::make_shared<Event>(Event::CHANGE));
}

void DatePicker::showMonth(int year, int month) {
    // A month outside 1 to 12 is ignored, not rolled over into the next year, so callers must
    // adjust the year themselves.
    if (month < 1 || month > 12 || (year == year_ && month == month_)) return;
    year_ = year;
    month_ = month;
    setInvalid(InvalidationFlag::Data);
    dispatchEvent(std::make_shared<Event>(Event::SCROLL));
}

// Year and month change in one call, so crossing a year raises one scroll event: from January 2024
// this asks for 2023 and 12.
void DatePicker::showPreviousMonth() { month_ == 1 ? showMonth(year_ - 1, 12) : showMonth(year_, month_ - 1); }
void DatePicker::showNextMonth() { month_ == 12 ? showMonth(year_ + 1, 1) : showMonth(year_, month_ + 1); }

std::shared_ptr<ToggleButton> DatePicker::dayButton(int day) const {
    if (day < 1 || day > CalendarDate::daysInMonth(year_, month_)) return nullptr;
    // If the month begins on a Wednesday (3), day 1 is at index 3 and day 31 at index 33. The
    // highest possible index is 6 + 31 - 1 = 36, within the 42 buttons.
    return days_[std::size_t(CalendarDate::weekday(year_, month_, 1) + day - 1)];
}

void DatePicker::onDayTrigger(Event& e) {
    const int first = CalendarDate::weekday(year_, month_, 1);
    for (std::size_t i = 0; i < days_.size(); ++i) {
        if (days_[i].get() != e.currentTarget()) continue;
        // The inverse of the mapping in dayButton(): with the first on weekday 3, index 3 gives
        // day 1 and index 0 gives -2, which the range check refuses.
        const int day = int(i) - first + 1;
        if (day < 1 || day > CalendarDate::daysInMonth(year_, month_)) return;
        setSelectedDate(CalendarDate{year_, month_, day}.toDate(selectedDate_));
        return;
    }
}

void DatePicker::initialize() {
    previous_->setVariant(CHILD_VARIANT_PREVIOUS_MONTH_BUTTON);
    next_->setVariant(CHILD_VARIANT_NEXT_MONTH_BUTTON);
    title_->setVariant(CHILD_VARIANT_MONTH_TITLE);
    addChild(previous_);
    addChild(title_);
    addChild(next_);
    for (auto& w : weekdays_) {
        w->setVariant(CHILD_VARIANT_WEEKDAY_LABEL);
        addChild(w);
    }
    for (auto& d : days_) {
        d->setVariant(CHILD_VARIANT_DAY_BUTTON);
        addChild(d);
    }
}

void DatePicker::update() {
    if (isInvalid(InvalidationFlag::Styles)) background_.show(*this, backgroundSkin_, 0);
    auto titleOf = [this](std::size_t month) { return std::string(kMonths[month]) + " " + std::to_string(year_); };
    // Room for the widest month of the year, so that the calendar keeps its size (and its
    // buttons their place under the pointer) from month to month.
    if (isInvalid(InvalidationFlag::Styles) || widestTitleYear_ != year_) {
        // Measures all twelve titles in the real label, so its styles count. This leaves
        // December's text in the label, which is why the shown month's title must be set
        // afterwards.
        widestTitle_ = 0;
        for (std::size_t m = 0; m < kMonths.size(); ++m) {
            title_->setText(titleOf(m));
            title_->validateNow();
            widestTitle_ = std::max(widestTitle_, title_->width());
        }
        widestTitleYear_ = year_;
    }
    title_->setText(titleOf(std::size_t(month_ - 1)));
    const int first = CalendarDate::weekday(year_, month_, 1);
    const int count = CalendarDate::daysInMonth(year_, month_);
    std::optional<CalendarDate> chosen;
    if (selectedDate_) chosen = CalendarDate::of(*selectedDate_);
    for (std::size_t i = 0; i < days_.size(); ++i) {
        const int day = int(i) - first + 1;
        const bool inMonth = day >= 1 && day <= count;
        // Cells before the first and after the last day are hidden, not removed, so the grid keeps
        // its 42 children.
        days_[i]->setVisible(inMonth);
        days_[i]->setText(inMonth ? std::optional<std::string>(std::to_string(day)) : std::nullopt);
        days_[i]->setSelected(inMonth && chosen && *chosen == CalendarDate{year_, month_, day});
        days_[i]->setEnabled(enabled());
    }
    // A grid of equal cells, as wide as the widest day button or weekday label.
    double cell = 0, cellH = 0;
    for (const auto& d : days_) {
        // Drops the width set by the previous layout; otherwise the measured cell could not become
        // narrower again.
        d->resetWidth();
        d->validateNow();
        cell = std::max(cell, d->width());
        cellH = std::max(cellH, d->height());
    }
    for (const auto& w : weekdays_) {
        w->validateNow();
        cell = std::max(cell, w->width());
    }
    previous_->validateNow();
    next_->validateNow();
    title_->validateNow();
    const double headerH = std::max({previous_->height(), next_->height(), title_->height()});
    const double weekdayH = weekdays_[0]->height();
    // The header needs room for the longest month's title between its buttons.
    const double headerW = previous_->width() + gap_ + std::max(widestTitle_, title_->width()) + gap_ + next_->width();
    const SkinMeasure skin = background_.measure();
    // Six weeks are counted whatever the month needs, so the height does not jump while paging.
    saveMeasurements(std::max(std::ceil(std::max(cell * 7, headerW)) + paddingWidth(), skin.width),
                     std::max(headerH + weekdayH + cellH * 6 + paddingHeight(), skin.height));
    const double innerW = std::max(0.0, actualWidth() - paddingWidth());
    const double left = paddingLeft_, top = paddingTop_;
    // The measured cell gives way to a seventh of the real width. An inner width of 240 gives
    // cells of 34 and a grid of 238, which gridX then moves right by 1.
    cell = std::floor(innerW / 7);
    previous_->setX(left);
    previous_->setY(top + std::round((headerH - previous_->height()) / 2));
    next_->setX(left + innerW - next_->width());
    next_->setY(top + std::round((headerH - next_->height()) / 2));
    // In a narrow control titleMax can fall below titleMin. The inner max keeps the bounds in the
    // order std::clamp requires, and the title then stays beside the previous button.
    const double titleMin = previous_->x() + previous_->width() + gap_;
    const double titleMax = next_->x() - gap_ - title_->width();
    title_->setX(std::round(std::clamp(left + (innerW - title_->width()) / 2, titleMin, std::max(titleMin, titleMax))));
    title_->setY(top + std::round((headerH - title_->height()) / 2));
    // The grid is centred when the header made the calendar wider than seven cells.
    const double gridX = left + std::floor((innerW - cell * 7) / 2);
    for (std::size_t i = 0; i < weekdays_.size(); ++i) {
        weekdays_[i]->setX(gridX + double(i) * cell + std::round((cell - weekdays_[i]->width()) / 2));
        weekdays_[i]->setY(top + headerH);
    }
    for (std::size_t i = 0; i < days_.size(); ++i) {
        // The remainder is the weekday column and the integer quotient the week row: index 16
        // lands in column 2, row 2.
        days_[i]->setX(gridX + double(i % 7) * cell);
        days_[i]->setY(top + headerH + weekdayH + double(i / 7) * cellH);
        days_[i]->setSize(cell, cellH);
        days_[i]->validateNow();
    }
    background_.layout(0, 0, actualWidth(), actualHeight());
}

}  // namespace platform::ui

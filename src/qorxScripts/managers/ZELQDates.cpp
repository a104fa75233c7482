/*
 * Checks calendar days, converts them to moments and back, and parses and prints local times. Text
 * goes through fixed-position digit readers, then a range or calendar check, and only then to the
 * C library, which would accept out-of-range fields and shift them. Local conversions depend on
 * the process's time zone, while the UTC milliseconds come from day arithmetic alone.
 */
#include "qorxScripts/managers/ZELQDates.hpp"

#include <ctime>

namespace qorxScripts::managers {

namespace {

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table unchecked; isValid() tests it before
// calling this.
int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long daysFromCivil(int y, int m, int d) {
    // Years are counted from March, so that the leap day comes last and January and February
    // belong to the year before. For 1970-01-01 this gives year 1969, era 4, year of era 369, day
    // of year 306 and day of era 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153LL * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::optional<ZELQDates::Date> localMoment(const ZELQDates::Day& day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = day.year - 1900;
    tm.tm_mon = day.month - 1;
    tm.tm_mday = day.day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 makes mktime find out whether daylight saving time applies; a fixed 0 would put summer
    // times off in zones that have it.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1) && !(day.year == 1969 && day.month == 12 && day.day == 31)) {
        return std::nullopt;
    }
    return std::chrono::system_clock::from_time_t(t);
}

// Exactly `width` digits at `at`.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t width) {
    if (at + width > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<ZELQDates::Day> parseDay(std::string_view text) {
    auto y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    // The separators are read only after all three numbers were found, which proves that the text
    // has at least 10 characters.
    if (!y || !m || !d || text[4] != '-' || text[7] != '-') return std::nullopt;
    ZELQDates::Day day{*y, *m, *d};
    if (!ZELQDates::isValid(day)) return std::nullopt;
    return day;
}

struct Clock {
    int hour, minute, second;
};
std::optional<Clock> parseClock(std::string_view text) {
    auto h = digits(text, 0, 2), m = digits(text, 3, 2), s = digits(text, 6, 2);
    if (!h || !m || !s || text[2] != ':' || text[5] != ':') return std::nullopt;
    if (*h > 23 || *m > 59 || *s > 59) return std::nullopt;
    return Clock{*h, *m, *s};
}

}  // namespace

bool ZELQDates::isValid(const Day& day) {
    return day.year >= MIN_YEAR && day.year <= MAX_YEAR && day.month >= 1 && day.month <= 12 && day.day >= 1 &&
           day.day <= daysInMonth(day.year, day.month);
}

std::optional<ZELQDates::Date> ZELQDates::localMidnight(const Day& day) {
    if (!isValid(day)) return std::nullopt;
    return localMoment(day, 0, 0, 0);
}

double ZELQDates::utcMidnightMs(const Day& day) {
    return static_cast<double>(daysFromCivil(day.year, day.month, day.day)) * 86400000.0;
}

ZELQDates::Day ZELQDates::localDay(Date date) {
    const std::time_t t = std::chrono::system_clock::to_time_t(date);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string ZELQDates::format(Date date, const char* pattern) {
    const std::time_t t = std::chrono::system_clock::to_time_t(date);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[64];
    // strftime returns 0 when the text and its terminator exceed the buffer, so a longer result
    // comes back as an empty string.
    const std::size_t n = std::strftime(buffer, sizeof buffer, pattern, &tm);
    return std::string(buffer, n);
}

std::optional<ZELQDates::Date> ZELQDates::parseLocal(std::string_view text) {
    // The length alone picks the form, 19, 10 or 8 characters, so one trailing space is enough for
    // the text to be refused.
    if (text.size() == 19 && text[10] == ' ') {
        auto day = parseDay(text.substr(0, 10));
        auto clock = parseClock(text.substr(11));
        if (!day || !clock) return std::nullopt;
        return localMoment(*day, clock->hour, clock->minute, clock->second);
    }
    if (text.size() == 10) {
        auto day = parseDay(text);
        if (!day) return std::nullopt;
        return localMoment(*day, 0, 0, 0);
    }
    if (text.size() == 8) {
        auto clock = parseClock(text);
        if (!clock) return std::nullopt;
        return localMoment({1970, 1, 1}, clock->hour, clock->minute, clock->second);
    }
    return std::nullopt;
}

}  // namespace qorxScripts::managers

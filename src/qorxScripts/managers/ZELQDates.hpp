#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace qorxScripts::managers {

// The calendar arithmetic of the list store: release days as local midnights, their UTC
// midnights as the records' epoch, and the fixed text forms of the stored files. Every date
// that comes from outside (a file name, a server's attribute, a preferences file) is checked
// against the calendar first, so that 02-31-2024 is refused rather than rolled into March.
class ZELQDates {
public:
    using Date = std::chrono::system_clock::time_point;

    struct Day {
        int year = 0;
        int month = 0;
        int day = 0;
    };

    // The years a moment of the system clock can hold (nanoseconds since 1970 in 64 bits reach
    // from 1677 to 2262), with a margin.
    static constexpr int MIN_YEAR = 1700;
    static constexpr int MAX_YEAR = 2200;

    ZELQDates() = delete;

    // Whether the day exists (years MIN_YEAR to MAX_YEAR).
    static bool isValid(const Day& day);
    // Local midnight of a day that exists; absent otherwise.
    static std::optional<Date> localMidnight(const Day& day);
    // Milliseconds since 1970-01-01 00:00 UTC at midnight UTC of the day.
    static double utcMidnightMs(const Day& day);
    // The local calendar day of a moment.
    static Day localDay(Date date);
    // The moment in local time through strftime (the forms used are fixed by the callers).
    static std::string format(Date date, const char* pattern);
    // "YYYY-MM-DD hh:mm:ss" in local time; also "YYYY-MM-DD" (midnight) and "hh:mm:ss" (on
    // 1 January 1970). Absent for any other text or a day or time that does not exist.
    static std::optional<Date> parseLocal(std::string_view text);
};

}  // namespace qorxScripts::managers

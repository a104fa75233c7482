#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"

namespace core::logging {

// One logged message as a logger hands it to each of its targets. The same entry object goes to
// every target in turn; a machine-readable target may rewrite `message` in place.
struct LogEntry {
    std::string message;
    // Local time "%Y-%m-%d %H:%M:%S".
    std::string date;
    // Milliseconds since the Unix epoch, the same moment as date.
    double time = 0;
    // Absent when the entry carries no readable level; targets then treat it as level 0.
    std::optional<std::int32_t> level = 4;
    std::optional<std::string> entity;
    // Null when the entry carries no custom data.
    platform::runtime::Value custom;
    std::optional<std::string> source;

    // The level as the targets test it: a missing level counts as 0.
    std::int32_t levelOrZero() const { return level.value_or(0); }

    // The entry as one JSON object on one line: message, date, time, level, then entity, custom
    // and source when present.
    std::string toJson() const;
    // The entry as a dynamic record with the same fields.
    platform::runtime::Value toValue() const;
};

// The local date and time of a moment given in milliseconds since the epoch, "%Y-%m-%d %H:%M:%S".
// Cached per second and per thread, so that logging a burst of lines formats the date once.
const std::string& formatLocalDate(double epochMs);
// Milliseconds since the epoch, now.
double epochMillisNow();

}  // namespace core::logging

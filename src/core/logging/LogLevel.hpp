#pragma once

#include <cstdint>
#include <string_view>

namespace core::logging {

// Log levels are plain signed integers: a smaller number is more severe, 0 switches logging off,
// and values outside 0..6 are stored and compared like any other integer. A logger or target at
// level L lets an entry of level E through when E <= L.
class LogLevel {
public:
    static constexpr std::int32_t NONE = 0;
    static constexpr std::int32_t FATAL = 1;
    static constexpr std::int32_t ERROR = 2;
    static constexpr std::int32_t WARNING = 3;
    static constexpr std::int32_t INFO = 4;
    static constexpr std::int32_t DEBUG = 5;
    static constexpr std::int32_t VERBOSE = 6;

    static constexpr bool gt(std::int32_t a, std::int32_t b) { return a > b; }
    static constexpr bool gte(std::int32_t a, std::int32_t b) { return a >= b; }
    static constexpr bool lt(std::int32_t a, std::int32_t b) { return a < b; }
    static constexpr bool lte(std::int32_t a, std::int32_t b) { return a <= b; }

    // The bracketed tag the text targets print ("[INFO]"); empty for levels without a name.
    static constexpr std::string_view tag(std::int32_t level) {
        switch (level) {
            case FATAL: return "[FATAL]";
            case ERROR: return "[ERROR]";
            case WARNING: return "[WARNING]";
            case INFO: return "[INFO]";
            case DEBUG: return "[DEBUG]";
            case VERBOSE: return "[VERBOSE]";
            default: return {};
        }
    }
};

}  // namespace core::logging

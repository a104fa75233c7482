#pragma once

#include <cstdint>

namespace platform::runtime {

// The caller's file, line and function, captured by a defaulted argument. std::source_location is
// not available on every compiler this project builds with (clang 14 lacks the builtin it needs),
// and the builtins below work on both.
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            std::uint_least32_t line = __builtin_LINE(),
                                            const char* function = __builtin_FUNCTION()) noexcept {
        SourceLocation location;
        location.file_ = file;
        location.line_ = line;
        location.function_ = function;
        return location;
    }

    constexpr const char* file_name() const noexcept { return file_; }
    constexpr std::uint_least32_t line() const noexcept { return line_; }
    constexpr const char* function_name() const noexcept { return function_; }

private:
    const char* file_ = "";
    std::uint_least32_t line_ = 0;
    const char* function_ = "";
};

}  // namespace platform::runtime

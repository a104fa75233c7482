#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::runtime {

namespace source_location_detail {

constexpr std::size_t length(const char* text) noexcept {
    std::size_t n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

// This header's own path as the compiler saw it, in the same form as every other file's path
// (absolute, or relative where the build rewrites paths): what precedes its place in the project
// is the project's folder.
inline constexpr const char* THIS_FILE = __FILE__;
inline constexpr const char* IN_PROJECT = "src/platform/runtime/SourceLocation.hpp";

constexpr std::size_t projectRootLength() noexcept {
    const std::size_t whole = length(THIS_FILE), tail = length(IN_PROJECT);
    if (whole < tail) return 0;
    for (std::size_t i = 0; i < tail; ++i)
        if (THIS_FILE[whole - tail + i] != IN_PROJECT[i]) return 0;
    return whole - tail;
}

inline constexpr std::size_t PROJECT_ROOT_LENGTH = projectRootLength();

}  // namespace source_location_detail

// The caller's file, line and function, captured by a defaulted argument. std::source_location is
// not available on every compiler this project builds with (clang 14 lacks the builtin it needs),
// and the builtins below work on both.
//
// The file is named relative to the project ("src/app/KorvelMaster.cpp"), never by the folders of
// the machine that built it, which is what the compiler hands over.
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            std::uint_least32_t line = __builtin_LINE(),
                                            const char* function = __builtin_FUNCTION()) noexcept {
        SourceLocation location;
        location.file_ = projectRelative(file);
        location.line_ = line;
        location.function_ = function;
        return location;
    }

    constexpr const char* file_name() const noexcept { return file_; }
    constexpr std::uint_least32_t line() const noexcept { return line_; }
    constexpr const char* function_name() const noexcept { return function_; }

    // The path without the project's folder in front; a path outside the project as it is.
    static constexpr const char* projectRelative(const char* file) noexcept {
        using namespace source_location_detail;
        if (!file) return "";
        for (std::size_t i = 0; i < PROJECT_ROOT_LENGTH; ++i)
            if (file[i] != THIS_FILE[i]) return file;
        return file + PROJECT_ROOT_LENGTH;
    }

private:
    const char* file_ = "";
    std::uint_least32_t line_ = 0;
    const char* function_ = "";
};

}  // namespace platform::runtime

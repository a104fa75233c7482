#pragma once

#include <optional>
#include <string_view>

#include "platform/runtime/Value.hpp"

namespace editor::lsp {

// A place in a language server's document: a zero-based line and a zero-based character offset
// within it. Nothing is enforced: negative values are kept.
class Position {
public:
    // An absent value is 0.
    explicit Position(std::optional<int> line = std::nullopt, std::optional<int> character = std::nullopt)
        : line(line.value_or(0)), character(character.value_or(0)) {}

    // From an object with "line" and "character": a missing or null one is 0, a number with a
    // fraction is cut toward zero. LspParseError when `value` is not an object, or a number is
    // not finite, lies outside the 32-bit range or is not a number at all. `what` names the value
    // in the message.
    static Position parse(const platform::runtime::Value& value, std::string_view what = "a position");

    int line;
    int character;

    bool operator==(const Position&) const = default;
};

}  // namespace editor::lsp

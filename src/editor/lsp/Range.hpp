#pragma once

#include <optional>
#include <string_view>

#include "editor/lsp/Position.hpp"

namespace editor::lsp {

// A range of a language server's document. Nothing is enforced: it may end before it starts.
class Range {
public:
    explicit Range(std::optional<Position> start = std::nullopt, std::optional<Position> end = std::nullopt)
        : start(std::move(start)), end(std::move(end)) {}

    // From an object whose "start" and "end" are position objects; LspParseError when `value`,
    // "start" or "end" is missing or not an object, or a position does not parse.
    static Range parse(const platform::runtime::Value& value, std::string_view what = "a range");

    std::optional<Position> start;
    std::optional<Position> end;

    bool operator==(const Range&) const = default;
};

}  // namespace editor::lsp

#pragma once

#include <optional>

namespace editor::text {

// A place in an editor's text: a line index and a character index within that line, both
// counted from 0. The character index counts code points of the line's text without its
// delimiter. Nothing is checked here: the operations that take or return positions say which
// values they accept, so negative or too large values are kept as they are.
struct TextEditorPosition {
    int line = 0;
    int character = 0;

    TextEditorPosition() = default;
    // An absent value counts as 0.
    TextEditorPosition(std::optional<int> line_, std::optional<int> character_ = std::nullopt)
        : line(line_.value_or(0)), character(character_.value_or(0)) {}

    bool operator==(const TextEditorPosition&) const = default;
};

}  // namespace editor::text

#pragma once

#include <optional>
#include <string>

#include "editor/lsp/Range.hpp"

namespace editor::lsp {

// A text edit of a language server: the range of the document to replace and the text to put in
// its place.
class TextEdit {
public:
    explicit TextEdit(std::optional<Range> range = std::nullopt, std::optional<std::string> newText = std::nullopt)
        : range(std::move(range)), newText(std::move(newText)) {}

    // From an object with a "range" object and "newText": a text is taken as it is, a missing or
    // null one is absent, any other value its text form. LspParseError when `value` or its
    // "range" is missing or not an object, or the range does not parse.
    static TextEdit parse(const platform::runtime::Value& value);

    std::optional<Range> range;
    std::optional<std::string> newText;

    bool operator==(const TextEdit&) const = default;
};

}  // namespace editor::lsp

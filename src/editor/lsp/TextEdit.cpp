/*
 * Reads an edit from a message value, requiring a well-formed range but accepting a replacement
 * text that is absent or not a text.
 */
#include "editor/lsp/TextEdit.hpp"

#include <string>

#include "editor/lsp/LspParseError.hpp"

namespace editor::lsp {

TextEdit TextEdit::parse(const platform::runtime::Value& value) {
    LspParseError::requireObject(value, "a text edit");
    TextEdit edit;
    edit.range = Range::parse(value.get("range"), "\"range\" of a text edit");
    edit.newText = value.get("newText").toOptionalString();
    return edit;
}

}  // namespace editor::lsp

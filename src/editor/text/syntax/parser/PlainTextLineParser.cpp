/*
 * Answers every call with one triple: "abc" gives {0, TEXT, 3}, whatever the position arguments
 * are.
 */
#include "editor/text/syntax/parser/PlainTextLineParser.hpp"

#include "platform/runtime/Utf8.hpp"

namespace editor::text::syntax::parser {

std::vector<int> PlainTextLineParser::parse(const std::string& text, int, int, int, int) {
    return {0, TEXT, static_cast<int>(platform::runtime::codePointCount(text))};
}

}  // namespace editor::text::syntax::parser

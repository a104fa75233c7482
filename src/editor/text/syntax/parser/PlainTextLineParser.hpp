#pragma once

#include "editor/text/syntax/parser/ILineParser.hpp"

namespace editor::text::syntax::parser {

// The parser of plain text, the editor's default: every line in its one context.
class PlainTextLineParser : public ILineParser {
public:
    static constexpr int TEXT = 0;

    int defaultContext() const override { return TEXT; }
    // One context has nothing to carry from line to line.
    void setContext(int) override {}
    // The whole text, from 0, in TEXT, with the text's length ending the list.
    std::vector<int> parse(const std::string& text, int startLine, int startChar, int endLine, int endChar) override;
};

}  // namespace editor::text::syntax::parser

#pragma once

#include <string>
#include <vector>

namespace editor::text::syntax::parser {

// What colours an editor's lines. The colour manager drives a parser line by line, in increasing
// order within a range of lines, after telling it the context the range begins in; a parser that
// tracks state across lines carries it from one parse to the next.
class ILineParser {
public:
    virtual ~ILineParser() = default;

    // The context in which a text begins when nothing precedes it.
    virtual int defaultContext() const = 0;
    // The context the next parse begins in.
    virtual void setContext(int context) = 0;
    // The style ranges of `text` (pairs of a start character index and a context, possibly ending
    // in a lone start index). Every call returns a new list; the caller keeps it.
    virtual std::vector<int> parse(const std::string& text, int startLine, int startChar, int endLine, int endChar) = 0;
};

}  // namespace editor::text::syntax::parser

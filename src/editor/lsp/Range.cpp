/*
 * Builds a range from two nested position objects, passing each a longer name so that errors tell
 * the path, such as "line" of "start" of a range.
 */
#include "editor/lsp/Range.hpp"

#include <string>

#include "editor/lsp/LspParseError.hpp"

namespace editor::lsp {

Range Range::parse(const platform::runtime::Value& value, std::string_view what) {
    LspParseError::requireObject(value, what);
    const std::string w(what);
    Range r;
    r.start = Position::parse(value.get("start"), "\"start\" of " + w);
    r.end = Position::parse(value.get("end"), "\"end\" of " + w);
    return r;
}

}  // namespace editor::lsp

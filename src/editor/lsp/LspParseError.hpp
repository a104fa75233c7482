#pragma once

#include <stdexcept>
#include <string_view>

#include "platform/runtime/Value.hpp"

namespace editor::lsp {

// A language-server message that does not hold the record asked for: a value that must be an
// object is missing or of another kind, or a number is not a 32-bit integer's worth. Nothing of
// the record is returned.
class LspParseError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;

    // Throws unless `value` is an object; `what` names it in the message.
    static void requireObject(const platform::runtime::Value& value, std::string_view what);
    // "missing", "a number", "a list", … for messages (never the value itself, which may be huge).
    static const char* kindOf(const platform::runtime::Value& value);
};

}  // namespace editor::lsp

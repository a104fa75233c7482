/*
 * Checks that a message value is a map and words the error when it is not, by pairing the caller's
 * name for the value with a phrase for its actual kind.
 */
#include "editor/lsp/LspParseError.hpp"

#include <string>

namespace editor::lsp {

using platform::runtime::Value;

const char* LspParseError::kindOf(const Value& value) {
    switch (value.type()) {
        case Value::Type::Null: return "missing";
        case Value::Type::Bool: return "a Boolean";
        case Value::Type::Int:
        case Value::Type::Double: return "a number";
        case Value::Type::String: return "a text";
        case Value::Type::List: return "a list";
        case Value::Type::Map: return "an object";
        case Value::Type::Object: return "an object reference";
    }
    return "of an unknown kind";
}

void LspParseError::requireObject(const Value& value, std::string_view what) {
    if (value.isMap()) return;
    // A null value named "a position" gives "a position must be an object, but is missing".
    throw LspParseError(std::string(what) + " must be an object, but is " + kindOf(value));
}

}  // namespace editor::lsp

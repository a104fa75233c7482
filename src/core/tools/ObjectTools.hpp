#pragma once

#include "platform/runtime/Value.hpp"

namespace core::tools {

// Shallow copies of fields by name: from a record (a map value) or an object with field access,
// onto a record or an object with field access. No setter runs; object values are shared.
class ObjectTools {
public:
    // Copies every field of source onto target. A null source or target does nothing. Throws
    // std::invalid_argument "Invalid field:" + name when an object target has no such field;
    // fields copied before it stay copied.
    static void applyObject(platform::runtime::Value& target, const platform::runtime::Value& source);
    // A new record with the source's fields.
    static platform::runtime::Value copyObject(const platform::runtime::Value& source);
};

}  // namespace core::tools

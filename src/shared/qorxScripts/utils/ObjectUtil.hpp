#pragma once

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::utils {

// Shallow copies of the fields of a loosely typed record (a Value map) by name: lists, maps and
// objects held in fields are shared by reference where the Value holds them so (objects), and
// copied where it holds them by value (lists, maps).
class ObjectUtil {
public:
    ObjectUtil() = delete;

    // Writes every field of source into target; target's other fields stay. A null target or a
    // source that is not a map changes nothing; a target that is neither a map nor null is left
    // alone (it takes no new fields).
    static void applyObject(platform::runtime::Value* target, const platform::runtime::Value& source);
    // A new map holding every field of source; empty for a null source.
    static platform::runtime::Value copy(const platform::runtime::Value& source);
};

}  // namespace shared::qorxScripts::utils

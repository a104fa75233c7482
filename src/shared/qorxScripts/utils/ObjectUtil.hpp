#pragma once

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::utils {

// Shallow copies of the fields of one object into another by name. An object is a plain record
// (a Value map: its entries) or a class instance that lists its fields
// (valueObjects::FieldLookup: fieldNames, fieldByName, setFieldByName). Reads and writes go to
// the fields themselves, never through a property's setter. The copies are shallow: whatever a
// field holds by reference (a collection, a record, a record's plain list as a SharedList, any
// object) is the same object in both afterwards, so a change made through one shows through the
// other; a Value's own lists and maps are values and are copied.
class ObjectUtil {
public:
    ObjectUtil() = delete;

    // Writes every field of source, in the order source gives them, into the field of the same
    // name of target; target's other fields keep their values. A map takes every field; a class
    // instance only those it has (it takes no new fields: the others, and values that do not fit
    // a field's type, are skipped). A null target or source, or a source that is neither, changes
    // nothing; a target that is neither is left alone.
    static void applyObject(platform::runtime::Value* target, const platform::runtime::Value& source);
    // A new plain record holding every field of source; empty for a null source.
    static platform::runtime::Value copy(const platform::runtime::Value& source);
};

}  // namespace shared::qorxScripts::utils

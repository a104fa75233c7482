#pragma once

#include <optional>
#include <string_view>

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::valueObjects {

// A record whose fields its users read by name (sorting, grouping and filtering by a field
// named in a table, filling one record from another). Only the names a record lists answer;
// there is no general reflection.
class FieldLookup {
public:
    virtual ~FieldLookup() = default;
    // The field's value; absent when the record has no field of that name.
    virtual std::optional<platform::runtime::Value> fieldByName(std::string_view name) const = 0;
};

// A field of a loosely typed source: a map's entry, or a record's field by name. Absent when the
// source has no such field (a present null is a null Value).
std::optional<platform::runtime::Value> lookupField(const platform::runtime::Value& source, std::string_view name);

}  // namespace shared::qorxScripts::valueObjects

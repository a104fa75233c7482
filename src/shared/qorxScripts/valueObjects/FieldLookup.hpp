#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::valueObjects {

// A record whose fields its users read by name (sorting, grouping and filtering by a field
// named in a table, filling one record from another). Only the names a record lists answer;
// there is no general reflection. A record whose class is copied field by field (the shared
// library's copy helpers) also lists its stored fields, writes them by name and makes a new,
// blank record of its own class; the others keep the defaults below, and a copy helper then
// finds nothing to copy.
class FieldLookup {
public:
    virtual ~FieldLookup() = default;
    // The field's value; absent when the record has no field of that name.
    virtual std::optional<platform::runtime::Value> fieldByName(std::string_view name) const = 0;
    // The stored fields fieldByName answers, in declaration order (computed values are not
    // among them).
    virtual std::vector<std::string_view> fieldNames() const { return {}; }
    // Writes a stored field as it is, without a setter's side effects; false when the record has
    // no such field or the value does not fit it (the field then keeps its value).
    virtual bool setFieldByName(std::string_view, const platform::runtime::Value&) { return false; }
    // A new record of the same class with its fields at their start values; null when the class
    // makes none.
    virtual std::shared_ptr<platform::runtime::Object> newOfSameClass() const { return nullptr; }
    // The names of the class's operations and class-wide members (statics), its base classes'
    // included: what a name check finds beside the fields.
    virtual std::vector<std::string_view> memberNames() const { return {}; }
};

// A field of a loosely typed source: a map's entry, or a record's field by name. Absent when the
// source has no such field (a present null is a null Value).
std::optional<platform::runtime::Value> lookupField(const platform::runtime::Value& source, std::string_view name);

}  // namespace shared::qorxScripts::valueObjects

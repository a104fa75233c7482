#pragma once

#include <string>

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::utils {

// A property-list dictionary: key to value, unique keys.
using Dict = platform::runtime::ValueMap;

// One value of a property list: a text, a Boolean, a nested dictionary (a Value map) or an
// array (a Value list) of such values.
class PListEntry {
public:
    explicit PListEntry(platform::runtime::Value value) : _value(std::move(value)) {}

    const platform::runtime::Value& value() const { return _value; }
    std::string toString() const { return _value.toString(); }

    platform::runtime::Value _value;
};

}  // namespace shared::qorxScripts::utils

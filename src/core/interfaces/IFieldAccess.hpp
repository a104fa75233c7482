#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"

namespace core::interfaces {

// Reading and writing an object's data fields by name, without its setters.
class IFieldAccess {
public:
    virtual ~IFieldAccess() = default;
    virtual std::vector<std::string> fieldNames() const = 0;
    virtual platform::runtime::Value getField(const std::string& name) const = 0;
    // False when the object has no data field of that name.
    virtual bool setField(const std::string& name, const platform::runtime::Value& value) = 0;
};

}  // namespace core::interfaces

#pragma once

namespace frontline::vo {

// Marks a record type; declares nothing, and nothing tests for it.
class IValueObject {
public:
    virtual ~IValueObject() = default;
};

class ValueObject : public IValueObject {};

}  // namespace frontline::vo

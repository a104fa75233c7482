#pragma once

#include <utility>

namespace core::primitives {

// One value fixed at construction.
template <class T>
class Wrapped {
public:
    explicit Wrapped(T value) : value_(std::move(value)) {}
    static Wrapped wrap(T value) { return Wrapped(std::move(value)); }
    const T& value() const { return value_; }

private:
    T value_;
};

}  // namespace core::primitives

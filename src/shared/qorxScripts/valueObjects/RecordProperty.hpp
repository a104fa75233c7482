#pragma once

#include <utility>

// A plain record property: name() reads it, setName(v) stores v unchanged. Leaves the class in
// public access.
#define KORVEL_RECORD_PROPERTY(Type, name, Name, initial)         \
public:                                                           \
    const Type& name() const { return name##_; }                  \
    void set##Name(Type v) { name##_ = std::move(v); }            \
                                                                  \
private:                                                          \
    Type name##_ = initial;                                       \
                                                                  \
public:

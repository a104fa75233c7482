#pragma once

#include <stdexcept>
#include <string>

namespace platform::display {

// The errors the display layer raises, with the display layer's own texts; other layers raise
// them too where they stand in for the same kinds of fault.
class ArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class RangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

class IllegalOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace platform::display

#pragma once

#include <stdexcept>
#include <string>

namespace platform::fs {

// A file operation that failed: a missing file, a folder that cannot be made, a failed write.
// The message names the path and the system's reason.
class IOError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An operation that is not allowed in the object's present state, such as a second dialog on a
// file object whose dialog is still open, or a read on a stream opened for writing.
class IllegalOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace platform::fs

#pragma once

#include <stdexcept>
#include <string>

namespace platform::net {

// Raised to the caller of a socket operation that cannot be done now.
class IOError : public std::runtime_error {
public:
    explicit IOError(const std::string& text) : std::runtime_error(text) {}
};

// Raised to the caller of connect() for a port outside 0 to 65535.
class SecurityError : public std::runtime_error {
public:
    explicit SecurityError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace platform::net

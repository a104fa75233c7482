#pragma once

#include <stdexcept>
#include <string>

namespace platform::sys {

// A child process that could not be started (program missing, no resources, …). errorNumber()
// is the errno value behind it, 0 when the cause was not a system error.
class ProcessError : public std::runtime_error {
public:
    explicit ProcessError(const std::string& message, int errorNumber = 0)
        : std::runtime_error(message), errorNumber_(errorNumber) {}

    int errorNumber() const noexcept { return errorNumber_; }

private:
    int errorNumber_;
};

}  // namespace platform::sys

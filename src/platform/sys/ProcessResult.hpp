#pragma once

#include <string>

namespace platform::sys {

// What a child that ran to its end left behind.
struct ProcessResult {
    // The exit status, or 128 + the signal number when a signal ended the child; -1 when the
    // child could not be waited for.
    int exitCode = -1;
    std::string output;  // everything the child wrote to standard output
    bool timedOut = false;  // still running at its deadline, and killed
};

}  // namespace platform::sys

#pragma once

#include <string>

namespace platform::display {

// The platform's version string: three letters for the system ("LNX" here) and a version.
// Code that behaves differently on a Mac keyboard tests for the prefix "MAC".
struct Capabilities {
    static std::string version() { return "LNX 3,0,0,0"; }
};

}  // namespace platform::display

#pragma once

#include <string>

namespace platform::sys {

// The running system as the program reports it to the server and in crash reports.
class SystemInfo {
public:
    // The kernel's name and release (uname), e.g. "Linux" and "6.1.0-18-amd64".
    static std::string osName();
    static std::string osRelease();
    // Name and the numeric part of the release, e.g. "Linux 6.1.0".
    static std::string osText();
};

}  // namespace platform::sys

#pragma once

#include <string>

namespace korvel::system::process {

// Static questions about the machine the program runs on.
class SysTools {
public:
    // "Linux" here; "Mac", "Windows" or "BSD" on those systems.
    static std::string systemName();
    static bool isMac();
    static bool isLinux();
    static bool isWindows();
    static bool isBSD();
    static bool isIOS() { return false; }
    static bool isIOSSimulator() { return false; }
    // Whether the device-tree model names a Raspberry board; read once per process.
    static bool isRaspberryPi();
    // The machine's own byte order; read once per process.
    static bool isLittleEndian();

    // The test behind isRaspberryPi, over any model file: true when it exists and its text holds
    // "Raspberry" (case-sensitive); false on any error.
    static bool modelFileNamesRaspberry(const std::string& path);
};

}  // namespace korvel::system::process

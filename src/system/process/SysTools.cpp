/*
 * Answers what system and hardware the program runs on. The system name is fixed when the program
 * is built, and the is... tests compare its beginning; the board is recognised at run time from a
 * model file.
 */
#include "system/process/SysTools.hpp"

#include <bit>
#include <fstream>
#include <iterator>

namespace korvel::system::process {

namespace {
// Lowers only ASCII letters of the name, whatever the locale. The prefix is compared as it stands,
// so it must be given in lower case.
bool startsWithLower(const std::string& name, const char* prefix) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower.rfind(prefix, 0) == 0;
}
}  // namespace

std::string SysTools::systemName() {
#if defined(__APPLE__)
    return "Mac";
#elif defined(_WIN32)
    return "Windows";
#elif defined(__linux__)
    return "Linux";
#elif defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__)
    return "BSD";
#else
    return "Unknown";
#endif
}

bool SysTools::isMac() { return startsWithLower(systemName(), "mac"); }
bool SysTools::isLinux() { return startsWithLower(systemName(), "linux"); }
bool SysTools::isWindows() { return startsWithLower(systemName(), "windows"); }
bool SysTools::isBSD() { return startsWithLower(systemName(), "bsd"); }

bool SysTools::modelFileNamesRaspberry(const std::string& path) {
    try {
        std::ifstream in(path, std::ios::binary);
        // A machine without a device tree has no such file and ends here with false.
        if (!in) return false;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("Raspberry") != std::string::npos;
    } catch (...) {
        return false;
    }
}

bool SysTools::isRaspberryPi() {
    // A function-local static is initialised once, safely under concurrent first calls.
    static const bool answer = modelFileNamesRaspberry("/sys/firmware/devicetree/base/model");
    return answer;
}

bool SysTools::isLittleEndian() {
    static const bool answer = std::endian::native == std::endian::little;
    return answer;
}

}  // namespace korvel::system::process

#include "platform/sys/SystemInfo.hpp"

#include <sys/utsname.h>

namespace platform::sys {

namespace {
struct utsname uname() {
    struct utsname u {};
    if (::uname(&u) != 0) return {};
    return u;
}
}  // namespace

std::string SystemInfo::osName() {
    std::string name = uname().sysname;
    return name.empty() ? "Linux" : name;
}

std::string SystemInfo::osRelease() { return uname().release; }

std::string SystemInfo::osText() {
    std::string release = osRelease();
    // Keep the leading dotted number only: distribution suffixes ("-18-amd64") say nothing to
    // the server and vary between otherwise identical machines.
    std::size_t end = release.find_first_not_of("0123456789.");
    if (end != std::string::npos) release.resize(end);
    while (!release.empty() && release.back() == '.') release.pop_back();
    return release.empty() ? osName() : osName() + " " + release;
}

}  // namespace platform::sys

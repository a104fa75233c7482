/*
 * Attempts both steps even when the first fails, and joins the reasons with "; ", so the caller
 * learns of each failure from one text and of success from an absent one.
 */
#include "platform/sys/CoreDumps.hpp"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace platform::sys {

std::optional<std::string> disableCoreDumps() {
    std::string failed;
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_CORE, &none) != 0) failed = std::string("the core size limit: ") + std::strerror(errno);
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        if (!failed.empty()) failed += "; ";
        failed += std::string("not dumpable: ") + std::strerror(errno);
    }
    if (failed.empty()) return std::nullopt;
    return failed;
}

}  // namespace platform::sys

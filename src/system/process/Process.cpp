/*
 * Reads and changes how many files this process may open, and sizes its descriptor table to match.
 * A change reads the current limits, plans a new soft and hard pair and applies it, with a second
 * plan for a refusal. Nothing is remembered between calls. Raise the limit before growing the
 * table, since the growth is capped by the soft limit in force at that moment.
 */
#include "system/process/Process.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace korvel::system::process {

bool Process::isUserRoot() { return ::geteuid() == 0; }

int Process::openDescriptorCount() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.') ++count;
    }
    ::closedir(dir);
    // The listing's own descriptor is not the process's.
    return std::max(0, count - 1);
}

void Process::growDescriptorTable(int count) {
    const std::int32_t limit = getFileResourceLimit();
    if (count <= 0 || limit <= 0) return;
    // Descriptor numbers start at 0, so a count of 4096 under a limit of 1024 gives 1023. Asking
    // fcntl for a number at the limit itself would fail.
    const int highest = std::min(count, static_cast<int>(limit)) - 1;
    if (highest <= 2) return;
    // The lowest free number at or above `highest`: never one in use, whatever the others do.
    const int fd = ::fcntl(0, F_DUPFD_CLOEXEC, highest);
    if (fd < 0) {
        // Standard input may be closed: any open descriptor serves.
        const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (probe < 0) return;
        const int high = ::fcntl(probe, F_DUPFD_CLOEXEC, highest);
        if (high >= 0) ::close(high);
        ::close(probe);
        return;
    }
    ::close(fd);
}

std::int32_t Process::getFileResourceLimit() {
    rlimit rl{};
    if (::getrlimit(RLIMIT_NOFILE, &rl) != 0) return -1;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(rl.rlim_cur & 0xFFFFFFFFu));
}

Process::LimitPlan Process::planFileLimit(std::uint64_t curSoft, std::uint64_t curHard, std::uint64_t n, bool raiseHard,
                                          std::uint64_t infinite) {
    (void)curSoft;
    const bool hardEnough = curHard == infinite || curHard >= n;
    if (hardEnough) return {n, curHard};
    if (raiseHard) return {n, n};
    return {curHard, curHard};
}

bool Process::setFileResourceLimit(std::int32_t n) {
    if (n == 0) n = 1;
    if (n < 0) return false;  // a negative count would widen to "no limit"
    rlimit cur{};
    if (::getrlimit(RLIMIT_NOFILE, &cur) != 0) return false;
    const auto want = static_cast<std::uint64_t>(n);
    auto apply = [](const LimitPlan& p) {
        rlimit rl{};
        rl.rlim_cur = static_cast<rlim_t>(p.soft);
        rl.rlim_max = static_cast<rlim_t>(p.hard);
        return ::setrlimit(RLIMIT_NOFILE, &rl) == 0;
    };
    // With a hard limit of 4096 and n at 10000 this asks for 10000/10000. If that is refused, the
    // next call sets 4096/4096, still short of n, hence the false.
    if (apply(planFileLimit(cur.rlim_cur, cur.rlim_max, want, true, RLIM_INFINITY))) return true;
    apply(planFileLimit(cur.rlim_cur, cur.rlim_max, want, false, RLIM_INFINITY));
    return false;
}

bool Process::raiseFileResourceLimit(std::int32_t n) {
    rlimit cur{};
    // A negative n skips this test, because the cast would make it huge, and is then refused by
    // setFileResourceLimit. The early return keeps a higher soft limit from being lowered to n.
    if (n >= 0 && ::getrlimit(RLIMIT_NOFILE, &cur) == 0 &&
        (cur.rlim_cur == RLIM_INFINITY || cur.rlim_cur >= static_cast<rlim_t>(n)))
        return true;
    return setFileResourceLimit(n);
}

}  // namespace korvel::system::process

#include "system/process/Process.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace korvel::system::process {

bool Process::isUserRoot() { return ::geteuid() == 0; }

std::int32_t Process::getFileResourceLimit() {
    rlimit rl{};
    if (::getrlimit(RLIMIT_NOFILE, &rl) != 0) return -1;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(rl.rlim_cur & 0xFFFFFFFFu));
}

Process::LimitPlan Process::planFileLimit(std::uint64_t curSoft, std::uint64_t curHard, std::uint64_t n,
                                          bool raiseHard, std::uint64_t infinite) {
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
    if (apply(planFileLimit(cur.rlim_cur, cur.rlim_max, want, true, RLIM_INFINITY))) return true;
    apply(planFileLimit(cur.rlim_cur, cur.rlim_max, want, false, RLIM_INFINITY));
    return false;
}

}  // namespace korvel::system::process

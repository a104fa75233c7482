#pragma once

#include <cstdint>

namespace korvel::system::process {

// Process-wide settings of this program (not a child process).
class Process {
public:
    // Whether the effective user id is 0.
    static bool isUserRoot();
    // The soft limit on open files, -1 when the system refuses to tell.
    static std::int32_t getFileResourceLimit();
    // Asks for n open files (0 counts as 1). The hard limit is raised to n where allowed and never
    // lowered; where it cannot be raised, the soft limit goes up to the hard one. True when the
    // soft limit is now n.
    static bool setFileResourceLimit(std::int32_t n);
    // Asks for at least n open files: a soft limit already at n or above (or without a limit)
    // stays as it is, a lower one is raised as setFileResourceLimit does. True when the soft
    // limit is now n or more.
    static bool raiseFileResourceLimit(std::int32_t n);

    // How many descriptors the process has open now; -1 when the system cannot tell.
    static int openDescriptorCount();
    // Makes the process's descriptor table hold at least `count` descriptors now, so that it is
    // grown once, up front, instead of doubling (and stalling every thread of the process for
    // the kernel's synchronisation) as thousands of sockets open one after another. Stays under
    // the soft limit; no descriptor is left open.
    static void growDescriptorTable(int count);

    // The limits to ask for, given the current ones; `raiseHard` false plans the fall-back
    // after a refusal. Limits use the system's type; `infinite` is its "no limit" value.
    struct LimitPlan {
        std::uint64_t soft;
        std::uint64_t hard;
    };
    static LimitPlan planFileLimit(std::uint64_t curSoft, std::uint64_t curHard, std::uint64_t n, bool raiseHard,
                                   std::uint64_t infinite);
};

}  // namespace korvel::system::process

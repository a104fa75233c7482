#pragma once

#include <optional>
#include <string>

namespace platform::sys {

// Switches core dumps off for this process, first thing at start: a dump would hold every
// password the program has in memory (the web password, the lists' passwords, what is typed).
// Two steps, because either alone leaves a way: the core size limit goes to 0 (soft and hard, so
// nothing raises it again), and the process is made not dumpable, which also stops a dump through
// a pipe handler (core_pattern "|...", which ignores the size limit) and refuses a debugger or
// gcore attached by another process of the same user.
//
// Not being dumpable also closes the process's entries under /proc to other processes of the
// user (environ, mem, fd, maps); /proc/<pid>/status and limits stay readable to all (the window
// tests read the signal mask there), and the process itself still reads /proc/self/exe,
// /proc/self/fd and /proc/self/status, the entries the program uses; its own environ and mem it
// can no longer open. A program started from it (xdg-open, zenity) is dumpable again after its
// exec but keeps the zero size limit.
//
// Returns what could not be switched off, with the system's reason; absent when both steps held.
std::optional<std::string> disableCoreDumps();

}  // namespace platform::sys

#pragma once

#include <memory>
#include <vector>

#include "system/process/AbstractProcess.hpp"

namespace korvel::system::process {

// The runners whose child has started and not yet finished, in start order, under one lock
// that is always the last one taken.
class ProcessManager {
public:
    static void add(const std::shared_ptr<AbstractProcess::Core>& process);
    // Removes the first occurrence; nothing happens when it is not listed.
    static void remove(const std::shared_ptr<AbstractProcess::Core>& process);
    static std::vector<std::shared_ptr<AbstractProcess::Core>> runningProcesses();
    static void kill(AbstractProcess* process);
    // Kills the first listed process with that id; the list is not changed here.
    static void killByPid(int pid);
};

}  // namespace korvel::system::process

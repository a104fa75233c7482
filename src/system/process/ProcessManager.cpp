/*
 * Keeps a process-wide list of running children behind one mutex and kills a child found there by
 * its id. The list shares ownership of its entries, so an entry stays alive until remove is called
 * for it. Duplicates are not filtered: a core added twice needs two removals.
 */
#include "system/process/ProcessManager.hpp"

#include <algorithm>
#include <list>
#include <mutex>

#include "system/process/ProcessTools.hpp"

namespace korvel::system::process {

int processPidOf(const AbstractProcess::Core& c);
bool processKillable(const AbstractProcess::Core& c);

namespace {
std::mutex listMutex;
// Returns a bare reference, so the caller must hold listMutex for as long as it uses it.
std::list<std::shared_ptr<AbstractProcess::Core>>& list() {
    static std::list<std::shared_ptr<AbstractProcess::Core>> running;
    return running;
}
}  // namespace

void ProcessManager::add(const std::shared_ptr<AbstractProcess::Core>& process) {
    std::lock_guard lock(listMutex);
    list().push_back(process);
}

void ProcessManager::remove(const std::shared_ptr<AbstractProcess::Core>& process) {
    std::lock_guard lock(listMutex);
    auto& l = list();
    if (auto it = std::find(l.begin(), l.end(), process); it != l.end()) l.erase(it);
}

std::vector<std::shared_ptr<AbstractProcess::Core>> ProcessManager::runningProcesses() {
    std::lock_guard lock(listMutex);
    return {list().begin(), list().end()};
}

void ProcessManager::kill(AbstractProcess* process) {
    if (process) process->kill();
}

void ProcessManager::killByPid(int pid) {
    // This copy keeps the core alive once the lock is released, so the signal is sent without
    // blocking add and remove.
    std::shared_ptr<AbstractProcess::Core> found;
    {
        std::lock_guard lock(listMutex);
        for (auto& p : list()) {
            if (processPidOf(*p) == pid) {
                found = p;
                break;
            }
        }
    }
    if (found && processKillable(*found)) ProcessTools::kill(processPidOf(*found));
}

}  // namespace korvel::system::process

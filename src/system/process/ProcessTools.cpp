/*
 * Sends a signal to one process by id and logs the equivalent shell command, which is only text
 * and is not run.
 */
#include "system/process/ProcessTools.hpp"

#include <signal.h>

#include "core/logging/Logger.hpp"
#include "system/process/SysTools.hpp"

namespace korvel::system::process {

std::string ProcessTools::commandLine(int pid, std::optional<int> signal) {
    const int sig = signal.value_or(9);
    if (SysTools::isMac() || SysTools::isLinux()) return "kill -s " + std::to_string(sig) + " " + std::to_string(pid);
    // The signal number has no place in this form; on a system none of the tests match, the text
    // is empty.
    if (SysTools::isWindows()) return "taskkill /PID " + std::to_string(pid) + " /T /F";
    return {};
}

bool ProcessTools::kill(int pid, std::optional<int> signal) {
    if (pid <= 0) {
        core::logging::Logger::warning("Refused to kill process id " + std::to_string(pid));
        return false;
    }
    core::logging::Logger::debug(commandLine(pid, signal));
    return ::kill(pid, signal.value_or(9)) == 0;
}

}  // namespace korvel::system::process

#pragma once

#include <optional>
#include <string>

namespace korvel::system::process {

// Kills one child process by its id.
class ProcessTools {
public:
    // Sends the signal (9 when absent) with kill(2). Ids of 0 and below are refused, since the
    // system would take them for a process group or every process of the user. Returns whether
    // the signal was sent.
    static bool kill(int pid, std::optional<int> signal = std::nullopt);
    // The platform's command line for the same kill, for logs only: "kill -s 9 812" here.
    static std::string commandLine(int pid, std::optional<int> signal = std::nullopt);
};

}  // namespace korvel::system::process

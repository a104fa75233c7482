#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/runtime/SourceLocation.hpp"

namespace shared::qorxScripts::ui::errorConsole {

// The process-wide log of errors reported to the user without interrupting the work (failed
// requests, failed public-IP checks, failed list writes). Each entry is
// "[YYYY-MM-DD HH:MM:SS]  message\n" in local time, newest first. The log lives in memory for the
// whole run and keeps its newest entries within LOG_BOUND bytes. The shell's error indicator and
// log popup follow it through the show handler; without one the entry only waits in the log.
class ErrorConsole {
public:
    static constexpr std::size_t LOG_BOUND = 1024 * 1024;

    ErrorConsole() = delete;

    // Adds an entry and tells the show handler. Never fails towards the caller; any thread.
    static void error(const std::string& message,
                      platform::runtime::SourceLocation position = platform::runtime::SourceLocation::current());

    static std::string log();
    static std::size_t entryCount();

    // Called on the reporting thread with the whole log after every entry; the shell installs it.
    using ShowHandler = std::function<void(const std::string& log)>;
    static void setShowHandler(ShowHandler handler);

    static void resetForTests();
};

}  // namespace shared::qorxScripts::ui::errorConsole

#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/ProcessError.hpp"
#include "platform/sys/ProcessResult.hpp"

namespace platform::sys {

// How a child of PosixProcessLauncher starts; the defaults are those of the launcher interface.
struct RunOptions {
    // The child's working directory; the caller's own never changes.
    std::optional<std::string> workingDirectory;
    // Standard error to /dev/null instead of this process's own.
    bool discardErrors = false;
    // A child still running after this long is killed; its result has timedOut set.
    std::optional<double> timeoutMs;
};

// Starts child processes from an argument list; nothing ever goes through a shell. argv[0] is
// looked up in PATH. The default launcher uses posix_spawn; tests install a fake.
class ProcessLauncher {
public:
    using Arguments = std::vector<std::string>;
    using Completion = std::function<void(ProcessResult)>;

    virtual ~ProcessLauncher() = default;

    // Starts the program and returns at once; the child is reaped in the background and its
    // outcome is not reported. Throws ProcessError when it cannot be started.
    virtual void launchDetached(const Arguments& argv) = 0;
    // Starts the program (throwing ProcessError when it cannot be started), reads its standard
    // output to the end on a worker thread and calls onDone with the result on the main thread,
    // through the frame loop that is current at the time of the call.
    virtual void run(const Arguments& argv, Completion onDone) = 0;

    static std::shared_ptr<ProcessLauncher> current();
    // Installs the launcher that every later call goes to; null restores the posix_spawn one.
    static void install(std::shared_ptr<ProcessLauncher> launcher);
};

class PosixProcessLauncher final : public ProcessLauncher {
public:
    void launchDetached(const Arguments& argv) override;
    void run(const Arguments& argv, Completion onDone) override;
    // run() with a working directory, standard error and a time-out as runAndWait has them.
    void run(const Arguments& argv, const RunOptions& options, Completion onDone);
    // Blocks the calling thread until the child ends; for callers that are workers themselves.
    // Throws ProcessError when the child cannot be started.
    static ProcessResult runAndWait(const Arguments& argv, const RunOptions& options = {});
    // Waits at most the timeout until no run() is between its start and the posting of its
    // result; true when that point was reached. Tests use it before they run the next frame.
    static bool waitUntilIdle(double timeoutMs);
    static bool waitUntilIdle(std::chrono::milliseconds timeout) {
        return waitUntilIdle(static_cast<double>(timeout.count()));
    }
};

}  // namespace platform::sys

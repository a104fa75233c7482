#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::sys {

// A child process that could not be started (program missing, no resources, …).
class ProcessError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ProcessResult {
    // The exit status, or 128 + the signal number when a signal ended the child.
    int exitCode = -1;
    std::string output;  // everything the child wrote to standard output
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
    // Blocks the calling thread until the child ends; for callers that are workers themselves.
    static ProcessResult runAndWait(const Arguments& argv);
    // Waits at most the timeout until no run() is between its start and the posting of its
    // result; true when that point was reached. Tests use it before they run the next frame.
    static bool waitUntilIdle(double timeoutMs);
};

}  // namespace platform::sys

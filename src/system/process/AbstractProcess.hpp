#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "system/network/BlockingDeque.hpp"
#include "system/process/PerformanceSettings.hpp"
#include "system/process/StringBuffer.hpp"

namespace korvel::system::process {

// Runs one child program (posix_spawn with an argument list; never a shell) and collects its
// standard output and error as text in two locked buffers, with its process id and exit code.
// Threaded (default): start() returns at once; two readers and an exit waiter report to a
// message pump, each on a thread of its own. Inline: start(true) runs the child to its end on
// the caller's thread.
//
// The worker threads share the runner's state object, not the runner: a runner may be dropped
// while its child still runs.
class AbstractProcess {
public:
    struct Core;

    virtual ~AbstractProcess() = default;

    virtual void start(bool inlineRun = false);
    // force: SIGTERM to the child; otherwise the runner's ends of the child's streams are closed.
    void stop(bool force = false);
    // SIGKILL to the running child.
    void kill();
    void clearBuffers();
    // Blocks until the runner has finished (buffers complete, child reaped); false on time-out.
    bool waitFinished(double seconds);

    int exitCode() const;
    int pid() const;
    bool running() const;
    // The runner has finished: both streams ended, the exit code known, the child released. Only
    // then is the output complete.
    bool finished() const;
    StringBuffer& stdoutBuffer();
    StringBuffer& stderrBuffer();
    const std::optional<std::string>& workingDirectory() const;
    const PerformanceSettings& performanceSettings() const;

    const std::shared_ptr<Core>& core() const { return core_; }

protected:
    AbstractProcess(std::string cmd, std::optional<std::vector<std::string>> args,
                    std::optional<std::string> workingDirectory, std::optional<PerformanceSettings> settings);
    virtual void startInline();
    bool exited() const;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace korvel::system::process

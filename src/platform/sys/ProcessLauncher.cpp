/*
 * Starts children through ChildProcess and leaves the waiting to detached threads, so callers are
 * not blocked except in runAndWait(). run() collects the output on its thread and posts the
 * completion to the frame loop that was current at the call. A counter under gIdleMutex tracks
 * these runs for waitUntilIdle(); detached launches are not counted.
 */
#include "platform/sys/ProcessLauncher.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/runtime/FrameLoop.hpp"
#include "platform/sys/ChildProcess.hpp"
#include "platform/sys/SysContext.hpp"

namespace platform::sys {

namespace {

std::mutex gIdleMutex;
std::condition_variable gIdleChanged;
// Guarded by gIdleMutex. Each run() adds one before its thread starts, and endRun() takes it off.
int gRunsInFlight = 0;

void endRun() {
    std::lock_guard lock(gIdleMutex);
    --gRunsInFlight;
    gIdleChanged.notify_all();
}

// Standard input from /dev/null; standard output on a pipe when the caller reads it.
SpawnOptions launchOptions(bool readOutput, const RunOptions& run = {}) {
    SpawnOptions options;
    options.input = StreamMode::Null;
    options.output = readOutput ? StreamMode::Pipe : StreamMode::Inherit;
    options.error = run.discardErrors ? StreamMode::Null : StreamMode::Inherit;
    options.workingDirectory = run.workingDirectory;
    return options;
}

}  // namespace

std::shared_ptr<ProcessLauncher> ProcessLauncher::current() { return SysContext::current().launcher(); }

void ProcessLauncher::install(std::shared_ptr<ProcessLauncher> launcher) {
    SysContext::current().setLauncher(std::move(launcher));
}

void PosixProcessLauncher::launchDetached(const Arguments& argv) {
    const pid_t pid = ChildProcess::spawn(argv, launchOptions(false)).pid;
    // Reaped by a thread of its own so that no zombie stays behind; SIGCHLD is left alone
    // because other parts of the program wait for their own children.
    std::thread([pid] { ChildProcess::waitForExit(pid); }).detach();
}

ProcessResult PosixProcessLauncher::runAndWait(const Arguments& argv, const RunOptions& options) {
    // The temporary ChildProcess lives until the full expression ends, so its pipe stays open
    // while the output is read.
    return ChildProcess::spawn(argv, launchOptions(true, options)).collectOutput(options.timeoutMs);
}

void PosixProcessLauncher::run(const Arguments& argv, Completion onDone) { run(argv, RunOptions{}, std::move(onDone)); }

void PosixProcessLauncher::run(const Arguments& argv, const RunOptions& options, Completion onDone) {
    // Spawning comes before the count is raised: when it throws, the caller gets the exception and
    // no run is left counted.
    auto child = std::make_shared<ChildProcess>(ChildProcess::spawn(argv, launchOptions(true, options)));
    const std::optional<double> timeoutMs = options.timeoutMs;
    // Taken on the calling thread and held weakly; if the loop is gone when the child ends, the
    // completion is dropped uncalled.
    std::weak_ptr<runtime::FrameLoop> loop = runtime::FrameLoop::instance().sharedAs<runtime::FrameLoop>();
    {
        std::lock_guard lock(gIdleMutex);
        ++gRunsInFlight;
    }
    std::thread([child, timeoutMs, loop, onDone = std::move(onDone)]() mutable {
        ProcessResult result = child->collectOutput(timeoutMs);
        if (auto target = loop.lock()) {
            target->post([onDone = std::move(onDone), result = std::move(result)]() mutable {
                if (onDone) onDone(std::move(result));
            });
        }
        // Comes after post(), so an idle launcher has queued its completions, though the loop may
        // not have run them yet.
        endRun();
    }).detach();
}

bool PosixProcessLauncher::waitUntilIdle(double timeoutMs) {
    std::unique_lock lock(gIdleMutex);
    // Returns at once when the count is already 0, and false when runs remain at the time-out.
    return gIdleChanged.wait_for(lock, std::chrono::duration<double, std::milli>(timeoutMs),
                                 [] { return gRunsInFlight == 0; });
}

}  // namespace platform::sys

/*
 * Test double behind the launcher interface: both entry points take any armed failure first, then
 * record the arguments, and completions queue until finishRun feeds the oldest a result.
 */
#include "platform/sys/RecordingProcessLauncher.hpp"

namespace platform::sys {

void RecordingProcessLauncher::check() {
    if (failure_.empty()) return;
    std::string reason = std::move(failure_);
    failure_.clear();
    throw ProcessError(reason);
}

void RecordingProcessLauncher::launchDetached(const Arguments& argv) {
    check();
    launched_.push_back(argv);
}

void RecordingProcessLauncher::run(const Arguments& argv, Completion onDone) {
    check();
    launched_.push_back(argv);
    pending_.push_back(std::move(onDone));
}

bool RecordingProcessLauncher::finishRun(ProcessResult result) {
    if (pending_.empty()) return false;
    // The completion leaves the queue before it is called, so it may itself start another run.
    Completion next = std::move(pending_.front());
    pending_.pop_front();
    if (next) next(std::move(result));
    return true;
}

}  // namespace platform::sys

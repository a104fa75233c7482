#pragma once

#include <deque>
#include <vector>

#include "platform/sys/ProcessLauncher.hpp"

namespace platform::sys {

// A launcher for tests: records every argument list and starts nothing. Runs wait until the
// test finishes them with a result; a launch can be made to fail.
class RecordingProcessLauncher final : public ProcessLauncher {
public:
    void launchDetached(const Arguments& argv) override;
    void run(const Arguments& argv, Completion onDone) override;

    const std::vector<Arguments>& launched() const { return launched_; }
    std::size_t pendingRuns() const { return pending_.size(); }
    // Completes the oldest waiting run with the result; false when none is waiting.
    bool finishRun(ProcessResult result);
    // The next launch or run throws ProcessError with the text instead of being recorded.
    void failNextLaunch(std::string reason) { failure_ = std::move(reason); }

private:
    void check();

    std::vector<Arguments> launched_;
    std::deque<Completion> pending_;
    std::string failure_;
};

}  // namespace platform::sys

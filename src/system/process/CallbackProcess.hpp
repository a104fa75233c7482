#pragma once

#include <functional>
#include <memory>

#include "platform/runtime/Timer.hpp"
#include "system/process/BufferedProcess.hpp"

namespace korvel::system::process {

// Runs a child and reports through three callbacks, all on the main thread: onStdOut and
// onStdErr while their buffer holds text (the callback takes the text out, or is called again at
// the next tick), onStop once the runner has finished. The tick is a repeating timer on the
// frame loop, eventsPerSecond times a second; start() is called on the main thread.
class CallbackProcess : public BufferedProcess {
public:
    using Callback = std::function<void(CallbackProcess&)>;

    CallbackProcess(std::string cmd, std::optional<std::vector<std::string>> args = std::nullopt,
                    std::optional<std::string> workingDirectory = std::nullopt,
                    std::optional<PerformanceSettings> settings = std::nullopt);
    ~CallbackProcess() override;

    void start(bool inlineRun = false) override;

    const Callback& onStdOut() const { return onStdOut_; }
    const Callback& setOnStdOut(Callback c) { return onStdOut_ = std::move(c); }
    const Callback& onStdErr() const { return onStdErr_; }
    const Callback& setOnStdErr(Callback c) { return onStdErr_ = std::move(c); }
    const Callback& onStop() const { return onStop_; }
    const Callback& setOnStop(Callback c) { return onStop_ = std::move(c); }

    // The tick's interval: 1000 / eventsPerSecond cut to whole milliseconds, at least 1 (a rate
    // of 0 counts as the default 5; a negative one as the unsigned value it was read as).
    static double tickIntervalMs(int eventsPerSecond);

    // One tick; the timer calls it.
    virtual void frameLoop();

protected:
    void startInline() override;
    bool cancelEventLoop_ = false;

private:
    std::shared_ptr<platform::runtime::Timer> eventHandler_;
    Callback onStdOut_, onStdErr_, onStop_;
};

}  // namespace korvel::system::process

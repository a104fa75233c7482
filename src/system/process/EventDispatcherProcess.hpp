#pragma once

#include <memory>
#include <mutex>

#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/Timer.hpp"
#include "system/process/BufferedProcess.hpp"
#include "system/process/ProcessEvent.hpp"

namespace korvel::system::process {

// Runs a child and reports it as ProcessEvents dispatched on itself: "stdout-data" and
// "stderr-data" while a buffer holds text, then "process-exit" once. Polled on the "enterFrame"
// events of a display object when one is given, else by a repeating timer on the frame loop
// (eventsPerSecond times a second); start() is called on the main thread.
class EventDispatcherProcess : public BufferedProcess, public platform::runtime::EventDispatcher {
public:
    EventDispatcherProcess(std::string cmd, std::optional<std::vector<std::string>> args = std::nullopt,
                           std::optional<std::string> workingDirectory = std::nullopt,
                           std::optional<PerformanceSettings> settings = std::nullopt,
                           std::shared_ptr<platform::runtime::EventDispatcher> enterFrameEventDispatcher = nullptr);
    ~EventDispatcherProcess() override;

    void start(bool inlineRun = false) override;
    // One tick.
    void frameLoop();

    std::string className() const override { return "EventDispatcherProcess"; }

protected:
    void startInline() override;

private:
    void dispatchProcessEvent(const std::string& type);

    std::shared_ptr<platform::runtime::EventDispatcher> enterFrameEventDispatcher_;
    platform::runtime::ListenerToken listener_;
    std::shared_ptr<platform::runtime::Timer> eventHandler_;
    std::mutex eventDispatcherMutex_;
    bool exitDispatched_ = false;
};

}  // namespace korvel::system::process

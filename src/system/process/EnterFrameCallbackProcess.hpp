#pragma once

#include "platform/runtime/EventDispatcher.hpp"
#include "system/process/CallbackProcess.hpp"

namespace korvel::system::process {

// A CallbackProcess driven by the "enterFrame" events of a display object instead of its own
// tick; without one it behaves exactly as CallbackProcess.
class EnterFrameCallbackProcess : public CallbackProcess {
public:
    EnterFrameCallbackProcess(std::string cmd, std::optional<std::vector<std::string>> args,
                              std::optional<std::string> workingDirectory,
                              std::optional<PerformanceSettings> settings,
                              std::shared_ptr<platform::runtime::EventDispatcher> enterFrameEventDispatcher);
    ~EnterFrameCallbackProcess() override;

    void start(bool inlineRun = false) override;
    void frameLoop() override;

private:
    std::shared_ptr<platform::runtime::EventDispatcher> enterFrameEventDispatcher_;
    platform::runtime::ListenerToken listener_;
};

}  // namespace korvel::system::process

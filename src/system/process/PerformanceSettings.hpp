#pragma once

#include <optional>

namespace korvel::system::process {

// How a child-process runner paces its threads; absent fields are completed from the defaults.
struct PerformanceSettings {
    std::optional<double> inputReadRepeatDelay = std::nullopt;  // seconds
    std::optional<int> eventsPerSecond = std::nullopt;
    std::optional<bool> disableWaitForExitThread = std::nullopt;
    std::optional<int> inputBufferSize = std::nullopt;  // bytes
    std::optional<double> messageReceiverRepeatDelay = std::nullopt;
    std::optional<double> waitForExitDelay = std::nullopt;

    static PerformanceSettings defaults() { return {0.0, 5, false, 32768, 0.0, 0.0}; }
    // Fills every absent field from the defaults.
    void complete() {
        const auto d = defaults();
        if (!disableWaitForExitThread) disableWaitForExitThread = d.disableWaitForExitThread;
        if (!eventsPerSecond) eventsPerSecond = d.eventsPerSecond;
        if (!inputBufferSize) inputBufferSize = d.inputBufferSize;
        if (!inputReadRepeatDelay) inputReadRepeatDelay = d.inputReadRepeatDelay;
        if (!messageReceiverRepeatDelay) messageReceiverRepeatDelay = d.messageReceiverRepeatDelay;
        if (!waitForExitDelay) waitForExitDelay = d.waitForExitDelay;
    }
};

}  // namespace korvel::system::process

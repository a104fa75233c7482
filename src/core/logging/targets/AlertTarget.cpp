/*
 * Shows accepted log entries as alerts. The constructor remembers its thread, and loggerFunction
 * shows the alert directly there but posts it to the frame loop from any other thread. The target
 * must therefore be constructed on the thread that may show alerts.
 */
#include "core/logging/targets/AlertTarget.hpp"

#include "platform/runtime/FrameLoop.hpp"
#include "platform/sys/AlertService.hpp"

namespace core::logging::targets {

AlertTarget::AlertTarget(std::int32_t logLevel)
    : AbstractLoggerTarget(logLevel, false, false), ownerThread_(std::this_thread::get_id()) {}

std::string_view AlertTarget::titleOf(std::int32_t level) {
    switch (level) {
        case LogLevel::FATAL: return "Fatal Exception";
        case LogLevel::ERROR: return "Error";
        case LogLevel::WARNING: return "Warning";
        case LogLevel::INFO: return "Info";
        case LogLevel::DEBUG: return "Debug";
        case LogLevel::VERBOSE: return "Verbose";
        default: return {};
    }
}

void AlertTarget::loggerFunction(LogEntry& entry) {
    if (!accepts(entry)) return;
    platform::sys::AlertRequest request;
    request.title = std::string(titleOf(entry.levelOrZero()));
    if (entry.source) request.text = "[" + *entry.source + "]";
    // Source "Main" and message "hi" give "[Main] hi"; without a source the text starts with the
    // blank.
    request.text += " " + entry.message + customPart(entry);
    if (std::this_thread::get_id() == ownerThread_) {
        platform::sys::AlertService::current()->show(std::move(request));
        return;
    }
    // The closure owns the finished request, so it needs neither the entry nor this target when it
    // runs later.
    platform::runtime::FrameLoop::instance().post(
        [request = std::move(request)]() mutable { platform::sys::AlertService::current()->show(std::move(request)); });
}

}  // namespace core::logging::targets

/*
 * Appends by reading the control's whole text and setting it again, directly on the thread that
 * built the target and through the frame loop from others.
 */
#include "core/logging/targets/TextAreaTarget.hpp"

#include "platform/runtime/FrameLoop.hpp"

namespace core::logging::targets {

TextAreaTarget::TextAreaTarget(std::int32_t logLevel, bool printTime, bool machineReadable,
                               std::shared_ptr<ITextSink> textArea)
    : AbstractLoggerTarget(logLevel, printTime, machineReadable),
      textArea_(textArea),
      ownerThread_(std::this_thread::get_id()) {}

void TextAreaTarget::loggerFunction(LogEntry& entry) {
    if (!accepts(entry)) return;
    std::string line = machineReadable() ? machineLine(entry) : textLine(entry);
    if (textArea_.expired()) return;
    if (std::this_thread::get_id() == ownerThread_) {
        if (auto area = textArea_.lock()) area->setText(area->text() + line + "\n");
        return;
    }
    // The closure locks the control again when it runs, since the control may go away between the
    // post and the run.
    platform::runtime::FrameLoop::instance().post([weak = textArea_, line = std::move(line)] {
        if (auto area = weak.lock()) area->setText(area->text() + line + "\n");
    });
}

}  // namespace core::logging::targets

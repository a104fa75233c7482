#pragma once

#include <memory>
#include <thread>

#include "core/logging/targets/AbstractLoggerTarget.hpp"
#include "core/logging/targets/ITextSink.hpp"

namespace core::logging::targets {

// Appends one line per accepted entry to a text control. It holds the control weakly, so a log
// target never keeps a closed window's control alive; without a control it outputs nothing.
// Entries logged on another thread reach the control on the main thread.
class TextAreaTarget : public AbstractLoggerTarget {
public:
    explicit TextAreaTarget(std::int32_t logLevel = LogLevel::INFO, bool printTime = false,
                            bool machineReadable = false, std::shared_ptr<ITextSink> textArea = nullptr);

    std::shared_ptr<ITextSink> textArea() const { return textArea_.lock(); }

    void loggerFunction(LogEntry& entry) override;

    std::string className() const override { return "TextAreaTarget"; }

private:
    std::weak_ptr<ITextSink> textArea_;
    std::thread::id ownerThread_;
};

}  // namespace core::logging::targets

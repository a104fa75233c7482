#pragma once

#include <cstdint>
#include <string_view>

#include "core/logging/targets/AbstractLoggerTarget.hpp"
#include "core/logging/targets/WriterThread.hpp"

namespace core::logging::targets {

// Prints each accepted entry as one line on standard output, coloured by level with ANSI
// sequences, and copies FATAL and ERROR lines (and lines without a level), plain and without the
// custom part, to standard error. A closed console never stops the program: failed writes are
// dropped and SIGPIPE is ignored.
class SysPrintTarget : public AbstractLoggerTarget, public QueuedPrinter {
public:
    explicit SysPrintTarget(std::int32_t logLevel = LogLevel::INFO, bool printTime = false,
                            bool machineReadable = false, bool useColoredOutput = true, bool useThread = false);

    bool useColoredOutput() const { return useColoredOutput_; }

    void loggerFunction(LogEntry& entry) override;

    // The colour prefix of a level (ESC "[0m" for levels without a colour of their own).
    static std::string_view colorOf(std::int32_t level);

    std::string className() const override { return "SysPrintTarget"; }

protected:
    void printMessage(LogEntry& entry);
    void printQueued(const LogEntry& entry) override;

private:
    static WriterThread& writer();

    bool useColoredOutput_;
    bool useThread_;
};

}  // namespace core::logging::targets

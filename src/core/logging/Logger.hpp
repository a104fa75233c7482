#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/logging/LogLevel.hpp"
#include "core/logging/LogMessage.hpp"
#include "core/logging/LoggerImpl.hpp"
#include "platform/runtime/SourceLocation.hpp"
#include "platform/runtime/Value.hpp"

namespace core::logging {

// The program's logging facade over one default logger. Inert until init(): every call before it
// is dropped without an error. Safe to call from any thread.
//
//   Logger::init(LogLevel::DEBUG);
//   Logger::addTarget(std::make_shared<targets::SysPrintTarget>(LogLevel::DEBUG, true));
//   Logger::debug("started");
//   Logger::error("reply could not be read", Value::map({{"status", 500}}));
class Logger {
public:
    using Position = platform::runtime::SourceLocation;
    using Value = platform::runtime::Value;

    // Replaces the default logger by a new one at the level. With redirectTrace, the trace output
    // becomes log entries. Also routes the exceptions that the frame loop's boundaries catch into
    // FATAL entries, and the platform's diagnostics into entries of their own level.
    static void init(int level = 4, bool redirectTrace = false);
    static bool initialized();
    // A new logger of the caller's own, not kept by the facade.
    static std::shared_ptr<LoggerImpl> create(int level = 4, std::optional<std::string> id = std::nullopt);
    // The default logger; null before init().
    static std::shared_ptr<LoggerImpl> global();

    // The new number of targets; -1 before init().
    static int addTarget(TargetPtr target);
    // Removes the first occurrence and disposes the target whether or not it was found.
    static bool removeTarget(const TargetPtr& target);
    static void enableAllTargets();
    static void disableAllTargets();
    // Absent before init().
    template <class T>
    static std::optional<std::vector<TargetPtr>> getTargetsByClass() {
        auto logger = global();
        if (!logger) return std::nullopt;
        return logger->getTargetsByClass<T>();
    }

    static void fatal(const LogMessage& message, const Value& custom = {}, Position position = Position::current());
    static void error(const LogMessage& message, const Value& custom = {}, Position position = Position::current());
    static void warning(const LogMessage& message, const Value& custom = {}, Position position = Position::current());
    static void info(const LogMessage& message, const Value& custom = {}, Position position = Position::current());
    static void debug(const LogMessage& message, const Value& custom = {}, Position position = Position::current());
    static void verbose(const LogMessage& message, const Value& custom = {}, Position position = Position::current());

    // 0 before init().
    static int count(const std::string& id = "default", Position position = Position::current());
    static void countReset(const std::string& id = "default");
    static void timerStart(const std::string& id = "default", Position position = Position::current());
    static void timerLog(const std::string& id = "default", Position position = Position::current());
    static void timerStop(const std::string& id = "default", Position position = Position::current());
    static void callStack(Position position = Position::current());
    static void clear();

    // Writes the lines that file targets hold in their buffers (also done at exit and within a
    // fraction of a second by itself).
    static void flush();

    // Back to the state before init(): no default logger, the trace hook, the frame loop's handler
    // and the platform's diagnostic handler restored. For tests.
    static void resetForTests();

private:
    static void logAt(std::int32_t level, const LogMessage& message, const Value& custom, Position position);
};

}  // namespace core::logging

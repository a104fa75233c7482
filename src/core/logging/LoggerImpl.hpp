#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/logging/CallerPosition.hpp"
#include "core/logging/LogEntry.hpp"
#include "core/logging/LogLevel.hpp"
#include "core/logging/LogMessage.hpp"
#include "core/logging/targets/AbstractLoggerTarget.hpp"
#include "platform/runtime/SourceLocation.hpp"
#include "platform/runtime/Value.hpp"

namespace core::logging {

using TargetPtr = std::shared_ptr<targets::AbstractLoggerTarget>;

// One logger: a level, an optional id, its targets in the order added, and named counters and
// timers. Each message that passes the level becomes one entry handed to every target in turn.
//
// Any thread may log. Dispatch runs under one process-wide lock (DispatchLock), so the entries of
// different threads reach the targets one whole entry at a time.
class LoggerImpl : public std::enable_shared_from_this<LoggerImpl> {
public:
    using Position = platform::runtime::SourceLocation;
    using Value = platform::runtime::Value;

    static inline const std::string DISPOSED_MESSAGE = "This LoggerImpl has been disposed";

    explicit LoggerImpl(std::int32_t level = LogLevel::INFO, std::optional<std::string> id = std::nullopt);

    std::int32_t logLevel() const { return logLevel_; }
    const std::optional<std::string>& id() const { return id_; }

    // The operations on the target list raise std::logic_error once the logger is disposed.
    int addTarget(TargetPtr target);
    bool removeTarget(const TargetPtr& target);
    void enableAllTargets();
    void disableAllTargets();
    // The targets whose class is exactly T (not a subclass of it), in list order.
    template <class T>
    std::vector<TargetPtr> getTargetsByClass() const {
        return getTargetsByType(typeid(T));
    }
    std::vector<TargetPtr> getTargetsByType(const std::type_info& type) const;
    std::vector<TargetPtr> targets() const;
    bool disposed() const;

    // Drops the target list (disposing each target first when asked). Later logging raises
    // DISPOSED_MESSAGE.
    void dispose(bool disposeTargets = false);

    void log(const LogMessage& message, std::int32_t level = LogLevel::INFO, const Value& custom = {},
             Position position = Position::current());
    void fatal(const LogMessage& message, const Value& custom = {}, Position position = Position::current()) {
        log(message, LogLevel::FATAL, custom, position);
    }
    void error(const LogMessage& message, const Value& custom = {}, Position position = Position::current()) {
        log(message, LogLevel::ERROR, custom, position);
    }
    void warning(const LogMessage& message, const Value& custom = {}, Position position = Position::current()) {
        log(message, LogLevel::WARNING, custom, position);
    }
    void info(const LogMessage& message, const Value& custom = {}, Position position = Position::current()) {
        log(message, LogLevel::INFO, custom, position);
    }
    void debug(const LogMessage& message, const Value& custom = {}, Position position = Position::current()) {
        log(message, LogLevel::DEBUG, custom, position);
    }
    void verbose(const LogMessage& message, const Value& custom = {}, Position position = Position::current()) {
        log(message, LogLevel::VERBOSE, custom, position);
    }

    // The trace-hook entry: the value as the message; a leading whole number of customParams is
    // the level, the next value the custom data.
    void loggerFunction(const Value& value, CallerPosition& position);

    int count(const std::string& id = "default", Position position = Position::current());
    void countReset(const std::string& id = "default");
    void timerStart(const std::string& id = "default", Position position = Position::current());
    void timerLog(const std::string& id = "default", Position position = Position::current());
    void timerStop(const std::string& id = "default", Position position = Position::current());
    // Logs the current call stack at DEBUG, without the logger's own frames.
    void callStack(Position position = Position::current());
    void clear();

private:
    void dispatch(std::string_view message, std::int32_t level, const Value& custom);
    void requireLive() const;
    void replaceTargets(std::shared_ptr<const std::vector<TargetPtr>> next);
    static double timerStamp();
    static std::string elapsedText(double startStamp);

    const std::int32_t logLevel_;
    const std::optional<std::string> id_;
    // Copied on change, so that a dispatch walks a fixed list without copying it; null once
    // disposed.
    std::shared_ptr<const std::vector<TargetPtr>> targets_;
    // Lists replaced while a dispatch of this logger's thread may still walk them.
    std::vector<std::shared_ptr<const std::vector<TargetPtr>>> retiredTargets_;
    std::atomic<bool> disposed_{false};
    std::map<std::string, std::int32_t, std::less<>> counts_;
    std::map<std::string, double, std::less<>> timers_;
};

// The call stack as text: "--- CallStack ---\n", then "\t\tClass.method\n" for each frame whose
// function is known, innermost first, leaving out the logger's own frames.
std::string callStackText();

}  // namespace core::logging

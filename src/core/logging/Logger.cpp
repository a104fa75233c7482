/*
 * Forwards static logging calls to the default logger kept in the live core context, and ties that
 * logger to trace output, uncaught exceptions and platform diagnostics. A forwarder takes a shared
 * pointer from global() under the state mutex and calls the logger after the mutex is released, so
 * a logger replaced meanwhile lives until the call ends. Before init() has finished for the first
 * time, global() yields null and the forwarders do nothing.
 */
#include "core/logging/Logger.hpp"

#include <mutex>

#include "core/logging/CoreContext.hpp"
#include "core/logging/Trace.hpp"
#include "core/logging/targets/FileTarget.hpp"
#include "platform/runtime/Diagnostics.hpp"
#include "platform/runtime/FrameLoop.hpp"

namespace core::logging {

namespace {
// The process's own part is never destroyed: worker threads may log while the process ends, and
// the targets' buffered lines are written by the exit hook, not by destructors.
core::CoreContext::LoggerState& state() { return core::CoreContext::current().logger(); }
std::int32_t levelOf(platform::runtime::DiagnosticLevel level) {
    using platform::runtime::DiagnosticLevel;
    switch (level) {
        case DiagnosticLevel::Debug: return LogLevel::DEBUG;
        case DiagnosticLevel::Info: return LogLevel::INFO;
        case DiagnosticLevel::Warning: return LogLevel::WARNING;
        case DiagnosticLevel::Error: return LogLevel::ERROR;
    }
    // Reached only by a value outside the enumerators, which then counts as an error.
    return LogLevel::ERROR;
}
}  // namespace

void Logger::init(int level, bool redirectTrace) {
    auto logger = std::make_shared<LoggerImpl>(level);
    {
        std::lock_guard lock(state().mutex);
        state().global = logger;
    }
    // The hook holds this logger itself instead of asking global(), so traced lines keep going to
    // it, and it stays alive, until another hook is set.
    if (redirectTrace) {
        // What the logger's level drops is not worth making.
        Trace::setHook(
            [logger](const Value& value, CallerPosition& position) { logger->loggerFunction(value, position); }, level);
    }
    // Both handlers go through the facade, so a report reaches whichever logger is the default
    // when it arrives.
    platform::runtime::setUncaughtHandler([](const std::string& where, const std::string& what) {
        Logger::fatal("Uncaught exception in " + where + ": " + what);
    });
    // What the platform has to report becomes a line of the default logger at the same level.
    platform::runtime::setDiagnosticHandler([](platform::runtime::DiagnosticLevel level, std::string_view text) {
        Logger::logAt(levelOf(level), Value(std::string(text)), {}, Position::current());
    });
    // Set last: on a first init(), other threads get no logger until the handlers are in place.
    std::lock_guard lock(state().mutex);
    state().initialized = true;
}

bool Logger::initialized() {
    std::lock_guard lock(state().mutex);
    return state().initialized;
}

std::shared_ptr<LoggerImpl> Logger::create(int level, std::optional<std::string> id) {
    return std::make_shared<LoggerImpl>(level, std::move(id));
}

std::shared_ptr<LoggerImpl> Logger::global() {
    std::lock_guard lock(state().mutex);
    return state().initialized ? state().global : nullptr;
}

int Logger::addTarget(TargetPtr target) {
    auto logger = global();
    return logger ? logger->addTarget(std::move(target)) : -1;
}

// The target leaves the list before it is disposed, and the removal waits for a dispatch running
// on another thread. Without a default logger the target is not disposed.
bool Logger::removeTarget(const TargetPtr& target) {
    auto logger = global();
    if (!logger) return false;
    bool found = logger->removeTarget(target);
    if (target) target->dispose();
    return found;
}

void Logger::enableAllTargets() {
    if (auto logger = global()) logger->enableAllTargets();
}

void Logger::disableAllTargets() {
    if (auto logger = global()) logger->disableAllTargets();
}

// The level test is left to the logger, so a dropped line costs one mutex and a comparison. A
// default logger that has been disposed is still found here, and its log() throws
// std::logic_error.
void Logger::logAt(std::int32_t level, const LogMessage& message, const Value& custom, Position position) {
    if (auto logger = global()) logger->log(message, level, custom, position);
}

void Logger::fatal(const LogMessage& message, const Value& custom, Position position) {
    logAt(LogLevel::FATAL, message, custom, position);
}
void Logger::error(const LogMessage& message, const Value& custom, Position position) {
    logAt(LogLevel::ERROR, message, custom, position);
}
void Logger::warning(const LogMessage& message, const Value& custom, Position position) {
    logAt(LogLevel::WARNING, message, custom, position);
}
void Logger::info(const LogMessage& message, const Value& custom, Position position) {
    logAt(LogLevel::INFO, message, custom, position);
}
void Logger::debug(const LogMessage& message, const Value& custom, Position position) {
    logAt(LogLevel::DEBUG, message, custom, position);
}
void Logger::verbose(const LogMessage& message, const Value& custom, Position position) {
    logAt(LogLevel::VERBOSE, message, custom, position);
}

// A real count starts at 1, so 0 means there was no logger. The count rises even when the logger's
// level drops the line: at level 3 the second call for an id prints nothing but still returns 2.
int Logger::count(const std::string& id, Position position) {
    auto logger = global();
    return logger ? logger->count(id, position) : 0;
}

void Logger::countReset(const std::string& id) {
    if (auto logger = global()) logger->countReset(id);
}

// Starting an id that is already running changes nothing; the first start time stays.
void Logger::timerStart(const std::string& id, Position position) {
    if (auto logger = global()) logger->timerStart(id, position);
}

void Logger::timerLog(const std::string& id, Position position) {
    if (auto logger = global()) logger->timerLog(id, position);
}

// The id is forgotten here, so a later timerLog() prints nothing until the timer is started again.
void Logger::timerStop(const std::string& id, Position position) {
    if (auto logger = global()) logger->timerStop(id, position);
}

// Logged at DEBUG: a logger at the default level 4 drops it, since 5 > 4, though the stack has
// been captured by then.
void Logger::callStack(Position position) {
    if (auto logger = global()) logger->callStack(position);
}

void Logger::clear() {
    if (auto logger = global()) logger->clear();
}

// Needs no default logger, so it also works before init().
void Logger::flush() { targets::FileTarget::flushAll(); }

void Logger::resetForTests() {
    {
        std::lock_guard lock(state().mutex);
        state().global.reset();
        state().initialized = false;
    }
    // Also lets go of the logger that a redirecting init() stored in the hook.
    Trace::setHook({});
    platform::runtime::setUncaughtHandler({});
    platform::runtime::setDiagnosticHandler({});
}

}  // namespace core::logging

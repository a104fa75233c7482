#include "core/logging/LoggerImpl.hpp"

#include "core/logging/DispatchLock.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/StackTrace.hpp"

namespace core::logging {

namespace {
// Dispatches running on this thread, nested when a target logs.
thread_local int tDispatchDepth = 0;
}  // namespace

std::mutex& DispatchLock::mutex() {
    // Never destroyed: threads may log while the process ends.
    static auto* mutex = new std::mutex;
    return *mutex;
}

LoggerImpl::LoggerImpl(std::int32_t level, std::optional<std::string> id)
    : logLevel_(level), id_(std::move(id)), targets_(std::make_shared<const std::vector<TargetPtr>>()) {}

void LoggerImpl::requireLive() const {
    if (!targets_) throw std::logic_error(DISPOSED_MESSAGE);
}

void LoggerImpl::replaceTargets(std::shared_ptr<const std::vector<TargetPtr>> next) {
    // A dispatch of this thread may be walking the list (a target that changes the targets):
    // it stays alive until a change made while no dispatch runs.
    if (tDispatchDepth > 0) {
        if (targets_) retiredTargets_.push_back(std::move(targets_));
    } else {
        retiredTargets_.clear();
    }
    targets_ = std::move(next);
}

int LoggerImpl::addTarget(TargetPtr target) {
    DispatchLock lock;
    requireLive();
    auto list = std::make_shared<std::vector<TargetPtr>>(*targets_);
    list->push_back(std::move(target));
    replaceTargets(list);
    return static_cast<int>(list->size());
}

bool LoggerImpl::removeTarget(const TargetPtr& target) {
    DispatchLock lock;
    requireLive();
    auto list = std::make_shared<std::vector<TargetPtr>>(*targets_);
    auto it = std::find(list->begin(), list->end(), target);
    if (it == list->end()) return false;
    list->erase(it);
    replaceTargets(std::move(list));
    return true;
}

void LoggerImpl::enableAllTargets() {
    DispatchLock lock;
    requireLive();
    for (auto& t : *targets_) t->setEnabled(true);
}

void LoggerImpl::disableAllTargets() {
    DispatchLock lock;
    requireLive();
    for (auto& t : *targets_) t->setEnabled(false);
}

std::vector<TargetPtr> LoggerImpl::getTargetsByType(const std::type_info& type) const {
    DispatchLock lock;
    requireLive();
    std::vector<TargetPtr> out;
    for (const auto& t : *targets_) {
        if (!t) continue;
        const targets::AbstractLoggerTarget& target = *t;
        if (typeid(target) == type) out.push_back(t);
    }
    return out;
}

std::vector<TargetPtr> LoggerImpl::targets() const {
    DispatchLock lock;
    return targets_ ? *targets_ : std::vector<TargetPtr>{};
}

bool LoggerImpl::disposed() const {
    DispatchLock lock;
    return !targets_;
}

void LoggerImpl::dispose(bool disposeTargets) {
    DispatchLock lock;
    if (!targets_) return;
    if (disposeTargets) {
        for (auto& t : *targets_) t->dispose();
    }
    replaceTargets(nullptr);
    disposed_ = true;
}

void LoggerImpl::log(const LogMessage& message, std::int32_t level, const Value& custom, Position) {
    if (disposed_.load(std::memory_order_relaxed)) throw std::logic_error(DISPOSED_MESSAGE);
    // A dropped message costs nothing more: no text, no entry, no clock reading.
    if (level > logLevel_ || level == LogLevel::NONE) return;
    if (const auto& text = message.text()) {
        dispatch(*text, level, custom);
    } else if (const Value& value = *message.value(); value.isString()) {
        dispatch(value.asString(), level, custom);
    } else {
        dispatch(value.toString(), level, custom);
    }
}

void LoggerImpl::loggerFunction(const Value& value, CallerPosition& position) {
    if (logLevel_ == LogLevel::NONE) return;
    std::int32_t level = LogLevel::INFO;
    Value custom;
    if (position.customParams) {
        auto& params = *position.customParams;
        if (!params.empty() && params.front().isWholeNumber()) {
            level = static_cast<std::int32_t>(params.front().toInt());
            params.erase(params.begin());
        }
        if (!params.empty() && !params.front().isNull()) custom = params.front();
    }
    if (level > logLevel_) return;
    if (value.isString()) {
        dispatch(value.asString(), level, custom);
    } else {
        dispatch(value.toString(), level, custom);
    }
}

namespace {
// The entry of the dispatch running on this thread, reused so that a burst of lines allocates
// nothing for it; a target that logs while handling an entry gets a fresh one.
thread_local LogEntry tReusedEntry;

struct DepthGuard {
    DepthGuard() { ++tDispatchDepth; }
    ~DepthGuard() { --tDispatchDepth; }
};

void fillEntry(LogEntry& entry, std::string_view message, std::int32_t level, const std::optional<std::string>& id,
               const platform::runtime::Value& custom) {
    entry.message.assign(message);
    // One clock reading for both, so that time and date always name the same second.
    entry.time = epochMillisNow();
    entry.date = formatLocalDate(entry.time);
    entry.level = level;
    entry.entity = id;
    if (!custom.isNull() || !entry.custom.isNull()) entry.custom = custom;
    entry.source.reset();
}
}  // namespace

void LoggerImpl::dispatch(std::string_view message, std::int32_t level, const Value& custom) {
    DispatchLock lock;
    requireLive();
    // Not copied: the lock keeps other threads' changes out, and this thread's own (a target
    // that changes the targets) retire the list instead of freeing it.
    const std::vector<TargetPtr>* walk = targets_.get();
    DepthGuard depth;
    if (tDispatchDepth == 1) {
        // Custom data is not kept alive past the dispatch.
        struct Release {
            ~Release() {
                if (!tReusedEntry.custom.isNull()) tReusedEntry.custom = platform::runtime::Value();
            }
        } release;
        fillEntry(tReusedEntry, message, level, id_, custom);
        for (auto& target : *walk) target->loggerFunction(tReusedEntry);
    } else {
        LogEntry entry;
        fillEntry(entry, message, level, id_, custom);
        for (auto& target : *walk) target->loggerFunction(entry);
    }
}

int LoggerImpl::count(const std::string& id, Position position) {
    std::int32_t value;
    {
        DispatchLock lock;
        value = ++counts_[id];
    }
    log(id + ": " + std::to_string(value), LogLevel::INFO, {}, position);
    return value;
}

void LoggerImpl::countReset(const std::string& id) {
    DispatchLock lock;
    counts_.erase(id);
}

double LoggerImpl::timerStamp() {
    double ms = platform::runtime::getTimer();
    return ms <= 0 ? 0 : ms / 1000.0;
}

std::string LoggerImpl::elapsedText(double startStamp) {
    return fmt::format("{:.15g}", (timerStamp() - startStamp) * 1000.0);
}

void LoggerImpl::timerStart(const std::string& id, Position position) {
    {
        DispatchLock lock;
        if (timers_.contains(id)) return;
        timers_[id] = timerStamp();
    }
    log("[Timer:" + id + "] Started", LogLevel::INFO, {}, position);
}

void LoggerImpl::timerLog(const std::string& id, Position position) {
    double start;
    {
        DispatchLock lock;
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        start = it->second;
    }
    log("[Timer:" + id + "] Elapsed time: " + elapsedText(start) + " ms", LogLevel::INFO, {}, position);
}

void LoggerImpl::timerStop(const std::string& id, Position position) {
    double start;
    {
        DispatchLock lock;
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        start = it->second;
        timers_.erase(it);
    }
    log("[Timer:" + id + "] Stopped. Total elapsed time: " + elapsedText(start) + " ms", LogLevel::INFO, {}, position);
}

void LoggerImpl::callStack(Position position) { log(callStackText(), LogLevel::DEBUG, {}, position); }

void LoggerImpl::clear() {
    DispatchLock lock;
    requireLive();
    for (auto& t : *targets_) t->clear();
}

namespace {
// Where a demangled name's parameter list begins: the first "(" that does not open
// "(anonymous namespace)", which names a function of internal linkage.
std::size_t parameterListStart(const std::string& name) {
    static const std::string anonymous = "(anonymous namespace)";
    std::size_t at = 0;
    while ((at = name.find('(', at)) != std::string::npos) {
        if (name.compare(at, anonymous.size(), anonymous) != 0) return at;
        at += anonymous.size();
    }
    return std::string::npos;
}
}  // namespace

std::string callStackText() {
    std::string text = "--- CallStack ---\n";
    for (const auto& frame : platform::runtime::captureStack()) {
        // The logger's own frames are left out, by their source file or their name.
        const std::string& name = frame.function;
        if (frame.file.find("src/core/logging/") != std::string::npos) continue;
        if (name.find("core::logging::") != std::string::npos) continue;
        if (!frame.file.empty()) text += "\t" + frame.file + ":" + std::to_string(frame.line) + "\n";
        if (name.empty()) continue;
        std::string qualified = name.substr(0, parameterListStart(name));
        auto sep = qualified.rfind("::");
        std::string className = sep == std::string::npos ? "" : qualified.substr(0, sep);
        std::string method = sep == std::string::npos ? qualified : qualified.substr(sep + 2);
        text += "\t\t" + className + "." + method + "\n";
    }
    return text;
}

}  // namespace core::logging

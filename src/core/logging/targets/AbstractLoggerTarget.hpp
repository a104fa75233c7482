#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/logging/LogEntry.hpp"
#include "core/logging/LogLevel.hpp"
#include "platform/runtime/Object.hpp"

namespace core::logging::targets {

// Base of every log target. A logger hands each entry that passed its own level to every target;
// the target outputs it only while enabled and when the entry's level does not exceed its own.
class AbstractLoggerTarget : public platform::runtime::Object {
public:
    explicit AbstractLoggerTarget(std::int32_t logLevel = LogLevel::INFO, bool printTime = false,
                                  bool machineReadable = false);
    ~AbstractLoggerTarget() override = default;

    bool enabled() const { return enabled_.load(std::memory_order_relaxed); }
    void setEnabled(bool value) { enabled_.store(value, std::memory_order_relaxed); }

    std::int32_t logLevel() const { return logLevel_; }
    bool printTime() const { return printTime_; }
    bool machineReadable() const { return machineReadable_; }

    // Every occurrence of `find` in the lines this target writes becomes `replacement`. A second
    // filter for the same text replaces the first; filters apply in the order first added.
    void addFilter(const std::string& find, const std::string& replacement);

    // Empties accumulated output, where a target keeps any.
    virtual void clear() {}
    // One entry from a logger. The base outputs nothing.
    virtual void loggerFunction(LogEntry& entry) { (void)entry; }
    // Releases nothing: the target stays usable.
    virtual void dispose() {}

    std::string className() const override { return "AbstractLoggerTarget"; }

protected:
    // Enabled and not above this target's level.
    bool accepts(const LogEntry& entry) const {
        return enabled() && entry.levelOrZero() <= logLevel_;
    }
    // The text form of a log line without a line end: [date][entity][TAG][source] message, with
    // the filters applied, then " [Custom: …]" when the entry carries custom data.
    std::string textLine(const LogEntry& entry) const;
    // The line up to and including the filtered message (appended to out), without the custom
    // part. Takes the filter lock; runs no code of the caller's.
    void appendLineHead(const LogEntry& entry, std::string& out) const;
    // " [Custom: " + the custom value's text form + "]", or nothing. It may run the custom
    // object's own toString, so no lock of the target is held while it runs.
    static std::string customPart(const LogEntry& entry);
    // The machine-readable form: filters the entry's message in place (later targets see the
    // filtered text) and returns the entry as one JSON line without a line end.
    std::string machineLine(LogEntry& entry) const;
    // Applies the filters to the entry's message in place.
    void filterMessage(LogEntry& entry) const;

private:
    void applyFiltersLocked(std::string& text, std::size_t from) const;

    mutable std::mutex filterMutex_;
    // Lets the common case of a target without filters skip the filter lock.
    std::atomic<bool> hasFilters_{false};

    std::atomic<bool> enabled_{true};
    std::int32_t logLevel_;
    bool printTime_;
    bool machineReadable_;
    std::vector<std::pair<std::string, std::string>> filters_;
};

}  // namespace core::logging::targets

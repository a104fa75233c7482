/*
 * Copies each entry's message and level into two parallel vectors under one mutex, so a test can
 * read them while other threads log.
 */
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/logging/LogEntry.hpp"
#include "core/logging/targets/AbstractLoggerTarget.hpp"

namespace korvel::testing {

// Every log line, kept in memory with its level.
class LogLines : public core::logging::targets::AbstractLoggerTarget {
public:
    LogLines() : AbstractLoggerTarget(6) {}
    void loggerFunction(core::logging::LogEntry& entry) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(entry.message);
        levels_.push_back(entry.levelOrZero());
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        // Returned as a copy, since a reference would be read after the lock is gone.
        return lines_;
    }
    // The lines logged at exactly this level.
    std::vector<std::string> at(std::int32_t level) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> found;
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (levels_[i] == level) found.push_back(lines_[i]);
        return found;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    // levels_[i] belongs to lines_[i]: both are pushed under one lock, so at() can pair them by
    // index.
    std::vector<std::int32_t> levels_;
};

}  // namespace korvel::testing

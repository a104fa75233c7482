#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/logging/targets/AbstractLoggerTarget.hpp"

namespace korvel::testing {

// Every log line, kept in memory.
class LogLines : public core::logging::targets::AbstractLoggerTarget {
public:
    LogLines() : AbstractLoggerTarget(6) {}
    void loggerFunction(core::logging::LogEntry& entry) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(entry.message);
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace korvel::testing

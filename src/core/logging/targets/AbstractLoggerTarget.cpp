#include "core/logging/targets/AbstractLoggerTarget.hpp"

namespace core::logging::targets {

AbstractLoggerTarget::AbstractLoggerTarget(std::int32_t logLevel, bool printTime, bool machineReadable)
    : logLevel_(logLevel), printTime_(printTime), machineReadable_(machineReadable) {}

void AbstractLoggerTarget::addFilter(const std::string& find, const std::string& replacement) {
    std::lock_guard lock(filterMutex_);
    for (auto& [from, to] : filters_) {
        if (from == find) {
            to = replacement;
            return;
        }
    }
    filters_.emplace_back(find, replacement);
    hasFilters_ = true;
}

void AbstractLoggerTarget::applyFiltersLocked(std::string& text, std::size_t from) const {
    for (const auto& [find, replacement] : filters_) {
        // An empty text to find would match everywhere; it replaces nothing.
        if (find.empty()) continue;
        std::size_t pos = text.find(find, from);
        while (pos != std::string::npos) {
            text.replace(pos, find.size(), replacement);
            pos = text.find(find, pos + replacement.size());
        }
    }
}

void AbstractLoggerTarget::appendLineHead(const LogEntry& entry, std::string& out) const {
    std::size_t start = out.size();
    if (printTime_) {
        out += '[';
        out += entry.date;
        out += ']';
    }
    if (entry.entity) {
        out += '[';
        out += *entry.entity;
        out += ']';
    }
    out += LogLevel::tag(entry.levelOrZero());
    if (entry.source) {
        out += '[';
        out += *entry.source;
        out += ']';
    }
    out += ' ';
    out += entry.message;
    if (!hasFilters_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(filterMutex_);
    applyFiltersLocked(out, start);
}

std::string AbstractLoggerTarget::customPart(const LogEntry& entry) {
    if (entry.custom.isNull()) return {};
    return " [Custom: " + entry.custom.toString() + "]";
}

std::string AbstractLoggerTarget::textLine(const LogEntry& entry) const {
    std::string custom = customPart(entry);
    std::string line;
    line.reserve(entry.message.size() + entry.date.size() + custom.size() + 16);
    appendLineHead(entry, line);
    line += custom;
    return line;
}

void AbstractLoggerTarget::filterMessage(LogEntry& entry) const {
    if (!hasFilters_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(filterMutex_);
    if (!filters_.empty()) applyFiltersLocked(entry.message, 0);
}

std::string AbstractLoggerTarget::machineLine(LogEntry& entry) const {
    filterMessage(entry);
    return entry.toJson();
}

}  // namespace core::logging::targets

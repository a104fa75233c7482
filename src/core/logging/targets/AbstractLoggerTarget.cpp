/*
 * Turns log entries into the text or JSON lines that concrete targets write, and applies the
 * target's find-and-replace filters. Text lines are filtered as a whole head, before the custom
 * part is added, while JSON lines have only their message filtered. The filter list is shared
 * between threads under filterMutex_, and an atomic flag lets targets without filters skip that
 * lock.
 */
#include "core/logging/targets/AbstractLoggerTarget.hpp"

#include <cstring>
#include <string_view>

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
    // Set only after the list holds the filter, and never reset, since filters can be replaced but
    // not removed.
    hasFilters_ = true;
}

// The caller holds filterMutex_. Text before `from` is left untouched.
void AbstractLoggerTarget::applyFiltersLocked(std::string& text, std::size_t from) const {
    for (const auto& [find, replacement] : filters_) {
        // An empty text to find would match everywhere; it replaces nothing.
        if (find.empty()) continue;
        std::size_t pos = text.find(find, from);
        while (pos != std::string::npos) {
            text.replace(pos, find.size(), replacement);
            // The search resumes behind the inserted text; otherwise a filter from "a" to "aa"
            // would match its own output forever. Later filters do see that output.
            pos = text.find(find, pos + replacement.size());
        }
    }
}

void AbstractLoggerTarget::appendLineHead(const LogEntry& entry, std::string& out) const {
    const std::size_t start = out.size();
    const std::string_view tag = LogLevel::tag(entry.levelOrZero());
    const auto bracketed = [](const std::string& text) { return text.size() + 2; };
    // Sized once and filled in place: a line is written for every entry, and the pieces' own
    // appends cost more than copying their bytes.
    const std::size_t size = (printTime_ ? bracketed(entry.date) : 0) + (entry.entity ? bracketed(*entry.entity) : 0) +
                             tag.size() + (entry.source ? bracketed(*entry.source) : 0) + 1 + entry.message.size();
    // The size must equal what the puts below write, since they do no bounds check. With no time,
    // entity "db", source "Main" and message "ok" it is 4 + tag + 6 + 1 + 2.
    out.resize(start + size);
    char* at = out.data() + start;
    const auto put = [&at](std::string_view text) {
        // memcpy must not be given a null pointer, which an empty view may hold.
        if (!text.empty()) std::memcpy(at, text.data(), text.size());
        at += text.size();
    };
    const auto putBracketed = [&](std::string_view text) {
        *at++ = '[';
        put(text);
        *at++ = ']';
    };
    if (printTime_) putBracketed(entry.date);
    if (entry.entity) putBracketed(*entry.entity);
    put(tag);
    if (entry.source) putBracketed(*entry.source);
    *at++ = ' ';
    put(entry.message);
    if (!hasFilters_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(filterMutex_);
    // Starts at this line, because out may already hold earlier lines that were filtered before.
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

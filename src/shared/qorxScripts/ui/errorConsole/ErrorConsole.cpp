/*
 * Keeps a bounded in-memory log of error messages and passes its full text to one registered
 * handler. Writers and readers share one State, guarded by its mutex. A report stamps and stores
 * its entry, trims the oldest ones and copies out the handler and the text under the lock, then
 * calls the handler after releasing it. That order lets a handler call log() without deadlocking.
 */
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"

#include <chrono>
#include <ctime>
#include <deque>
#include <exception>
#include <mutex>

#include <fmt/format.h>

#include "core/logging/Logger.hpp"
#include "shared/qorxScripts/SharedContext.hpp"

namespace shared::qorxScripts::ui::errorConsole {

namespace {

struct State {
    std::mutex mutex;
    // Newest first.
    std::deque<std::string> entries;
    // Running sum of the entry sizes; it has to change with each push, pop and clear, or trimming
    // goes wrong.
    std::size_t bytes = 0;
    ErrorConsole::ShowHandler handler;
};

// The process's own part never lets go of it: a worker may report while the process ends.
State& state() { return SharedContext::current().slot<State>(); }

std::string stamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min, local.tm_sec);
}

std::string joined(const std::deque<std::string>& entries) {
    std::string text;
    for (const auto& entry : entries) text += entry;
    return text;
}

}  // namespace

void ErrorConsole::error(const std::string& message, platform::runtime::SourceLocation) {
    ShowHandler handler;
    std::string log;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        std::string entry = "[" + stamp() + "]  " + message + "\n";
        s.bytes += entry.size();
        s.entries.push_front(std::move(entry));
        // The newest entry stays even if it alone exceeds the bound: a first message of 2000000
        // bytes is kept until the next report pushes it out.
        while (s.bytes > LOG_BOUND && s.entries.size() > 1) {
            s.bytes -= s.entries.back().size();
            s.entries.pop_back();
        }
        handler = s.handler;
        if (handler) log = joined(s.entries);
    }
    if (!handler) return;
    try {
        handler(log);
    } catch (const std::exception& e) {
        // Goes to the Logger because reporting it here again would call the failing handler once
        // more.
        core::logging::Logger::error(std::string("ErrorConsole.showError failed to render the error indicator: ") +
                                     e.what());
    }
}

std::string ErrorConsole::log() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return joined(s.entries);
}

std::size_t ErrorConsole::entryCount() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.entries.size();
}

void ErrorConsole::setShowHandler(ShowHandler handler) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.handler = std::move(handler);
}

void ErrorConsole::resetForTests() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.entries.clear();
    s.bytes = 0;
    s.handler = nullptr;
}

}  // namespace shared::qorxScripts::ui::errorConsole

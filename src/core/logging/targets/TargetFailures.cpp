/*
 * Counts each failure twice: in one atomic total for the process, and in a count per place, kept
 * in the current core context under its mutex, which decides when a line is printed. Reports go
 * straight to the console.
 */
#include "core/logging/targets/TargetFailures.hpp"

#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <string>

#include "core/logging/ConsoleWrite.hpp"
#include "core/logging/CoreContext.hpp"

namespace core::logging::targets {

namespace {

constexpr std::uint64_t kReportEvery = 1000;

std::atomic<std::uint64_t> gFailures{0};

core::CoreContext::FailureState& perPlace() { return core::CoreContext::current().targetFailures(); }

// Rethrows the exception being handled to reach its what() text, so it needs the caller's catch
// block to be still running; outside one it returns "no exception".
std::string reasonOfCurrentException() {
    try {
        if (auto current = std::current_exception()) std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "a thrown value that is not an exception";
    }
    return "no exception";
}

}  // namespace

void reportTargetFailure(std::string_view where) noexcept {
    gFailures.fetch_add(1, std::memory_order_relaxed);
    try {
        std::uint64_t count;
        {
            // Held for the count alone, so a slow standard error does not keep other threads from
            // counting their failures.
            std::lock_guard lock(perPlace().mutex);
            auto it = perPlace().counts.find(where);
            if (it == perPlace().counts.end()) it = perPlace().counts.emplace(std::string(where), 0).first;
            count = ++it->second;
        }
        // Counts 1, 1000 and 2000 are printed; 2 to 999 stay silent.
        if (count != 1 && count % kReportEvery != 0) return;
        std::string text = "[logging] ";
        text += where;
        text += " failed: ";
        text += reasonOfCurrentException();
        text += " (failures here so far: " + std::to_string(count) + ")\n";
        consoleWrite(ConsoleStream::Err, text);
    } catch (...) {
        // Out of memory while reporting: the count above still tells it.
    }
}

std::uint64_t targetFailureCount() noexcept { return gFailures.load(std::memory_order_relaxed); }

// Leaves the process-wide total as it is.
void resetTargetFailurePlacesForTests() noexcept {
    std::lock_guard lock(perPlace().mutex);
    perPlace().counts.clear();
}

}  // namespace core::logging::targets

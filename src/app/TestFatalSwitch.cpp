/*
 * Polls for a trigger file on a repeating timeout and throws from the timer callback once the file
 * has been removed.
 */
#include "app/TestFatalSwitch.hpp"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace app {

std::unique_ptr<TestFatalSwitch> TestFatalSwitch::fromEnvironment() {
    const char* value = std::getenv(VARIABLE.c_str());
    if (!value || !*value) return nullptr;
    return std::make_unique<TestFatalSwitch>(value);
}

TestFatalSwitch::TestFatalSwitch(std::filesystem::path trigger) : trigger_(std::move(trigger)) {
    timeout_ = platform::runtime::setTimeout([this] { check(); }, CHECK_INTERVAL_MS);
}

// The pending callback holds a raw this, so it must be cancelled before the object goes.
TestFatalSwitch::~TestFatalSwitch() { platform::runtime::clearTimeout(timeout_); }

void TestFatalSwitch::check() {
    // Rescheduled first: the throw below ends this task, not the watching.
    timeout_ = platform::runtime::setTimeout([this] { check(); }, CHECK_INTERVAL_MS);
    std::error_code ignored;
    // A missing file or a failed removal returns false, so each trigger file throws once.
    if (!std::filesystem::remove(trigger_, ignored)) return;
    throw std::runtime_error(MESSAGE);
}

}  // namespace app

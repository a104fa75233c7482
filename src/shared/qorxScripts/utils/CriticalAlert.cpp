#include "shared/qorxScripts/utils/CriticalAlert.hpp"

#include "core/logging/Logger.hpp"
#include "platform/sys/AlertService.hpp"

namespace shared::qorxScripts::utils {

namespace {
bool open = false;
std::size_t suppressed = 0;
// Bumped by every reset, so that the answer to an alert of before a reset changes nothing.
std::size_t generation = 0;
}  // namespace

void CriticalAlert::show(const std::string& text) {
    if (open) {
        ++suppressed;
        core::logging::Logger::warning(TITLE + " " + text + " (not shown: an alert is open; " + std::to_string(suppressed) +
                                       " texts so far)");
        return;
    }
    open = true;
    const std::size_t shownIn = generation;
    platform::sys::AlertService::current()->show({TITLE, text, {"OK"}, [shownIn](int) {
                                                      if (shownIn == generation) open = false;
                                                  }});
}

bool CriticalAlert::isOpen() { return open; }

std::size_t CriticalAlert::suppressedCount() { return suppressed; }

void CriticalAlert::resetForTests() {
    open = false;
    suppressed = 0;
    ++generation;
}

}  // namespace shared::qorxScripts::utils

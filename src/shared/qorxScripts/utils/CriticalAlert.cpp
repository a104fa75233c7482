/*
 * Lets one critical alert through at a time and diverts further texts to the log until it is
 * answered. The open flag and the count live in a slot of the current SharedContext, and the
 * answer clears the flag only if the generation it was shown in is still the current one.
 */
#include "shared/qorxScripts/utils/CriticalAlert.hpp"

#include "core/logging/Logger.hpp"
#include "platform/sys/AlertService.hpp"
#include "shared/qorxScripts/SharedContext.hpp"

namespace shared::qorxScripts::utils {

namespace {

// Counts across parts, so that the answer to an alert shown before a reset or under another
// part changes nothing.
std::size_t lastGeneration = 0;

struct State {
    bool open = false;
    std::size_t suppressed = 0;
    // Each new State takes the next number. An alert shown in generation 1 and answered after a
    // reset to generation 2 finds 1 != 2 and leaves the flag alone.
    std::size_t generation = ++lastGeneration;
};

State& state() { return SharedContext::current().slot<State>(); }

}  // namespace

void CriticalAlert::show(const std::string& text) {
    auto& s = state();
    if (s.open) {
        const std::size_t suppressed = ++s.suppressed;
        core::logging::Logger::warning(TITLE + " " + text + " (not shown: an alert is open; " +
                                       std::to_string(suppressed) + " texts so far)");
        return;
    }
    // Set before the alert is shown, so that a text arriving during show() is already logged
    // instead.
    s.open = true;
    const std::size_t shownIn = s.generation;
    platform::sys::AlertService::current()->show({TITLE, text, {"OK"}, [shownIn](int) {
                                                      // Looked up again rather than captured, as another
                                                      // context may be current by the time the user
                                                      // answers.
                                                      auto& now = state();
                                                      if (shownIn == now.generation) now.open = false;
                                                  }});
}

bool CriticalAlert::isOpen() { return state().open; }

std::size_t CriticalAlert::suppressedCount() { return state().suppressed; }

void CriticalAlert::resetForTests() { state() = State{}; }

}  // namespace shared::qorxScripts::utils

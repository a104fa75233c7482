/*
 * Keeps a list of callbacks in the current shared context and passes an escaped exception to them
 * in turn. notify contains whatever a callback throws, so reportEscapedException still reaches its
 * return and yields the exit status.
 */
#include "shared/qorxScripts/crashreport/ExceptionListener.hpp"

#include <cstdio>

#include "shared/qorxScripts/SharedContext.hpp"

namespace shared::qorxScripts::crashreport {

std::vector<ExceptionListener::Callback>& ExceptionListener::onException() {
    return SharedContext::current().slot<std::vector<Callback>>();
}

void ExceptionListener::notify(const std::exception_ptr& error) {
    // A copy: a callback may add another, which hears of the next exception only.
    const auto callbacks = onException();
    for (const auto& callback : callbacks) {
        // The try sits inside the loop, so a throw ends one callback's turn and not the round.
        try {
            callback(error);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "An exception listener failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "An exception listener failed with a value that is no exception\n");
        }
    }
}

int ExceptionListener::reportEscapedException(const std::exception_ptr& error) {
    notify(error);
    return EXIT_CODE_AFTER_CRASH;
}

}  // namespace shared::qorxScripts::crashreport

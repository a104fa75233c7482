/*
 * Keeps one framework bus in the current FrontlineContext and lets an event send itself over it.
 */
#include "frontline/control/FrontlineEventDispatcher.hpp"

#include <stdexcept>

#include "frontline/FrontlineContext.hpp"

namespace frontline::control {

namespace {
// Returned by reference, so that assigning or resetting it changes the context's own pointer.
std::shared_ptr<FrontlineEventDispatcher>& instance() { return FrontlineContext::current().eventDispatcher(); }
}  // namespace

std::shared_ptr<FrontlineEventDispatcher> FrontlineEventDispatcher::getInstance() {
    if (!instance()) instance() = std::make_shared<FrontlineEventDispatcher>();
    return instance();
}

void FrontlineEventDispatcher::releaseInstance() { instance().reset(); }

bool FrontlineEvent::dispatch() {
    // Null when no shared_ptr holds the event; checked before getInstance, so a refused event
    // creates no bus.
    auto self = sharedAs<FrontlineEvent>();
    if (!self) throw std::logic_error("A framework event must be held by a shared_ptr to be dispatched: " + type());
    return FrontlineEventDispatcher::getInstance()->dispatchEvent(self);
}

}  // namespace frontline::control

/*
 * Builds the bus on the first request and keeps it in a slot of the current SharedContext, so a
 * reset empties that slot and the next request starts a new bus.
 */
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"

#include "shared/qorxScripts/SharedContext.hpp"

namespace shared::qorxScripts::events {

namespace {
std::shared_ptr<GlobalEventDispatcher>& instance() {
    return SharedContext::current().slot<std::shared_ptr<GlobalEventDispatcher>>();
}
}  // namespace

std::shared_ptr<GlobalEventDispatcher> GlobalEventDispatcher::getInstance() {
    if (!instance()) instance() = std::make_shared<GlobalEventDispatcher>();
    return instance();
}

void GlobalEventDispatcher::resetForTests() { instance().reset(); }

}  // namespace shared::qorxScripts::events

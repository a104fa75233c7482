#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"

namespace shared::qorxScripts::events {

namespace {
std::shared_ptr<GlobalEventDispatcher>& instance() {
    static std::shared_ptr<GlobalEventDispatcher> bus;
    return bus;
}
}  // namespace

std::shared_ptr<GlobalEventDispatcher> GlobalEventDispatcher::getInstance() {
    if (!instance()) instance() = std::make_shared<GlobalEventDispatcher>();
    return instance();
}

void GlobalEventDispatcher::resetForTests() { instance().reset(); }

}  // namespace shared::qorxScripts::events

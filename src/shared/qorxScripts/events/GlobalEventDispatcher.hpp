#pragma once

#include <memory>

#include "platform/runtime/EventDispatcher.hpp"

namespace shared::qorxScripts::events {

// The application's own bus: notifications between components that do not know each other (the
// per-frame tick, screen titles, footer items, filters). It never carries a request; those go over
// the framework bus. Main thread only.
class GlobalEventDispatcher : public platform::runtime::EventDispatcher {
public:
    static std::shared_ptr<GlobalEventDispatcher> getInstance();
    // Forgets the bus and its listeners. For tests.
    static void resetForTests();

    std::string className() const override { return "GlobalEventDispatcher"; }
};

}  // namespace shared::qorxScripts::events

#pragma once

#include <memory>
#include <string>

#include "frontline/control/FrontlineEvent.hpp"
#include "platform/runtime/EventDispatcher.hpp"

namespace frontline::control {

// The framework bus: carries framework events to the front controllers, synchronously. It is not
// itself a dispatcher but forwards to one it owns; it is separate from the application's global
// bus, so a listener on one never hears the other. Main thread only.
class FrontlineEventDispatcher : public platform::runtime::Object {
public:
    using Callback = platform::runtime::EventDispatcher::Callback;

    // The bus, made on first use.
    static std::shared_ptr<FrontlineEventDispatcher> getInstance();
    // Forgets the bus, so that the next getInstance makes a fresh one without the old listeners.
    static void releaseInstance();

    // A bus of its own, on which no front controller listens.
    FrontlineEventDispatcher() : eventDispatcher_(std::make_shared<platform::runtime::EventDispatcher>()) {}

    platform::runtime::ListenerToken addEventListener(const std::string& type, Callback listener, bool useCapture = false,
                                                      int priority = 0) {
        return eventDispatcher_->addEventListener(type, std::move(listener), useCapture, priority);
    }
    // A member-function listener, identified by (object, method); adding it twice is one listener.
    template <class Obj, class C, class E>
    void addEventListener(const std::string& type, Obj* object, void (C::*method)(E&), bool useCapture = false,
                          int priority = 0, bool useWeakReference = false) {
        eventDispatcher_->addEventListener(type, object, method, useCapture, priority, useWeakReference);
    }
    template <class Obj, class C, class E>
    void removeEventListener(const std::string& type, Obj* object, void (C::*method)(E&), bool useCapture = false) {
        eventDispatcher_->removeEventListener(type, object, method, useCapture);
    }
    void removeEventListener(platform::runtime::ListenerToken token) { eventDispatcher_->removeEventListener(token); }

    bool dispatchEvent(const std::shared_ptr<FrontlineEvent>& event) { return eventDispatcher_->dispatchEvent(event); }
    bool hasEventListener(const std::string& type) const { return eventDispatcher_->hasEventListener(type); }
    bool willTrigger(const std::string& type) const { return eventDispatcher_->willTrigger(type); }

    std::string className() const override { return "FrontlineEventDispatcher"; }

private:
    std::shared_ptr<platform::runtime::EventDispatcher> eventDispatcher_;
};

}  // namespace frontline::control

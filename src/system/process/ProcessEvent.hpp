#pragma once

#include "platform/runtime/Event.hpp"

namespace korvel::system::process {

class EventDispatcherProcess;

// What an EventDispatcherProcess reports; listeners read the text from its buffers.
class ProcessEvent : public platform::runtime::Event {
public:
    static inline const platform::runtime::EventType<ProcessEvent> STDOUT_DATA{"stdout-data"};
    static inline const platform::runtime::EventType<ProcessEvent> STDERR_DATA{"stderr-data"};
    static inline const platform::runtime::EventType<ProcessEvent> PROCESS_EXIT{"process-exit"};

    explicit ProcessEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}

    // The dispatching process; null on an event built elsewhere. Valid while it is dispatched.
    EventDispatcherProcess* process = nullptr;

    std::shared_ptr<Event> clone() const override {
        auto e = std::make_shared<ProcessEvent>(type(), bubbles(), cancelable());
        e->process = process;
        return e;
    }
    std::string className() const override { return "ProcessEvent"; }
};

}  // namespace korvel::system::process

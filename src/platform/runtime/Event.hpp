#pragma once

#include <memory>
#include <string>

#include "platform/runtime/EventType.hpp"
#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"

namespace platform::runtime {

class EventDispatcher;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

// An event of the platform's model: a type name, bubbling and cancelling flags, and the target
// and current target set by the dispatcher. Subclasses add their payload and override clone().
class Event : public Object {
public:
    static inline const EventType<Event> ACTIVATE{"activate"};
    static inline const EventType<Event> ADDED{"added"};
    static inline const EventType<Event> ADDED_TO_STAGE{"addedToStage"};
    static inline const EventType<Event> CANCEL{"cancel"};
    static inline const EventType<Event> CHANGE{"change"};
    static inline const EventType<Event> CLEAR{"clear"};
    static inline const EventType<Event> CLOSE{"close"};
    static inline const EventType<Event> CLOSING{"closing"};
    static inline const EventType<Event> COMPLETE{"complete"};
    static inline const EventType<Event> CONNECT{"connect"};
    static inline const EventType<Event> COPY{"copy"};
    static inline const EventType<Event> CUT{"cut"};
    static inline const EventType<Event> DEACTIVATE{"deactivate"};
    static inline const EventType<Event> ENTER_FRAME{"enterFrame"};
    static inline const EventType<Event> EXITING{"exiting"};
    static inline const EventType<Event> INIT{"init"};
    static inline const EventType<Event> OPEN{"open"};
    static inline const EventType<Event> PASTE{"paste"};
    static inline const EventType<Event> REMOVED{"removed"};
    static inline const EventType<Event> REMOVED_FROM_STAGE{"removedFromStage"};
    static inline const EventType<Event> RENDER{"render"};
    static inline const EventType<Event> RESIZE{"resize"};
    static inline const EventType<Event> SCROLL{"scroll"};
    static inline const EventType<Event> SELECT{"select"};
    static inline const EventType<Event> SELECT_ALL{"selectAll"};

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }
    EventPhase eventPhase() const { return phase_; }
    // The object the event was dispatched on, and the one whose listeners run now. Non-owning:
    // valid while the dispatch runs (the dispatcher holds both alive); null before dispatch.
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    template <class T>
    T* targetAs() const { return dynamic_cast<T*>(target_); }
    template <class T>
    T* currentTargetAs() const { return dynamic_cast<T*>(currentTarget_); }

    // Only a cancelable event can be prevented.
    void preventDefault() {
        if (cancelable_) defaultPrevented_ = true;
    }
    bool isDefaultPrevented() const { return defaultPrevented_; }
    // Ends propagation after the listeners of the current object (stopPropagation) or at once
    // (stopImmediatePropagation).
    void stopPropagation() { stopPropagation_ = true; }
    void stopImmediatePropagation() {
        stopPropagation_ = true;
        stopImmediate_ = true;
    }

    // A fresh copy of the event's type, flags and payload, not yet dispatched.
    virtual std::shared_ptr<Event> clone() const { return std::make_shared<Event>(type_, bubbles_, cancelable_); }

    std::string className() const override { return "Event"; }
    std::string toString() const override;

private:
    friend class EventDispatcher;

    std::string type_;
    bool bubbles_;
    bool cancelable_;
    bool defaultPrevented_ = false;
    bool stopPropagation_ = false;
    bool stopImmediate_ = false;
    EventPhase phase_ = EventPhase::None;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
};

using EventPtr = std::shared_ptr<Event>;

// An event that carries one loosely typed payload; the platform's events with data (the native
// application's "invoke" arguments, a socket's error text, …) use it or a subclass.
class DataEvent : public Event {
public:
    DataEvent(std::string type, Value data = {}, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable), data_(std::move(data)) {}
    const Value& data() const { return data_; }
    void setData(Value v) { data_ = std::move(v); }
    std::shared_ptr<Event> clone() const override {
        return std::make_shared<DataEvent>(type(), data_, bubbles(), cancelable());
    }
    std::string className() const override { return "DataEvent"; }

private:
    Value data_;
};

}  // namespace platform::runtime

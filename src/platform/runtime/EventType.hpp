#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace platform::runtime {

// The name of an event together with the class its events are made of:
//
//     class MouseEvent : public Event {
//         static inline const EventType<MouseEvent> CLICK{"click"};
//     };
//
// The name is the system's text, and it is what the dispatcher keys on: a key converts to that
// text wherever a text is taken, so the command framework, the probe and the logs see the names
// they always saw. What the class adds is that a listener added through the key receives the
// event as its own class (EventDispatcher's overloads that take an EventType), with no cast at
// the listener.
//
// E may still be incomplete where the key is declared (inside E itself); nothing here needs it.
// Another class that raises the same event names it through a reference to the one key
// (`static inline const EventType<MouseEvent>& CLICK = MouseEvent::CLICK;`) rather than a copy:
// a reference is bound before any dynamic initialisation runs, while a copy made from another
// file's initialisation could copy a key not made yet.
template <class E>
class EventType {
public:
    using EventClass = E;

    explicit EventType(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    operator const std::string&() const { return name_; }

    friend bool operator==(const EventType& a, const EventType& b) { return a.name_ == b.name_; }
    friend bool operator==(const EventType& key, std::string_view text) { return key.name_ == text; }

private:
    std::string name_;
};

}  // namespace platform::runtime

#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/runtime/Event.hpp"
#include "platform/runtime/EventType.hpp"
#include "platform/runtime/LifeGuard.hpp"
#include "platform/runtime/Object.hpp"

namespace platform::runtime {

// Identifies a lambda listener, so that it can be removed again.
struct ListenerToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(ListenerToken a, ListenerToken b) { return a.id == b.id; }
};

// Dispatches events to listeners in priority order (higher first), then in the order they were
// added. A member-function listener is identified by (object, method): adding it again is a
// no-op and removing it needs only the same pair. It never keeps its object alive unless it was
// added through a shared_ptr without the weak flag, and it is skipped and dropped once its object
// has died. A lambda listener is identified by the token returned when it was added; one added with
// an owner (an Object, or a LifeGuard that ends first) is skipped and dropped the same way once the
// owner has died or ended, so that the owner has nothing to remove when it goes.
//
// A dispatch sees the listeners as they were when it began, less those removed meanwhile: a
// listener added during a dispatch is not called by it, one removed during it is not called any
// more. Display objects override
// eventAncestors() to give the capture and bubble phases their path.
class EventDispatcher : public Object {
public:
    using Callback = std::function<void(Event&)>;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher() override;

    ListenerToken addEventListener(const std::string& type, Callback listener, bool useCapture = false,
                                   int priority = 0);
    // Tied to an owner: not called, and dropped, once the owner has died or ended.
    ListenerToken addEventListener(const std::string& type, const LifeWatch& owner, Callback listener,
                                   bool useCapture = false, int priority = 0);

    // A lambda that takes a subclass of Event; events of another class are not passed to it.
    template <class E, class F>
        requires(std::is_base_of_v<Event, E> && !std::is_same_v<E, Event> && std::is_invocable_v<F, E&>)
    ListenerToken on(const std::string& type, F&& listener, bool useCapture = false, int priority = 0) {
        return addEventListener(
            type,
            [fn = std::forward<F>(listener)](Event& e) mutable {
                if (auto* typed = dynamic_cast<E*>(&e)) fn(*typed);
            },
            useCapture, priority);
    }

    template <class Obj, class C, class E>
        requires(std::is_base_of_v<C, Obj> && std::is_base_of_v<Object, Obj> && std::is_base_of_v<Event, E>)
    void addEventListener(const std::string& type, Obj* object, void (C::*method)(E&), bool useCapture = false,
                          int priority = 0, bool useWeakReference = false) {
        (void)useWeakReference;  // a raw object pointer never keeps its object alive
        addMember(type, makeKey(object, method), bindMember(object, method), object->lifeToken(), nullptr,
                  useCapture, priority);
    }

    template <class Obj, class C, class E>
        requires(std::is_base_of_v<C, Obj> && std::is_base_of_v<Object, Obj> && std::is_base_of_v<Event, E>)
    void addEventListener(const std::string& type, const std::shared_ptr<Obj>& object, void (C::*method)(E&),
                          bool useCapture = false, int priority = 0, bool useWeakReference = false) {
        addMember(type, makeKey(object.get(), method), bindMember(object.get(), method), object->lifeToken(),
                  useWeakReference ? nullptr : std::static_pointer_cast<void>(object), useCapture, priority);
    }

    template <class Obj, class C, class E>
        requires(std::is_base_of_v<C, Obj> && std::is_base_of_v<Event, E>)
    void removeEventListener(const std::string& type, Obj* object, void (C::*method)(E&), bool useCapture = false) {
        removeByKey(type, makeKey(object, method), useCapture);
    }
    template <class Obj, class C, class E>
        requires(std::is_base_of_v<C, Obj> && std::is_base_of_v<Event, E>)
    void removeEventListener(const std::string& type, const std::shared_ptr<Obj>& object, void (C::*method)(E&),
                             bool useCapture = false) {
        removeByKey(type, makeKey(object.get(), method), useCapture);
    }
    void removeEventListener(ListenerToken token);
    void removeEventListener(const std::string& type, ListenerToken token) { (void)type, removeEventListener(token); }
    void removeAllEventListeners();

    // Typed keys (EventType<E>): the same registrations under the key's text, with a listener
    // that receives E&. A member function keeps its (object, method) identity, whichever of the
    // key or its text it was added or removed with; a lambda gets its token. The listener may
    // take E or a base of it; a method or lambda that takes another class does not compile.
    // Whether a dispatched event is an E is checked in one place (eventOfClass): one that is not
    // (a plain Event raised under the key's text) is not passed to the listener and is reported
    // as a diagnostic error naming both classes; the listeners added by text still hear it.
    template <class E, class F>
        requires(std::is_invocable_v<std::decay_t<F>&, E&>)
    ListenerToken addEventListener(const EventType<E>& type, F&& listener, bool useCapture = false, int priority = 0) {
        return addEventListener(
            type.name(),
            [fn = std::forward<F>(listener)](Event& e) mutable {
                if (auto* typed = eventOfClass<E>(e)) fn(*typed);
            },
            useCapture, priority);
    }

    // The same, tied to an owner (see the class comment).
    template <class E, class F>
        requires(std::is_invocable_v<std::decay_t<F>&, E&>)
    ListenerToken addEventListener(const EventType<E>& type, const LifeWatch& owner, F&& listener,
                                   bool useCapture = false, int priority = 0) {
        return addEventListener(
            type.name(), owner,
            [fn = std::forward<F>(listener)](Event& e) mutable {
                if (auto* typed = eventOfClass<E>(e)) fn(*typed);
            },
            useCapture, priority);
    }

    template <class E, class Obj, class C, class P>
        requires(std::is_base_of_v<C, Obj> && std::is_base_of_v<Object, Obj> && std::is_base_of_v<P, E>)
    void addEventListener(const EventType<E>& type, Obj* object, void (C::*method)(P&), bool useCapture = false,
                          int priority = 0, bool useWeakReference = false) {
        (void)useWeakReference;  // a raw object pointer never keeps its object alive
        addMember(type.name(), makeKey(object, method), bindTyped<E>(object, method), object->lifeToken(), nullptr,
                  useCapture, priority);
    }

    template <class E, class Obj, class C, class P>
        requires(std::is_base_of_v<C, Obj> && std::is_base_of_v<Object, Obj> && std::is_base_of_v<P, E>)
    void addEventListener(const EventType<E>& type, const std::shared_ptr<Obj>& object, void (C::*method)(P&),
                          bool useCapture = false, int priority = 0, bool useWeakReference = false) {
        addMember(type.name(), makeKey(object.get(), method), bindTyped<E>(object.get(), method), object->lifeToken(),
                  useWeakReference ? nullptr : std::static_pointer_cast<void>(object), useCapture, priority);
    }

    // A method whose event class is neither the key's nor a base of it. Deleted rather than left
    // to the text's overloads, which would take the key as its text and pass the method nothing.
    template <class E, class Obj, class C, class P>
        requires(!std::is_base_of_v<P, E>)
    void addEventListener(const EventType<E>&, Obj*, void (C::*)(P&), bool = false, int = 0, bool = false) = delete;
    template <class E, class Obj, class C, class P>
        requires(!std::is_base_of_v<P, E>)
    void addEventListener(const EventType<E>&, const std::shared_ptr<Obj>&, void (C::*)(P&), bool = false, int = 0,
                          bool = false) = delete;

    template <class E, class Obj, class C, class P>
        requires(std::is_base_of_v<C, Obj>)
    void removeEventListener(const EventType<E>& type, Obj* object, void (C::*method)(P&), bool useCapture = false) {
        removeByKey(type.name(), makeKey(object, method), useCapture);
    }
    template <class E, class Obj, class C, class P>
        requires(std::is_base_of_v<C, Obj>)
    void removeEventListener(const EventType<E>& type, const std::shared_ptr<Obj>& object, void (C::*method)(P&),
                             bool useCapture = false) {
        removeByKey(type.name(), makeKey(object.get(), method), useCapture);
    }
    template <class E>
    void removeEventListener(const EventType<E>&, ListenerToken token) {
        removeEventListener(token);
    }

    template <class E>
    bool hasEventListener(const EventType<E>& type) const {
        return hasEventListener(type.name());
    }

    // Whether a live listener for the type is registered on this object (any phase).
    bool hasEventListener(const std::string& type) const;
    // Whether this object or one on its propagation path would run a listener for the type.
    bool willTrigger(const std::string& type) const;

    // Runs the capture, target and bubble phases; returns false when a listener prevented the
    // default. An event that was dispatched before is cloned first. Exceptions from listeners
    // propagate to the caller.
    bool dispatchEvent(const EventPtr& event);
    bool dispatchEvent(const std::string& type) { return dispatchEvent(std::make_shared<Event>(type)); }
    // Only a key of the plain Event class can be raised by its name alone; any other key's events
    // are made of their class, with its payload, and dispatched as such.
    template <class E>
        requires(std::is_same_v<E, Event>)
    bool dispatchEvent(const EventType<E>& type) {
        return dispatchEvent(type.name());
    }
    template <class E>
        requires(!std::is_same_v<E, Event>)
    bool dispatchEvent(const EventType<E>&) = delete;

    // Told of each typed listener passed over, with the diagnostic's text, besides the diagnostic
    // itself: the test binaries install one that fails the running test, whatever handler that
    // test gave the diagnostics, so that every raiser of the wrong class shows in the suite.
    using ClassMismatchHook = void (*)(const std::string& text);
    static void setClassMismatchHook(ClassMismatchHook hook);

    std::string className() const override { return "EventDispatcher"; }

protected:
    // The objects above this one that take part in capture and bubbling, nearest first.
    virtual std::vector<std::shared_ptr<EventDispatcher>> eventAncestors() const { return {}; }
    // After a listener for the type was added (display objects note who listens for the frame).
    virtual void listenerAdded(const std::string&) {}

private:
    // A member function's identity: its object and the method's bytes, with the method's type,
    // since two methods of different classes may share a representation.
    struct Key {
        const void* object = nullptr;
        std::type_index methodType = typeid(void);
        std::array<unsigned char, 16> methodBytes{};
        friend bool operator==(const Key& a, const Key& b) {
            return a.object == b.object && a.methodType == b.methodType && a.methodBytes == b.methodBytes;
        }
    };
    // Calls a member listener from its key alone, so that a member listener needs no function
    // object of its own (a socket has a dozen listeners, a list's records thousands).
    using Invoke = void (*)(const Key&, Event&);
    class NameRef;
    struct Owned;
    struct Entry;
    struct Table;
    struct Cursor;
    // Defined with the table, which derived classes never see.
    struct TableDelete {
        void operator()(Table* table) const;
    };

    template <class Obj, class M>
    static Key makeKey(Obj* object, M method) {
        static_assert(sizeof(M) <= sizeof(Key::methodBytes));
        Key key;
        key.object = static_cast<const void*>(object);
        key.methodType = typeid(M);
        std::memcpy(key.methodBytes.data(), &method, sizeof(M));
        return key;
    }
    template <class Obj, class M>
    static std::pair<Obj*, M> fromKey(const Key& key) {
        M method;
        std::memcpy(&method, key.methodBytes.data(), sizeof(M));
        return {static_cast<Obj*>(const_cast<void*>(key.object)), method};
    }
    template <class Obj, class C, class E>
    static Invoke bindMember(Obj*, void (C::*)(E&)) {
        return [](const Key& key, Event& e) {
            auto [object, method] = fromKey<Obj, void (C::*)(E&)>(key);
            C* self = object;
            if constexpr (std::is_same_v<E, Event>) {
                (self->*method)(e);
            } else if (auto* typed = dynamic_cast<E*>(&e)) {
                (self->*method)(*typed);
            }
        };
    }

    // The one check of a typed listener's event class.
    template <class E>
    static E* eventOfClass(Event& event) {
        if constexpr (std::is_same_v<E, Event>) {
            return &event;
        } else {
            if (auto* typed = dynamic_cast<E*>(&event)) return typed;
            reportEventOfOtherClass(event, typeid(E));
            return nullptr;
        }
    }
    static void reportEventOfOtherClass(const Event& event, const std::type_info& expected);
    template <class E, class Obj, class C, class P>
    static Invoke bindTyped(Obj*, void (C::*)(P&)) {
        return [](const Key& key, Event& e) {
            auto [object, method] = fromKey<Obj, void (C::*)(P&)>(key);
            C* self = object;
            if (auto* typed = eventOfClass<E>(e)) (self->*method)(*typed);
        };
    }

    void addMember(const std::string& type, const Key& key, Invoke invoke, std::weak_ptr<void> life,
                   std::shared_ptr<void> strong, bool useCapture, int priority);
    void insert(const std::string& type, Entry&& entry);
    void removeByKey(const std::string& type, const Key& key, bool useCapture);
    void invokePhase(Event& event, bool capture);
    static bool isLive(const Entry& e);

    // Made with the first listener: most dispatchers (a list's items, a text's lines) never get
    // one, and a table is most of what such an object would weigh.
    std::unique_ptr<Table, TableDelete> listeners_;
    // Two bits per type that ever had a listener (from the type's hash), so that asking for a type
    // nobody listens to does not walk the table: the stage asks every display object each frame.
    // Bits are never cleared; a type whose bits are set without listeners only costs the lookup.
    // Thirty-two of them leave a derived class the rest of the word: a text line's index fits
    // there, and a hundred thousand lines weigh a malloc size class less each.
    std::uint32_t typeBits_ = 0;
    static std::uint32_t typeBits(const std::string& type) {
        const std::size_t h = std::hash<std::string>{}(type);
        return (std::uint32_t(1) << (h & 31)) | (std::uint32_t(1) << ((h >> 5) & 31));
    }
    static std::uint64_t nextId_;
};

using EventDispatcherPtr = std::shared_ptr<EventDispatcher>;

}  // namespace platform::runtime

#pragma once

#include <memory>
#include <type_traits>

#include "platform/runtime/Object.hpp"

namespace platform::display {

// A non-owning reference to a display object that knows whether the object still lives: for a
// member that names a child its container owns, and that may outlive the child's removal. Once the
// object has died the handle reads as null; it never keeps the object alive by itself.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T& object) : object_(&object), life_(object.lifeToken()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const std::shared_ptr<U>& object) {
        if (object) *this = Handle(static_cast<T&>(*object));
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) {
        if (auto* object = other.get()) *this = Handle(*object);
    }

    bool alive() const { return object_ && !life_.expired(); }
    explicit operator bool() const { return alive(); }
    T* get() const { return alive() ? object_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    // A shared reference for a call that takes one (adding the object elsewhere, an event's
    // target); null once the object has died or while no shared_ptr owns it.
    std::shared_ptr<T> lock() const {
        if (!alive()) return nullptr;
        auto owner = object_->weak_from_this().lock();
        return owner ? std::shared_ptr<T>(std::move(owner), object_) : nullptr;
    }
    template <class U>
    requires std::is_convertible_v<T*, U*>
    operator std::shared_ptr<U>() const { return lock(); }

    void reset() { *this = Handle(); }

    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    template <class U>
    friend bool operator==(const Handle& a, const U* b) {
        return a.get() == b;
    }
    friend bool operator==(const Handle& a, std::nullptr_t) { return !a.alive(); }
    template <class U>
    friend bool operator==(const Handle& a, const std::shared_ptr<U>& b) {
        return a.get() == b.get();
    }

private:
    T* object_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace platform::display

#pragma once

#include <memory>
#include <string>

namespace platform::runtime {

// Root of every class that is shared by reference and can be held in a Value or be the target of
// an event. The life token lets listeners and other non-owning references see that the object has
// died, even for objects that are not (yet) owned by a shared_ptr, such as one still inside its
// constructor.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    // A copy is another object, with a life of its own.
    Object(const Object&) : std::enable_shared_from_this<Object>() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    // A weak reference that expires when this object is destroyed. Made when first asked for:
    // most objects (a text's lines, a list's records) are never listened to, and the token would
    // be one more allocation each.
    std::weak_ptr<void> lifeToken() const;

    // The class name used in text forms and logs; subclasses name themselves.
    virtual std::string className() const { return "Object"; }
    virtual std::string toString() const { return "[object " + className() + "]"; }

    // shared_from_this() cast to the caller's class; null when the object is not owned by a
    // shared_ptr (for example during its constructor).
    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }
    template <class T>
    std::shared_ptr<const T> sharedAs() const {
        return std::dynamic_pointer_cast<const T>(weak_from_this().lock());
    }

private:
    struct LifeToken;
    // Owned: the token holds the only strong reference to itself, so that an object keeps one
    // pointer rather than a shared_ptr's two (a long text has a hundred thousand line objects).
    mutable LifeToken* lifeToken_ = nullptr;
};

}  // namespace platform::runtime

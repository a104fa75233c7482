#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/interfaces/IDisposable.hpp"
#include "core/interfaces/ISerializable.hpp"
#include "core/logging/Logger.hpp"
#include "core/tools/Serializer.hpp"
#include "platform/runtime/Value.hpp"

namespace core::primitives {

namespace detail {
// Loose equality: numbers by amount, texts by content, shared objects by identity.
template <class T>
bool looseEqual(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, platform::runtime::Value>) {
        return a.looseEquals(b);
    } else if constexpr (std::equality_comparable<T>) {
        return a == b;
    } else {
        return false;
    }
}
template <class T>
platform::runtime::Value toValue(const T& v) {
    if constexpr (std::is_constructible_v<platform::runtime::Value, const T&>) {
        return platform::runtime::Value(v);
    } else {
        throw std::logic_error("This property's value cannot be serialized");
    }
}
template <class T>
T fromValue(const platform::runtime::Value& v) {
    if constexpr (std::is_same_v<T, platform::runtime::Value>) {
        return v;
    } else if constexpr (std::is_same_v<T, bool>) {
        return v.toBool();
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(v.toInt());
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v.toNumber());
    } else if constexpr (std::is_same_v<T, std::string>) {
        return v.toString();
    } else {
        throw std::logic_error("This property's value cannot be unserialized");
    }
}
}  // namespace detail

template <class T>
class Property;

// The listeners of a property, in the order added; the same function may be added twice. A
// lambda is removed by the token it was given; a member function by (object, method).
template <class T>
class PropertyListeners {
public:
    using Listener = std::function<void(Property<T>&)>;
    struct Token {
        std::uint64_t id = 0;
    };

    Token add(Listener fn) {
        auto entry = std::make_shared<Entry>();
        entry->id = ++nextId_;
        entry->fn = std::move(fn);
        entries_.push_back(entry);
        return Token{entry->id};
    }
    template <class Obj, class C>
    void add(Obj* object, void (C::*method)(Property<T>&)) {
        auto entry = std::make_shared<Entry>();
        entry->id = ++nextId_;
        entry->keyed = true;
        entry->object = object;
        entry->method = keyOf(method);
        entry->fn = [object, method](Property<T>& p) { (object->*method)(p); };
        entries_.push_back(entry);
    }
    // Removes the first entry with that token; false when there is none.
    bool remove(Token token) {
        return eraseFirst([&](const Entry& e) { return e.id == token.id; });
    }
    template <class Obj, class C>
    bool remove(Obj* object, void (C::*method)(Property<T>&)) {
        auto key = keyOf(method);
        return eraseFirst([&](const Entry& e) { return e.keyed && e.object == object && e.method == key; });
    }
    std::size_t length() const { return entries_.size(); }

private:
    friend class Property<T>;
    struct Entry {
        std::uint64_t id = 0;
        bool keyed = false;
        const void* object = nullptr;
        std::array<unsigned char, 32> method{};
        Listener fn;
        bool removed = false;
    };
    template <class M>
    static std::array<unsigned char, 32> keyOf(M method) {
        static_assert(sizeof(M) <= 32);
        std::array<unsigned char, 32> key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }
    template <class Pred>
    bool eraseFirst(Pred pred) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return pred(*e); });
        if (it == entries_.end()) return false;
        (*it)->removed = true;
        entries_.erase(it);
        return true;
    }
    std::vector<std::shared_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 0;
};

// An observable value: its listeners run on every real change (on every set with the
// always-notify flag), it can follow other properties, and it can be locked against changes.
template <class T>
class Property : public interfaces::IDisposable, public interfaces::ISerializable {
public:
    static inline const std::string CLASS_NAME = "harrowind.core.primitives.Property";
    // How deeply changes may nest inside one property's own notification. A listener that sets
    // the value again still works; a cycle of always-notifying properties is stopped here.
    static constexpr int MAX_NESTING = 8;

    explicit Property(T value = T(), bool alwaysCallOnChange = false)
        : alwaysCallOnChange_(alwaysCallOnChange),
          onChange_(std::make_unique<PropertyListeners<T>>()),
          value_(std::move(value)) {}
    ~Property() override {
        for (auto& followed : boundProperties_) {
            if (followed && followed->onChange_) followed->onChange_->remove(this, &Property::_onBoundPropertryChange);
        }
    }
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    // Public and writable: while true, every set is ignored.
    bool locked = false;

    const T& value() const { return value_; }
    // The value after the set.
    const T& setValue(T v) {
        if (locked) return value_;
        if (!alwaysCallOnChange_ && detail::looseEqual(value_, v)) return value_;
        if (nesting_ >= MAX_NESTING) {
            core::logging::Logger::error("A property change nested too deeply (a binding cycle?); the change is dropped");
            return value_;
        }
        value_ = std::move(v);
        if (!onChange_) return value_;  // disposed: nobody to tell
        ++nesting_;
        struct Leave {
            int& n;
            ~Leave() { --n; }
        } leave{nesting_};
        // A listener may remove itself or others while the walk runs.
        auto snapshot = onChange_->entries_;
        for (auto& entry : snapshot) {
            if (!entry->removed) entry->fn(*this);
        }
        return value_;
    }

    // The listener list; null once disposed.
    PropertyListeners<T>* onChange() { return onChange_.get(); }

    bool alwaysCallOnChange() const { return alwaysCallOnChange_; }
    const std::vector<std::shared_ptr<Property>>& boundProperties() const { return boundProperties_; }

    // Follows p: p's next change is copied into this property.
    void bind(const std::shared_ptr<Property>& p) {
        if (!p || !p->onChange_) return;
        if (std::find(boundProperties_.begin(), boundProperties_.end(), p) != boundProperties_.end()) return;
        p->onChange_->add(this, &Property::_onBoundPropertryChange);
        boundProperties_.push_back(p);
    }
    void unbind(const std::shared_ptr<Property>& p) {
        if (!p) return;
        auto it = std::find(boundProperties_.begin(), boundProperties_.end(), p);
        if (it == boundProperties_.end()) return;
        if (p->onChange_) p->onChange_->remove(this, &Property::_onBoundPropertryChange);
        boundProperties_.erase(it);
    }

    // The value only: not locked, no listeners, follows nothing, no always-notify.
    std::shared_ptr<Property> clone() const {
        auto copy = std::make_shared<Property>();
        copy->value_ = value_;
        return copy;
    }

    void dispose() override {
        if (_disposed) return;
        onChange_.reset();
        _disposed = true;
    }

    std::string toString() const { return "Property: " + detail::toValue(value_).toString(); }

    std::string getState(const std::vector<std::string>& = {}) override {
        core::tools::Serializer s;
        s.beginClass(CLASS_NAME);
        hxSerialize(s);
        s.endClass();
        return s.toString();
    }
    void hxSerialize(core::tools::Serializer& s) override {
        s.useCache = true;
        s.serialize(detail::toValue(value_));
    }
    void hxUnserialize(core::tools::Unserializer& u) override {
        value_ = detail::fromValue<T>(u.unserialize());
        onChange_ = std::make_unique<PropertyListeners<T>>();
        boundProperties_.clear();
        locked = false;
        _disposed = false;
    }
    // A property rebuilt from getState's text. Throws core::tools::SerializationError.
    static std::shared_ptr<Property> fromState(const std::string& text) {
        core::tools::Unserializer u(text);
        if (u.beginClass() != CLASS_NAME) throw core::tools::SerializationError("Not a serialized property");
        auto p = std::make_shared<Property>();
        p->hxUnserialize(u);
        u.endClass();
        return p;
    }

private:
    void _onBoundPropertryChange(Property& changed) { setValue(changed.value_); }

    bool alwaysCallOnChange_;
    std::vector<std::shared_ptr<Property>> boundProperties_;
    std::unique_ptr<PropertyListeners<T>> onChange_;
    T value_;
    int nesting_ = 0;
};

}  // namespace core::primitives

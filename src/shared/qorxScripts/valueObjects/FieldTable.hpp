#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "shared/qorxScripts/valueObjects/SharedList.hpp"

namespace shared::qorxScripts::valueObjects {

// The field table of one record class, in declaration order: what a record answers by name
// (FieldLookup) without general reflection. Each entry reads its field as a Value and writes one
// straight into the field; a value that does not fit the field's type is refused and the field
// keeps what it had.
namespace fieldTable {

using Text = std::optional<std::string>;

inline bool store(Text& field, const platform::runtime::Value& v) {
    if (!v.isNull() && !v.isString()) return false;
    field = v.toOptionalString();
    return true;
}
inline bool store(std::int32_t& field, const platform::runtime::Value& v) {
    if (!v.isWholeNumber()) return false;
    const double n = v.toNumber();
    if (n < INT32_MIN || n > INT32_MAX) return false;
    field = static_cast<std::int32_t>(n);
    return true;
}
inline bool store(bool& field, const platform::runtime::Value& v) {
    if (!v.isBool()) return false;
    field = v.asBool();
    return true;
}
// A plain list held by reference takes a SharedList as that very list, or a list of values as a
// new one.
inline bool store(SharedList::ListPtr& field, const platform::runtime::Value& v) {
    if (v.isNull()) {
        field = nullptr;
        return true;
    }
    if (auto shared = v.asObjectOf<SharedList>()) {
        field = shared->items();
        return true;
    }
    if (!v.isList()) return false;
    field = std::make_shared<platform::runtime::ValueList>(v.asList());
    return true;
}
// Any object held by reference: the same object, of the field's class, or null.
template <class T>
bool store(std::shared_ptr<T>& field, const platform::runtime::Value& v) {
    if (v.isNull()) {
        field = nullptr;
        return true;
    }
    auto object = v.asObjectOf<T>();
    if (!object) return false;
    field = std::move(object);
    return true;
}

inline platform::runtime::Value read(const SharedList::ListPtr& list) {
    return list ? platform::runtime::Value(std::make_shared<SharedList>(list)) : platform::runtime::Value();
}
template <class T>
platform::runtime::Value read(const T& field) {
    return platform::runtime::Value(field);
}

}  // namespace fieldTable

template <class Record>
class FieldTable {
public:
    struct Entry {
        std::string_view name;
        std::function<platform::runtime::Value(const Record&)> get;
        std::function<bool(Record&, const platform::runtime::Value&)> set;
    };

    // A stored field, read and written as it is.
    template <auto Member>
    static Entry field(std::string_view name) {
        return Entry{name, [](const Record& r) { return fieldTable::read(r.*Member); },
                     [](Record& r, const platform::runtime::Value& v) { return fieldTable::store(r.*Member, v); }};
    }
    // A record property: read through its getter, written through its plain setter (one that
    // stores the value and does nothing else).
    template <auto Get, auto Set>
    static Entry property(std::string_view name) {
        return Entry{name, [](const Record& r) { return fieldTable::read((r.*Get)()); },
                     [](Record& r, const platform::runtime::Value& v) {
                         std::remove_cvref_t<decltype((r.*Get)())> value;
                         if (!fieldTable::store(value, v)) return false;
                         (r.*Set)(std::move(value));
                         return true;
                     }};
    }

    explicit FieldTable(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    std::optional<platform::runtime::Value> get(const Record& record, std::string_view name) const {
        const auto* entry = find(name);
        if (!entry) return std::nullopt;
        return entry->get(record);
    }
    bool set(Record& record, std::string_view name, const platform::runtime::Value& value) const {
        const auto* entry = find(name);
        return entry && entry->set(record, value);
    }
    std::vector<std::string_view> names() const {
        std::vector<std::string_view> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) out.push_back(e.name);
        return out;
    }

private:
    const Entry* find(std::string_view name) const {
        for (const auto& e : entries_)
            if (e.name == name) return &e;
        return nullptr;
    }
    std::vector<Entry> entries_;
};

}  // namespace shared::qorxScripts::valueObjects

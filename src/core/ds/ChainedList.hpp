/*
 * A linked list whose changing calls hand back a copy of ret_, whatever the list now holds, while
 * its queries return copies of items or new lists. Both ends are in use: add() appends at the
 * back, push() inserts at the front and pop() takes from the front. So push() with pop() works as
 * a stack, and add() with pop() as a queue.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Value.hpp"

namespace core::ds {

namespace detail {
// Value items compare by loose equality, other types by their own ==; remove() depends on this
// choice.
template <class T>
bool looseEqual(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, platform::runtime::Value>) {
        return a.looseEquals(b);
    } else {
        return a == b;
    }
}
// Strings pass through unchanged, types that Value can be built from use its text form, and any
// other type must offer toString().
template <class T>
std::string textOf(const T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
        return v;
    } else if constexpr (std::is_constructible_v<platform::runtime::Value, const T&>) {
        return platform::runtime::Value(v).toString();
    } else {
        return v.toString();
    }
}
}  // namespace detail

// An ordered list whose changing operations return a value fixed at construction, the chaining
// result, so that calls can be chained on it: `list.add(a)->next()`.
template <class T, class R>
class ChainedList {
public:
    explicit ChainedList(R ret = R()) : ret_(std::move(ret)) {}

    std::size_t length() const { return list_.size(); }

    R add(T item) {
        list_.push_back(std::move(item));
        return ret_;
    }
    // After add(a), add(b), push(c) the order is c, a, b, and pop() removes c.
    R push(T item) {
        list_.push_front(std::move(item));
        return ret_;
    }
    // Removes the front item, if any.
    R pop() {
        if (!list_.empty()) list_.pop_front();
        return ret_;
    }
    // Removes the first equal item, if any.
    R remove(const T& item) {
        for (auto it = list_.begin(); it != list_.end(); ++it) {
            if (detail::looseEqual(*it, item)) {
                list_.erase(it);
                // Stops here because erase() has invalidated the iterator; later equal items stay.
                break;
            }
        }
        return ret_;
    }
    R clear() {
        list_.clear();
        return ret_;
    }

    ChainedList filter(const std::function<bool(const T&)>& predicate) const {
        // The new list gets the same chaining result, and this one is unchanged.
        ChainedList out(ret_);
        for (const auto& item : list_) {
            if (predicate(item)) out.list_.push_back(item);
        }
        return out;
    }
    ChainedList map(const std::function<T(const T&)>& fn) const {
        ChainedList out(ret_);
        for (const auto& item : list_) out.list_.push_back(fn(item));
        return out;
    }

    // Empty lists give nullopt; otherwise the caller gets a copy.
    std::optional<T> first() const { return list_.empty() ? std::nullopt : std::optional<T>(list_.front()); }
    std::optional<T> last() const { return list_.empty() ? std::nullopt : std::optional<T>(list_.back()); }
    bool isEmpty() const { return list_.empty(); }

    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }
    // Pairs of position (from 0 at the front) and item.
    std::vector<std::pair<std::size_t, T>> keyValues() const {
        std::vector<std::pair<std::size_t, T>> out;
        std::size_t i = 0;
        for (const auto& item : list_) out.emplace_back(i++, item);
        return out;
    }

    std::string join(const std::string& separator) const {
        std::string out;
        // A flag rather than a test for empty output, so an empty first item still gets its
        // separator: "" and "b" joined with ", " give ", b".
        bool firstItem = true;
        for (const auto& item : list_) {
            if (!firstItem) out += separator;
            firstItem = false;
            out += detail::textOf(item);
        }
        return out;
    }
    std::string toString() const { return "{" + join(", ") + "}"; }

private:
    std::list<T> list_;
    R ret_;
};

}  // namespace core::ds

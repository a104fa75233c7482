#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/collections/CollectionEvent.hpp"
#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/Value.hpp"

namespace platform::collections {

// An order that a view puts on a collection (a grid sorted by one of its columns), in Values:
// `key` turns an item into what is compared (once per item and sort, so that a costly key such as
// a column's text is not made again for every comparison; empty: the item itself), `compare` is
// negative when the first key goes first. An empty compare is no order.
struct ViewSort {
    std::function<runtime::Value(const runtime::Value&)> key;
    std::function<int(const runtime::Value&, const runtime::Value&)> compare;
    explicit operator bool() const { return static_cast<bool>(compare); }
};

// The untyped face of a flat collection, which is all a list view reads: how many items it shows,
// each item as a Value (records as their shared object), and the CollectionEvents that say what
// changed and where. Product code works with the typed ArrayCollection<T> behind it.
class IList : public runtime::EventDispatcher {
public:
    virtual std::size_t length() const = 0;
    // The item at the index as a Value; throws std::out_of_range past the end.
    virtual runtime::Value valueAt(std::size_t index) const = 0;
    // The item as a shared object; null for an item that is not one.
    std::shared_ptr<runtime::Object> objectAt(std::size_t index) const {
        auto value = valueAt(index);
        return value.isObject() ? value.asObject() : nullptr;
    }
    // The first position of an item equal to the value among those shown; -1 when none is.
    virtual int indexOfValue(const runtime::Value& value) const {
        for (std::size_t i = 0; i < length(); ++i)
            if (valueAt(i) == value) return static_cast<int>(i);
        return -1;
    }

    // Moves the item shown at `from` to the place `to` among the items shown, `to` counted once
    // the item has left: it leaves with "removeItem" and comes back with "addItem", as through
    // the typed collection's removeAt and addAt. Throws std::out_of_range for a place outside.
    virtual void moveItem(std::size_t from, std::size_t to) = 0;

    // The collection has one sort: a view's order replaces the typed sort function, and a typed
    // sort function set later replaces the view's order. Applied at once, like every sort, through
    // a refresh ("reset"); clearing an order that is not set changes nothing and raises nothing.
    virtual void setViewSort(ViewSort sort) = 0;
    virtual bool hasViewSort() const = 0;

    std::string className() const override { return "IList"; }
};

}  // namespace platform::collections

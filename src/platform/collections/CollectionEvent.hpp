#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/EventDispatcher.hpp"

namespace platform::collections {

// A position in a hierarchical collection: the index among the roots, then the index among that
// node's children, and so on. The empty location names the roots' level.
using Location = std::vector<std::size_t>;

// What a collection raises when its items change. Every change raises its own event first and
// then "change", so that a view that only wants to redraw listens for "change" alone.
//
//   addItem      an item now stands at index (location)
//   removeItem   the item that stood at index (location) is gone
//   replaceItem  another item now stands at index (location)
//   updateItem   the item at index (location) changed inside; redraw it
//   updateAll    every item may have changed inside; redraw them all
//   removeAll    the collection is empty now
//   reset        the items may be different and in another order (a new source, a refresh, a new
//                filter or sort); read everything again
class CollectionEvent : public runtime::Event {
public:
    static inline const runtime::EventType<CollectionEvent> ADD_ITEM{"addItem"};
    static inline const runtime::EventType<CollectionEvent> REMOVE_ITEM{"removeItem"};
    static inline const runtime::EventType<CollectionEvent> REPLACE_ITEM{"replaceItem"};
    static inline const runtime::EventType<CollectionEvent> UPDATE_ITEM{"updateItem"};
    static inline const runtime::EventType<CollectionEvent> UPDATE_ALL{"updateAll"};
    static inline const runtime::EventType<CollectionEvent> REMOVE_ALL{"removeAll"};
    static inline const runtime::EventType<CollectionEvent> RESET{"reset"};
    // The text of a plain "change", made of this class: one key per class that carries the text.
    static inline const runtime::EventType<CollectionEvent> CHANGE{"change"};

    // Every type above but "change", for a view that follows each of them.
    using ChangeTypes = std::array<std::reference_wrapper<const runtime::EventType<CollectionEvent>>, 7>;
    static const ChangeTypes& changeTypes();

    CollectionEvent(std::string type, std::optional<Location> location = std::nullopt)
        : Event(std::move(type)), location_(std::move(location)) {}

    // The index in a flat collection: the last step of the location; absent for events about the
    // whole collection.
    std::optional<std::size_t> index() const;
    // The full location in a hierarchical collection (one step in a flat one).
    const std::optional<Location>& location() const { return location_; }

    std::shared_ptr<Event> clone() const override { return std::make_shared<CollectionEvent>(type(), location_); }
    std::string className() const override { return "CollectionEvent"; }
    std::string toString() const override;

private:
    std::optional<Location> location_;
};

// Raises the event of the type (with the location) and then "change" on the collection.
void raiseCollectionChange(runtime::EventDispatcher& collection, const std::string& type,
                           std::optional<Location> location = std::nullopt);

// The filter and sort functions of a collection. Setting either applies it at once, through the
// collection's refresh().
template <class Filter, class Sort>
class FilterAndSort {
public:
    virtual ~FilterAndSort() = default;
    virtual void refresh() = 0;

    const Filter& filterFunction() const { return filter_; }
    // An empty function shows every item.
    void setFilterFunction(Filter filter) {
        filter_ = std::move(filter);
        refresh();
    }
    const Sort& sortCompareFunction() const { return sort_; }
    // An empty function keeps the source order.
    void setSortCompareFunction(Sort sort) {
        sort_ = std::move(sort);
        refresh();
    }

protected:
    // Whether what is shown differs from the source.
    bool derived() const { return static_cast<bool>(filter_) || static_cast<bool>(sort_); }

    Filter filter_;
    Sort sort_;
};

// The text form of a location, "[0,2,1]", for messages.
std::string locationToString(const Location& location);

}  // namespace platform::collections

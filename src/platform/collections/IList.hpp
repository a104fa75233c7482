#pragma once

#include <cstddef>
#include <memory>

#include "platform/collections/CollectionEvent.hpp"
#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/Value.hpp"

namespace platform::collections {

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

    std::string className() const override { return "IList"; }
};

}  // namespace platform::collections

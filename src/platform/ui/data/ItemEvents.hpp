#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Event.hpp"
#include "platform/ui/data/ItemStates.hpp"

namespace platform::ui {

// An event about one item of a view, with the item's state at that moment (its data, index, text).
template <class State>
class ItemStateEvent : public runtime::Event {
public:
    // An item was chosen by the pointer (also when it was selected already).
    static inline const runtime::EventType<ItemStateEvent> ITEM_TRIGGER{"itemTrigger"};

    ItemStateEvent(std::string type, State state, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable), state(std::move(state)) {}
    std::shared_ptr<runtime::Event> clone() const override {
        return std::make_shared<ItemStateEvent>(type(), state, bubbles(), cancelable());
    }
    std::string className() const override { return "ItemStateEvent"; }

    State state;
};

using ListViewEvent = ItemStateEvent<ListViewItemState>;
using GridViewEvent = ItemStateEvent<GridViewCellState>;
using GridViewHeaderEvent = ItemStateEvent<GridViewHeaderState>;
using TreeViewEvent = ItemStateEvent<TreeViewItemState>;
using GroupListViewEvent = ItemStateEvent<GroupListViewItemState>;
using TabBarEvent = ItemStateEvent<TabBarItemState>;
using ButtonBarEvent = ItemStateEvent<ButtonBarItemState>;

// Event names of the views besides "itemTrigger" and "change" (the selection changed).
struct ViewEventType {
    // A cell of a grid, or its header, was chosen by the pointer.
    static inline const runtime::EventType<GridViewEvent> CELL_TRIGGER{"cellTrigger"};
    static inline const runtime::EventType<GridViewHeaderEvent> HEADER_TRIGGER{"headerTrigger"};
    // A grid's sort changed (by a header or by code).
    static inline const runtime::EventType<runtime::Event> SORT_CHANGE{"sortChange"};
    // A grid column's width was changed by dragging its divider.
    static inline const runtime::EventType<GridViewHeaderEvent> COLUMN_RESIZE{"columnResize"};
    // A tree's branch opened or closed.
    static inline const runtime::EventType<TreeViewEvent> BRANCH_OPEN{"branchOpen"};
    static inline const runtime::EventType<TreeViewEvent> BRANCH_CLOSE{"branchClose"};
};

}  // namespace platform::ui

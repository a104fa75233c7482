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
    static inline const std::string ITEM_TRIGGER = "itemTrigger";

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
    static inline const std::string CELL_TRIGGER = "cellTrigger";
    static inline const std::string HEADER_TRIGGER = "headerTrigger";
    // A grid's sort changed (by a header or by code).
    static inline const std::string SORT_CHANGE = "sortChange";
    // A grid column's width was changed by dragging its divider.
    static inline const std::string COLUMN_RESIZE = "columnResize";
    // A tree's branch opened or closed.
    static inline const std::string BRANCH_OPEN = "branchOpen";
    static inline const std::string BRANCH_CLOSE = "branchClose";
};

}  // namespace platform::ui

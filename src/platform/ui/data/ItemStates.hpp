#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/collections/CollectionEvent.hpp"
#include "platform/runtime/Value.hpp"

namespace platform::ui {

class ListView;
class GridView;
class GridViewColumn;
class TreeView;
class GroupListView;
class TabBar;
class ButtonBar;

using collections::Location;

// The order of a sorted grid column. A column whose default order is None does not sort.
enum class SortOrder { None, Ascending, Descending };

// What a list hands a renderer with its item: the item, where it stands, whether it is selected
// and enabled, and its text (the list's itemToText of the item).
struct ListViewItemState {
    runtime::Value data;
    int index = -1;
    bool selected = false;
    bool enabled = true;
    std::string text;
    std::weak_ptr<ListView> owner;
    bool operator==(const ListViewItemState& o) const {
        return data == o.data && index == o.index && selected == o.selected && enabled == o.enabled && text == o.text;
    }
};

// A cell of a grid: the row's item, the row and column it stands in, and the column's text of
// the item.
struct GridViewCellState {
    runtime::Value data;
    int rowIndex = -1;
    int columnIndex = -1;
    std::shared_ptr<GridViewColumn> column;
    bool selected = false;
    bool enabled = true;
    std::string text;
    std::weak_ptr<GridView> owner;
    bool operator==(const GridViewCellState& o) const {
        return data == o.data && rowIndex == o.rowIndex && columnIndex == o.columnIndex && column == o.column &&
               selected == o.selected && enabled == o.enabled && text == o.text;
    }
};

// A column's header: its text, and how the grid is sorted by it now.
struct GridViewHeaderState {
    std::shared_ptr<GridViewColumn> column;
    int columnIndex = -1;
    std::string text;
    SortOrder sortOrder = SortOrder::None;
    bool enabled = true;
    std::weak_ptr<GridView> owner;
};

// A row of a tree: the node's data, where it stands in the tree, whether it is a branch and open,
// and its place among the rows shown.
struct TreeViewItemState {
    runtime::Value data;
    Location location;
    int layoutIndex = -1;
    bool branch = false;
    bool opened = false;
    bool selected = false;
    bool enabled = true;
    std::string text;
    std::weak_ptr<TreeView> owner;
    bool operator==(const TreeViewItemState& o) const {
        return data == o.data && location == o.location && layoutIndex == o.layoutIndex && branch == o.branch &&
               opened == o.opened && selected == o.selected && enabled == o.enabled && text == o.text;
    }
};

// A row of a grouped list: a group's header or one item of a group.
struct GroupListViewItemState {
    enum class Type { Header, Standard };
    runtime::Value data;
    Location location;
    Type type = Type::Standard;
    int layoutIndex = -1;
    bool selected = false;
    bool enabled = true;
    std::string text;
    std::weak_ptr<GroupListView> owner;
    bool operator==(const GroupListViewItemState& o) const {
        return data == o.data && location == o.location && type == o.type && layoutIndex == o.layoutIndex &&
               selected == o.selected && enabled == o.enabled && text == o.text;
    }
};

// A tab of a tab bar.
struct TabBarItemState {
    runtime::Value data;
    int index = -1;
    bool selected = false;
    bool enabled = true;
    std::string text;
    std::weak_ptr<TabBar> owner;
};

// A button of a button bar.
struct ButtonBarItemState {
    runtime::Value data;
    int index = -1;
    bool enabled = true;
    std::string text;
    std::weak_ptr<ButtonBar> owner;
};

}  // namespace platform::ui

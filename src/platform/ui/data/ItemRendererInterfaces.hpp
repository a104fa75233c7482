#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display/DisplayObject.hpp"
#include "platform/runtime/Event.hpp"
#include "platform/runtime/EventType.hpp"
#include "platform/ui/data/ItemStates.hpp"

namespace platform::ui {

class UIControl;

// What the views of the kit set on a renderer besides calling its recycler. A renderer takes
// part by implementing the interface; the kit's own renderers implement the ones they need.

// A renderer that holds the item it shows.
class IDataRenderer {
public:
    virtual ~IDataRenderer() = default;
    virtual runtime::Value data() const = 0;
    virtual void setData(runtime::Value value) = 0;
};

// A renderer that shows whether its item is selected.
class IToggleRenderer {
public:
    virtual ~IToggleRenderer() = default;
    virtual bool selected() const = 0;
    virtual void setSelected(bool value) = 0;
};

// A renderer of a list that knows its place and its list.
class IListViewItemRenderer {
public:
    virtual ~IListViewItemRenderer() = default;
    virtual int index() const = 0;
    virtual void setIndex(int value) = 0;
    virtual std::shared_ptr<ListView> listViewOwner() const = 0;
    virtual void setListViewOwner(std::weak_ptr<ListView> value) = 0;
};

// A cell of a grid that knows its row, its column and its grid.
class IGridViewCellRenderer {
public:
    virtual ~IGridViewCellRenderer() = default;
    virtual void setGridViewCell(int rowIndex, int columnIndex, std::shared_ptr<GridViewColumn> column,
                                 std::weak_ptr<GridView> owner) = 0;
};

// A row of a tree. It raises "open" and "close" (runtime::Event::OPEN, ui::TREE_ROW_CLOSE) when
// the user opens or closes its branch through it; the tree listens for both on its rows.
class ITreeViewItemRenderer {
public:
    virtual ~ITreeViewItemRenderer() = default;
    virtual void setLocation(const Location& value) = 0;
    virtual void setBranch(bool value) = 0;
    virtual void setHierarchyDepth(int value) = 0;
    virtual bool opened() const = 0;
    virtual void setOpened(bool value) = 0;
};

// A renderer that can show another control's pointer state instead of its own (the cells of a
// grid row follow the row).
class IPointerStateFollower {
public:
    virtual ~IPointerStateFollower() = default;
    virtual void setStateOwner(const std::shared_ptr<UIControl>& owner) = 0;
};

// A header that shows how the grid is sorted by its column.
class ISortOrderObserver {
public:
    virtual ~ISortOrderObserver() = default;
    virtual void setSortOrder(SortOrder value) = 0;
};

// The event a tree row raises when it closes its branch ("open" opens it): a plain event's
// "close", named for the tree.
inline const runtime::EventType<runtime::Event>& TREE_ROW_CLOSE = runtime::Event::CLOSE;

// Helpers that apply one state field to whatever kind of renderer it is: the kit's buttons and
// labels, or a renderer that implements the interface.
namespace renderer_fields {
void setData(display::DisplayObject& renderer, const runtime::Value& data);
void setSelected(display::DisplayObject& renderer, bool selected);
void setText(display::DisplayObject& renderer, const std::optional<std::string>& text);
void setEnabled(display::DisplayObject& renderer, bool enabled);
// The renderer as a grid cell; null when it is none.
IGridViewCellRenderer* gridViewCell(display::DisplayObject& renderer);
}  // namespace renderer_fields

}  // namespace platform::ui

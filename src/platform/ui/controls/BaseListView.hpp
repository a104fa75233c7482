#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/collections/CollectionEvent.hpp"
#include "platform/collections/IList.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/ui/controls/ListViewPort.hpp"
#include "platform/ui/controls/ScrollContainer.hpp"
#include "platform/ui/data/ListSelection.hpp"

namespace platform::ui {

// What a list and a grid share: a flat collection shown one row per item through a ListViewPort
// (renderers only for the rows in view, following the collection's change events), and the
// selection of one or several rows.
//
// Selection: a click selects a row (with allowMultipleSelection, ctrl or command adds or removes
// one and shift selects a range from the last click); Up, Down, Page Up, Page Down, Home and End
// move it while the view has the focus (shift extends it), scrolling the row into view. "change"
// follows every change of the selection, by the user or by code, and also a change of the data
// that drops a selected item or moves it to another index. A refresh of the collection (a new
// filter or order) keeps the selected items that are still shown.
class BaseListView : public ScrollContainer, protected ListViewPort::Owner {
public:
    ~BaseListView() override;

    const std::shared_ptr<collections::IList>& dataProvider() const { return dataProvider_; }
    // A new collection clears the selection.
    virtual void setDataProvider(std::shared_ptr<collections::IList> dataProvider);

    bool selectable() const { return selectable_; }
    // Not selectable: the selection is cleared and clicks select nothing.
    void setSelectable(bool v);
    bool allowMultipleSelection() const { return allowMultipleSelection_; }
    void setAllowMultipleSelection(bool v);
    int selectedIndex() const { return selection_.first(); }
    // -1: none; an index past the end selects nothing.
    void setSelectedIndex(int index);
    runtime::Value selectedItem() const;
    // The first position of an equal item; an item not in the collection clears the selection.
    void setSelectedItem(const runtime::Value& item);
    const std::vector<int>& selectedIndices() const { return selection_.indices(); }
    void setSelectedIndices(std::vector<int> indices);
    std::vector<runtime::Value> selectedItems() const;
    int maxSelectedIndex() const;

    int itemToIndex(const runtime::Value& item) const;
    // Scrolls as little as needed for the row to show whole.
    void scrollToIndex(int index);
    // Moves the selection as an arrow, page, Home or End key does in the list (with Shift it
    // extends a multiple selection) and scrolls to it; false when the key moves nothing. For keys
    // that reach another control while it drives the list (an open drop-down's button).
    bool selectByKey(std::uint32_t keyCode, bool shiftKey = false);
    // How many row renderers exist now.
    std::size_t itemRendererCount() const { return listViewPort_->rendererCount(); }
    const std::shared_ptr<ListViewPort>& listViewPort() const { return listViewPort_; }

    // Unbinds and destroys every renderer and lets go of the collection.
    void dispose() override;

protected:
    BaseListView();
    void update() override;
    // Takes the Tab key while something can be selected or scrolled.
    bool defaultTabEnabled() const override;
    bool isSelectedRow(std::size_t row) const { return selection_.contains(int(row)); }
    // Row renderers report clicks through here (see watchRenderer).
    void watchRenderer(display::DisplayObject& renderer);
    void unwatchRenderer(display::DisplayObject& renderer);
    // A click on the row's renderer, after the selection followed it; `target` is what was
    // clicked inside it.
    virtual void rowClicked(std::size_t row, display::MouseEvent& e) = 0;
    // After the view followed a change of its collection.
    virtual void collectionChanged(const collections::CollectionEvent&) {}

    std::size_t rowCount() const override;

    std::shared_ptr<ListViewPort> listViewPort_;

private:
    void onCollectionEvent(collections::CollectionEvent& e);
    void onRendererClick(display::MouseEvent& e);
    void onKeyDown(display::KeyboardEvent& e);
    void applySelection(bool changed);
    void selectionFromData();
    void selectionMoved(const std::vector<int>& before);

    std::shared_ptr<collections::IList> dataProvider_;
    bool selectable_ = true;
    bool allowMultipleSelection_ = false;
    ListSelection selection_;
    // The selected items, to find them again after a refresh.
    std::vector<runtime::Value> selectedValues_;
};

// The text form the views use for an item when no itemToText is given: a text as it is, anything
// else as its text form, nothing for null.
std::string defaultItemToText(const runtime::Value& item);

}  // namespace platform::ui

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/collections/CollectionEvent.hpp"
#include "platform/collections/TreeCollection.hpp"
#include "platform/ui/controls/ListViewPort.hpp"
#include "platform/ui/controls/ScrollContainer.hpp"

namespace platform::ui {

using collections::Location;

// What a tree and a grouped list share: a hierarchical collection shown as rows (which rows is
// the view's: the open branches of a tree, every group of a grouped list) through a ListViewPort,
// so that only the rows in view have renderers, and the selection of one node. The selection is
// kept by node (ITreeList::nodeHandle), so a new filter or order keeps it on the same node; a
// change that takes the node out of the collection clears it. A node updated inside rebinds its
// row only; any other change lists the rows again. "change" follows every change of the
// selection.
class BaseHierarchicalView : public ScrollContainer, protected ListViewPort::Owner {
public:
    using ItemToText = std::function<std::string(const runtime::Value&)>;

    ~BaseHierarchicalView() override;

    const std::shared_ptr<collections::ITreeList>& dataProvider() const { return dataProvider_; }
    // A new collection clears the selection.
    void setDataProvider(std::shared_ptr<collections::ITreeList> dataProvider);

    bool selectable() const { return selectable_; }
    void setSelectable(bool v);
    // Where the selected node is now (absent: none).
    std::optional<Location> selectedLocation() const;
    // Throws std::out_of_range for a location that names no node.
    void setSelectedLocation(const std::optional<Location>& location) { select(location); }
    runtime::Value selectedItem() const;

    // The rows shown, top to bottom.
    const std::vector<Location>& rowLocations() const;
    std::size_t rowCount() const override { return rowLocations().size(); }
    std::optional<std::size_t> rowOfLocation(const Location& location) const;
    display::DisplayObjectPtr locationToItemRenderer(const Location& location) const;
    std::size_t itemRendererCount() const { return listViewPort_->rendererCount(); }
    const std::shared_ptr<ListViewPort>& listViewPort() const { return listViewPort_; }
    // Scrolls as little as needed for the row of the location to show whole.
    void scrollToLocation(const Location& location);

    void dispose() override;

protected:
    BaseHierarchicalView();
    void update() override;
    // The rows to show for the collection as it is now.
    virtual std::vector<Location> buildRows() const = 0;
    // Whether a node may be selected (a grouped list's headers may not).
    virtual bool canSelect(const Location&) const { return true; }
    // After a new collection was set (before the rows are listed again).
    virtual void dataProviderChanged() {}
    // The rows are to be listed again and every renderer bound again.
    void rowsChanged();
    bool isSelectedNode(const Location& location) const;
    void select(const std::optional<Location>& location);
    // Moves the selection with a navigation key among the rows that canSelect; true when handled.
    bool navigate(std::uint32_t keyCode);

    std::shared_ptr<ListViewPort> listViewPort_;

private:
    void onCollectionEvent(collections::CollectionEvent& e);

    std::shared_ptr<collections::ITreeList> dataProvider_;
    mutable std::vector<Location> rows_;
    mutable bool rowsDirty_ = true;
    bool selectable_ = true;
    std::weak_ptr<const void> selected_;
    bool hasSelection_ = false;
};

}  // namespace platform::ui

/*
 * Turns a hierarchical collection into a flat list of row locations for the view port and keeps
 * one node selected. The row list is built lazily: changes only mark it dirty, and the next
 * rowLocations() call asks the subclass for it through buildRows(). Collection events either
 * rebind rows in place or mark the list dirty, after which the selection is checked against the
 * new state. The selected node is held weakly beside a flag, so a node that has vanished can be
 * told from no selection at all.
 */
#include "platform/ui/controls/BaseHierarchicalView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/data/ListSelection.hpp"

namespace platform::ui {

using collections::CollectionEvent;
using runtime::Event;
using runtime::Value;

BaseHierarchicalView::BaseHierarchicalView()
    : ScrollContainer(std::make_shared<ListViewPort>()),
      listViewPort_(std::static_pointer_cast<ListViewPort>(viewPort_)) {
    listViewPort_->setOwner(this);
}

// The view port is held by shared pointer and the collection may have other holders, so both must
// drop their link to this view before it goes.
BaseHierarchicalView::~BaseHierarchicalView() {
    listViewPort_->setOwner(nullptr);
    if (dataProvider_)
        for (const runtime::EventType<CollectionEvent>& t : CollectionEvent::changeTypes())
            dataProvider_->removeEventListener(t, this, &BaseHierarchicalView::onCollectionEvent);
}

void BaseHierarchicalView::setDataProvider(std::shared_ptr<collections::ITreeList> dataProvider) {
    if (dataProvider == dataProvider_) return;
    if (dataProvider_)
        for (const runtime::EventType<CollectionEvent>& t : CollectionEvent::changeTypes())
            dataProvider_->removeEventListener(t, this, &BaseHierarchicalView::onCollectionEvent);
    dataProvider_ = std::move(dataProvider);
    if (dataProvider_)
        for (const runtime::EventType<CollectionEvent>& t : CollectionEvent::changeTypes())
            dataProvider_->addEventListener(t, this, &BaseHierarchicalView::onCollectionEvent);
    // Remembered before the reset, because "change" is raised last, when listeners already see the
    // new collection and its rows.
    const bool hadSelection = hasSelection_;
    selected_.reset();
    hasSelection_ = false;
    dataProviderChanged();
    rowsChanged();
    if (hadSelection) dispatchEvent(std::make_shared<Event>(Event::CHANGE));
}

void BaseHierarchicalView::update() {
    // Data marked invalid from outside binds every visible row again.
    if (isInvalid(InvalidationFlag::Data)) listViewPort_->allRowsChanged();
    ScrollContainer::update();
}

// Builds nothing itself, so several changes in a row cost one rebuild at the next rowLocations().
void BaseHierarchicalView::rowsChanged() {
    rowsDirty_ = true;
    listViewPort_->allRowsChanged();
    listViewPort_->setInvalid(InvalidationFlag::Layout);
    setInvalid(InvalidationFlag::Data);
}

const std::vector<Location>& BaseHierarchicalView::rowLocations() const {
    if (rowsDirty_) {
        // Cleared before the rebuild, so a buildRows() that asks for the rows gets the old list
        // instead of recursing without end. The returned reference stays the same, but its
        // contents change at the next rebuild.
        rowsDirty_ = false;
        rows_ = dataProvider_ ? buildRows() : std::vector<Location>{};
    }
    return rows_;
}

std::optional<std::size_t> BaseHierarchicalView::rowOfLocation(const Location& location) const {
    const auto& rows = rowLocations();
    auto it = std::find(rows.begin(), rows.end(), location);
    return it == rows.end() ? std::nullopt : std::optional<std::size_t>(std::size_t(it - rows.begin()));
}

display::DisplayObjectPtr BaseHierarchicalView::locationToItemRenderer(const Location& location) const {
    auto row = rowOfLocation(location);
    return row ? listViewPort_->rendererAt(*row) : nullptr;
}

void BaseHierarchicalView::scrollToLocation(const Location& location) {
    if (auto row = rowOfLocation(location)) listViewPort_->bringIntoView(*row, *this);
}

// An item update that carries no location cannot be matched to a row and falls through to a full
// relisting.
void BaseHierarchicalView::onCollectionEvent(CollectionEvent& e) {
    if (e.type() == CollectionEvent::UPDATE_ITEM && e.location()) {
        // A node that is not among the rows, such as one in a closed branch, has nothing to
        // rebind.
        if (auto row = rowOfLocation(*e.location())) listViewPort_->rowChanged(*row);
        return;
    }
    if (e.type() == CollectionEvent::UPDATE_ALL) {
        listViewPort_->allRowsChanged();
        return;
    }
    // Must come before the selection check: selectedLocation() walks rowLocations(), and a stale
    // list would hand the collection locations from before the change.
    rowsChanged();
    // hasSelection_ is still set when the node is gone, which is how the loss is noticed and
    // announced once.
    if (hasSelection_ && !selectedLocation()) {
        selected_.reset();
        hasSelection_ = false;
        dispatchEvent(std::make_shared<Event>(Event::CHANGE));
    }
}

std::optional<Location> BaseHierarchicalView::selectedLocation() const {
    auto node = selected_.lock();
    if (!hasSelection_ || !node || !dataProvider_) return std::nullopt;
    // The rows first: the selected node is mostly one of them.
    for (const auto& location : rowLocations())
        if (dataProvider_->nodeHandle(location) == node) return location;
    // Reached when the node is still in the collection but not shown as a row.
    return collections::findNodeLocation(*dataProvider_, node);
}

Value BaseHierarchicalView::selectedItem() const {
    auto location = selectedLocation();
    return location ? dataProvider_->valueAt(*location) : Value();
}

bool BaseHierarchicalView::isSelectedNode(const Location& location) const {
    return hasSelection_ && dataProvider_->nodeHandle(location) == selected_.lock();
}

// A location that may not be selected counts as none, so it clears the current selection rather
// than leaving it. Selecting the same node again, or clearing when nothing is selected, raises no
// event.
void BaseHierarchicalView::select(const std::optional<Location>& location) {
    std::shared_ptr<const void> node;
    if (location && dataProvider_ && selectable_ && canSelect(*location)) node = dataProvider_->nodeHandle(*location);
    if ((node && hasSelection_ && selected_.lock() == node) || (!node && !hasSelection_)) return;
    selected_ = node;
    hasSelection_ = static_cast<bool>(node);
    listViewPort_->setInvalid(InvalidationFlag::Selection);
    dispatchEvent(std::make_shared<Event>(Event::CHANGE));
}

void BaseHierarchicalView::setSelectable(bool v) {
    if (v == selectable_) return;
    selectable_ = v;
    if (!v) select(std::nullopt);
}

// Works on positions within the selectable rows, not on row numbers. With headers in rows 0 and 3
// of five, choices is {1, 2, 4}; a selection in row 2 has position 1, and a target of 2 means row
// 4.
bool BaseHierarchicalView::navigate(std::uint32_t keyCode) {
    if (!selectable_ || !dataProvider_) return false;
    const auto& rows = rowLocations();
    std::vector<std::size_t> choices;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (canSelect(rows[i])) choices.push_back(i);
    const auto current = selectedLocation();
    // Stays -1 when nothing is selected or the selected node has no selectable row.
    int at = -1;
    for (std::size_t k = 0; current && k < choices.size(); ++k)
        if (rows[choices[k]] == *current) at = int(k);
    // At least 1, so a row without height cannot cause a division by zero below. A view 200 high
    // with rows of 24 gives a page of 8 rows.
    const double rowHeight = std::max(1.0, listViewPort_->rowBounds(0).height);
    auto target = navigationTarget(keyCode, at, int(choices.size()),
                                   int(std::floor(getViewPortVisibleBounds().height / rowHeight)));
    if (!target) return false;
    // Copied, not referenced: select() raises "change", and a listener that alters the collection
    // may rebuild the row list behind the reference.
    const Location location = rows[choices[std::size_t(*target)]];
    select(location);
    scrollToLocation(location);
    return true;
}

void BaseHierarchicalView::dispose() {
    // Renderers go while the collection is still set; dropping it then removes the listeners and
    // clears the selection, which raises "change" if there was one.
    listViewPort_->discardRenderers();
    setDataProvider(nullptr);
    ScrollContainer::dispose();
}

}  // namespace platform::ui

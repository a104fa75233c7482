/*
 * Shows a flat collection by row index and keeps the selection in step with it. Clicks, keys and
 * setters edit selection_ and pass its "did it change" result to applySelection(), the common path
 * that stores the selected values, asks for a redraw and raises "change". Single insertions and
 * removals shift the selected indices instead, while a reset finds the rows again from the stored
 * values, since old indices then mean nothing. The view port is told of a data change before the
 * selection is, so listeners find its rows up to date.
 */
#include "platform/ui/controls/BaseListView.hpp"

#include <algorithm>
#include <cmath>

namespace platform::ui {

using collections::CollectionEvent;
using display::KeyboardEvent;
using display::MouseEvent;
using runtime::Event;
using runtime::Value;

std::string defaultItemToText(const Value& item) {
    if (item.isNull()) return {};
    if (item.isString()) return item.asString();
    return item.toString();
}

BaseListView::BaseListView()
    : ScrollContainer(std::make_shared<ListViewPort>()),
      listViewPort_(std::static_pointer_cast<ListViewPort>(viewPort_)) {
    listViewPort_->setOwner(this);
    addEventListener(KeyboardEvent::KEY_DOWN, this, &BaseListView::onKeyDown);
}

// The shared view port may outlive this view and the collection may have other holders, so neither
// may keep a link to it.
BaseListView::~BaseListView() {
    listViewPort_->setOwner(nullptr);
    if (dataProvider_)
        for (const runtime::EventType<CollectionEvent>& type : CollectionEvent::changeTypes())
            dataProvider_->removeEventListener(type, this, &BaseListView::onCollectionEvent);
}

// The selection is cleared last, so a listener to the resulting "change" already sees the new
// collection. Nothing is raised when nothing was selected.
void BaseListView::setDataProvider(std::shared_ptr<collections::IList> dataProvider) {
    if (dataProvider == dataProvider_) return;
    if (dataProvider_)
        for (const runtime::EventType<CollectionEvent>& type : CollectionEvent::changeTypes())
            dataProvider_->removeEventListener(type, this, &BaseListView::onCollectionEvent);
    dataProvider_ = std::move(dataProvider);
    if (dataProvider_)
        for (const runtime::EventType<CollectionEvent>& type : CollectionEvent::changeTypes())
            dataProvider_->addEventListener(type, this, &BaseListView::onCollectionEvent);
    listViewPort_->allRowsChanged();
    setInvalid(InvalidationFlag::Data);
    applySelection(selection_.clear());
}

std::size_t BaseListView::rowCount() const { return dataProvider_ ? dataProvider_->length() : 0; }

void BaseListView::setSelectable(bool v) {
    if (v == selectable_) return;
    selectable_ = v;
    if (!v) applySelection(selection_.clear());
}

void BaseListView::setAllowMultipleSelection(bool v) {
    if (v == allowMultipleSelection_) return;
    allowMultipleSelection_ = v;
    // Going back to single selection keeps just the first selected index.
    if (!v && selection_.indices().size() > 1) applySelection(selection_.select(selection_.first()));
}

// Also -1 for an empty collection (0 - 1), so every index from 0 up then counts as past the end.
int BaseListView::maxSelectedIndex() const { return dataProvider_ ? int(dataProvider_->length()) - 1 : -1; }

void BaseListView::setSelectedIndex(int index) {
    if (!selectable_ || index > maxSelectedIndex()) index = -1;
    applySelection(selection_.select(index));
}

Value BaseListView::selectedItem() const {
    const int i = selection_.first();
    return i >= 0 && std::size_t(i) < rowCount() ? dataProvider_->valueAt(std::size_t(i)) : Value();
}

void BaseListView::setSelectedItem(const Value& item) { setSelectedIndex(itemToIndex(item)); }

void BaseListView::setSelectedIndices(std::vector<int> indices) {
    if (!selectable_) indices.clear();
    // Indices past the end go before the cut to one. In a single-selection list of five rows, {9,
    // 2} thus selects row 2; cutting first would leave 9 and select nothing.
    std::erase_if(indices, [this](int i) { return i > maxSelectedIndex(); });
    if (!allowMultipleSelection_ && indices.size() > 1) indices.resize(1);
    applySelection(selection_.selectAll(std::move(indices)));
}

std::vector<Value> BaseListView::selectedItems() const {
    std::vector<Value> out;
    // Checked against the row count, because the indices can briefly run past the end while the
    // collection is changing.
    for (int i : selection_.indices())
        if (std::size_t(i) < rowCount()) out.push_back(dataProvider_->valueAt(std::size_t(i)));
    return out;
}

int BaseListView::itemToIndex(const Value& item) const {
    return dataProvider_ ? dataProvider_->indexOfValue(item) : -1;
}

// Takes the result of an edit of selection_, which has already happened when this runs. The values
// are stored before the event, so a listener that refreshes the collection finds the new selection
// kept, not the old one.
void BaseListView::applySelection(bool changed) {
    if (!changed) return;
    selectedValues_ = selectedItems();
    listViewPort_->setInvalid(InvalidationFlag::Selection);
    setInvalid(InvalidationFlag::Selection);
    dispatchEvent(std::make_shared<Event>(Event::CHANGE));
}

// Looks each remembered value up in the refreshed collection and drops those no longer found.
// Since the lookup goes by value, equal items all resolve to the one position indexOfValue()
// gives.
void BaseListView::selectionFromData() {
    std::vector<int> indices;
    for (const auto& v : selectedValues_) {
        const int i = itemToIndex(v);
        if (i >= 0) indices.push_back(i);
    }
    applySelection(selection_.selectAll(std::move(indices)));
}

// For edits that shift indices. A selection of {3} becomes {4} when a row is inserted at 1, which
// counts as a change although the item is the same; an insertion below it changes nothing and
// raises no event.
void BaseListView::selectionMoved(const std::vector<int>& before) {
    if (selection_.indices() == before) return;
    selectedValues_ = selectedItems();
    listViewPort_->setInvalid(InvalidationFlag::Selection);
    dispatchEvent(std::make_shared<Event>(Event::CHANGE));
}

void BaseListView::onCollectionEvent(CollectionEvent& e) {
    const auto& type = e.type();
    const std::size_t index = e.index().value_or(0);
    // A copy, as inserted() and removed() edit the selection in place and the comparison needs the
    // old indices.
    const auto before = selection_.indices();
    if (type == CollectionEvent::ADD_ITEM) {
        listViewPort_->rowsInserted(index, 1);
        selection_.inserted(index, 1);
        selectionMoved(before);
    } else if (type == CollectionEvent::REMOVE_ITEM) {
        listViewPort_->rowsRemoved(index, 1);
        selection_.removed(index, 1);
        selectionMoved(before);
    } else if (type == CollectionEvent::REPLACE_ITEM) {
        listViewPort_->rowChanged(index);
        // The index stays but another item now stands there, so comparing indices would miss it;
        // the values are read again and "change" is raised directly.
        if (selection_.contains(int(index))) {
            selectedValues_ = selectedItems();
            dispatchEvent(std::make_shared<Event>(Event::CHANGE));
        }
    } else if (type == CollectionEvent::UPDATE_ITEM) {
        // Only the row's renderer is bound again; the view itself stays as it is.
        listViewPort_->rowChanged(index);
        return;
    } else if (type == CollectionEvent::UPDATE_ALL) {
        listViewPort_->allRowsChanged();
        // Like a single item update, this leaves the selection alone and does not reach
        // collectionChanged().
        return;
    } else if (type == CollectionEvent::REMOVE_ALL) {
        listViewPort_->allRowsChanged();
        applySelection(selection_.clear());
    } else if (type == CollectionEvent::RESET) {
        listViewPort_->allRowsChanged();
        selectionFromData();
    }
    collectionChanged(e);
}

void BaseListView::update() {
    // Data marked invalid from outside (a renderer's owner that changed what renderers show)
    // binds every visible row again.
    if (isInvalid(InvalidationFlag::Data)) listViewPort_->allRowsChanged();
    ScrollContainer::update();
}

// Whoever adds the listener here must take it off with unwatchRenderer() before letting the
// renderer go, since the listener points back at this view.
void BaseListView::watchRenderer(display::DisplayObject& renderer) {
    renderer.addEventListener(MouseEvent::CLICK, this, &BaseListView::onRendererClick);
}

void BaseListView::unwatchRenderer(display::DisplayObject& renderer) {
    renderer.removeEventListener(MouseEvent::CLICK, this, &BaseListView::onRendererClick);
}

void BaseListView::onRendererClick(MouseEvent& e) {
    // The current target is the object the listener sits on, so this is the row's renderer even
    // when something inside it was clicked.
    auto* renderer = dynamic_cast<display::DisplayObject*>(e.currentTarget());
    if (!renderer || !enabled()) return;
    const auto row = listViewPort_->rowOf(renderer);
    // A renderer that no longer stands for a row is ignored.
    if (!row) return;
    const int index = int(*row);
    if (selectable_) {
        // Ctrl or command is tested first, so it wins when shift is held as well. Without multiple
        // selection the modifiers are ignored and the row is simply selected.
        if (allowMultipleSelection_ && (e.ctrlKey || e.commandKey)) applySelection(selection_.toggle(index));
        else if (allowMultipleSelection_ && e.shiftKey) applySelection(selection_.extendTo(index));
        else applySelection(selection_.select(index));
    }
    // Also called when the view is not selectable, so a subclass still hears of clicks.
    rowClicked(*row, e);
}

void BaseListView::onKeyDown(KeyboardEvent& e) {
    if (e.isDefaultPrevented()) return;
    // Only a key that led to a target is marked as handled; any other is left for further
    // listeners.
    if (selectByKey(e.keyCode, e.shiftKey)) e.preventDefault();
}

bool BaseListView::selectByKey(std::uint32_t keyCode, bool shiftKey) {
    if (!enabled() || !selectable_ || !dataProvider_) return false;
    // At least 1, so an empty or unmeasured list does not divide by zero. Rows of 30 in a view 100
    // high give a page of 3, as only whole rows count.
    const double rowHeight = std::max(1.0, listViewPort_->rowBounds(0).height);
    const int page = int(std::floor(getViewPortVisibleBounds().height / rowHeight));
    // Moves from the caret, not from selectedIndex(), because with several rows selected the first
    // one need not be where the last step ended.
    auto target = navigationTarget(keyCode, selection_.caret(), int(rowCount()), page);
    if (!target) return false;
    if (allowMultipleSelection_ && shiftKey) applySelection(selection_.extendTo(*target));
    else applySelection(selection_.select(*target));
    scrollToIndex(*target);
    return true;
}

void BaseListView::scrollToIndex(int index) {
    if (index < 0 || index > maxSelectedIndex()) return;
    listViewPort_->bringIntoView(std::size_t(index), *this);
}

bool BaseListView::defaultTabEnabled() const {
    return selectable_ || scroller()->maxScrollY() > scroller()->minScrollY() ||
           scroller()->maxScrollX() > scroller()->minScrollX();
}

// Discards the renderers while their collection is still set, then lets go of it, which also
// removes the listeners and clears the selection. The base class comes last, as both steps still
// use the view port.
void BaseListView::dispose() {
    listViewPort_->discardRenderers();
    setDataProvider(nullptr);
    ScrollContainer::dispose();
}

}  // namespace platform::ui

/*
 * Follows one selected item through the changes of a list. Choices by the caller, a new list and
 * collection events meet in change(), which stores index and item together and calls onChange when
 * either differs. The stored item lets a refresh find the selection again at another index.
 */
#include "platform/ui/data/SingleSelection.hpp"

#include "platform/ui/data/ListSelection.hpp"

namespace platform::ui {

using collections::CollectionEvent;
using runtime::Event;
using runtime::Value;

// The list is shared and may outlive this object, while its listeners capture this, so they have
// to go first.
SingleSelection::~SingleSelection() {
    if (list_)
        for (auto t : tokens_) list_->removeEventListener(t);
}

void SingleSelection::setList(std::shared_ptr<collections::IList> list) {
    if (list == list_) return;
    if (list_)
        for (auto t : tokens_) list_->removeEventListener(t);
    tokens_.clear();
    list_ = std::move(list);
    if (list_)
        for (const runtime::EventType<CollectionEvent>& type : CollectionEvent::changeTypes())
            tokens_.push_back(list_->addEventListener(type, [this](CollectionEvent& e) { onCollectionEvent(e); }));
    if (onData) onData();
    change(list_ && list_->length() > 0 ? 0 : -1);
}

Value SingleSelection::item() const {
    return index_ >= 0 && index_ <= maxIndex() ? list_->valueAt(std::size_t(index_)) : Value();
}

void SingleSelection::select(int index) { change(index < 0 || index > maxIndex() ? -1 : index); }

void SingleSelection::selectItem(const Value& item) { select(list_ ? list_->indexOfValue(item) : -1); }

void SingleSelection::change(int index) {
    const Value value = index >= 0 && index <= maxIndex() ? list_->valueAt(std::size_t(index)) : Value();
    // With index 2 selected, an add at 0 gives index 3 with the same item, and a replacement at 2
    // gives the same index with another item: both count as changes.
    const bool changed = index != index_ || !(value == value_);
    index_ = index;
    value_ = value;
    if (changed && onChange) onChange();
}

void SingleSelection::onCollectionEvent(CollectionEvent& e) {
    if (onData) onData();
    const std::size_t length = list_->length();
    const std::size_t index = e.index().value_or(0);
    const auto& type = e.type();
    if (type == CollectionEvent::ADD_ITEM) change(selectionAfterAdd(index_, index, length));
    else if (type == CollectionEvent::REMOVE_ITEM) change(selectionAfterRemove(index_, index, length));
    else if (type == CollectionEvent::REMOVE_ALL) change(-1);
    else if (type == CollectionEvent::RESET) {
        // value_ is the item remembered by the last change(), so it can be looked up even though
        // index_ may now point at a different one.
        const int found = list_->indexOfValue(value_);
        change(found >= 0 ? found : (length > 0 ? 0 : -1));
    } else if (type == CollectionEvent::REPLACE_ITEM && int(index) == index_) {
        change(index_);
    }
}

}  // namespace platform::ui

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/collections/CollectionEvent.hpp"
#include "platform/collections/IList.hpp"

namespace platform::ui {

// The one selected item of a control over a flat collection (a tab bar, a drop-down list, a tab
// navigator): the collection, the selected index and item, kept valid as the collection changes
// (selectionAfterAdd, selectionAfterRemove; a refresh keeps the selected item when it is still
// there, else the first one). The control hears of every real change of the selection through
// onChange, and of every change of the collection through onData.
class SingleSelection {
public:
    SingleSelection() = default;
    SingleSelection(const SingleSelection&) = delete;
    SingleSelection& operator=(const SingleSelection&) = delete;
    ~SingleSelection();

    std::function<void()> onChange;
    std::function<void()> onData;

    const std::shared_ptr<collections::IList>& list() const { return list_; }
    // A new collection; its first item is selected (none when it is empty).
    void setList(std::shared_ptr<collections::IList> list);
    int index() const { return index_; }
    runtime::Value item() const;
    int maxIndex() const { return list_ ? int(list_->length()) - 1 : -1; }
    // -1, or an index of the collection; anything else selects nothing.
    void select(int index);
    // An item not in the collection selects nothing.
    void selectItem(const runtime::Value& item);

private:
    void onCollectionEvent(collections::CollectionEvent& e);
    void change(int index);

    std::shared_ptr<collections::IList> list_;
    std::vector<runtime::ListenerToken> tokens_;
    int index_ = -1;
    runtime::Value value_;
};

}  // namespace platform::ui

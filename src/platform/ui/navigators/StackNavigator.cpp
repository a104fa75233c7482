/*
 * Keeps a history of screen IDs beside a map of registered items, and turns changes of that
 * history into calls that show or clear a view in BaseNavigator. Pushes, pops and replacements
 * edit history_ first and then show its last ID. The base obtains views and gives them back
 * through getView and disposeView, which look the item up by ID and use its factory.
 */
#include "platform/ui/navigators/StackNavigator.hpp"

#include <algorithm>

namespace platform::ui {

std::shared_ptr<StackItem> StackItem::withDisplayObject(std::string id, display::DisplayObjectPtr view) {
    auto item = std::make_shared<StackItem>();
    item->internalID_ = std::move(id);
    item->factory_ = DisplayObjectFactory::withDisplayObject(std::move(view));
    return item;
}

std::shared_ptr<StackItem> StackItem::withFunction(std::string id, std::function<display::DisplayObjectPtr()> create) {
    auto item = std::make_shared<StackItem>();
    item->internalID_ = std::move(id);
    item->factory_ = DisplayObjectFactory::withFunction(std::move(create));
    return item;
}

display::DisplayObjectPtr StackItem::getView(StackNavigator&) { return factory_ ? factory_.create() : nullptr; }

void StackItem::returnView(const display::DisplayObjectPtr& view) {
    if (factory_.destroy) factory_.destroy(view);
}

void StackNavigator::addItem(StackItemPtr item) {
    if (!item) return;
    addItemInternal(item->internalID());
    items_[item->internalID()] = std::move(item);
}

StackItemPtr StackNavigator::removeItem(const std::string& id) {
    auto it = items_.find(id);
    if (it == items_.end()) return nullptr;
    // Runs while the item is still in items_, so a disposeView call made during the removal can
    // find it and give the view back.
    removeItemInternal(id);
    auto item = it->second;
    items_.erase(it);
    std::erase(history_, id);
    if (rootItemID_ == id) rootItemID_.reset();
    return item;
}

StackItemPtr StackNavigator::getItem(const std::string& id) const {
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second;
}

display::DisplayObjectPtr StackNavigator::getView(const std::string& id) {
    auto item = getItem(id);
    auto view = item ? item->getView(*this) : nullptr;
    // Only a push sets pendingInject_, so views made for pops and replacements pass through
    // untouched.
    if (view && pendingInject_) pendingInject_(view);
    return view;
}

void StackNavigator::disposeView(const std::string& id, const display::DisplayObjectPtr& view) {
    if (auto item = getItem(id)) item->returnView(view);
}

void StackNavigator::setRootItemID(std::optional<std::string> id) {
    rootItemID_ = id;
    history_.clear();
    if (!id) {
        clearActiveItemInternal();
        return;
    }
    history_.push_back(*id);
    showItemInternal(*id, {});
}

display::DisplayObjectPtr StackNavigator::pushItem(const std::string& id,
                                                   std::function<void(const display::DisplayObjectPtr&)> inject,
                                                   std::optional<Transition> transition) {
    // An unregistered ID goes to the base before history_ is touched, so the error leaves the
    // history as it was.
    if (!hasItem(id)) showItemInternal(id, {});  // throws the registry's error
    if (history_.empty()) rootItemID_ = id;
    history_.push_back(id);
    pendingInject_ = std::move(inject);
    // Clears pendingInject_ on the way out, also when showing throws; otherwise a later getView
    // would call this push's function on another screen's view.
    struct Reset {
        std::function<void(const display::DisplayObjectPtr&)>& f;
        ~Reset() { f = nullptr; }
    } reset{pendingInject_};
    return showItemInternal(id, transition.value_or(pushTransition_));
}

display::DisplayObjectPtr StackNavigator::popMultipleItems(int count, std::optional<Transition> transition) {
    // With nothing to go back to, or a count below one, the present view is returned. Popping 2 of
    // 4 screens keeps 2 and shows the second.
    if (history_.size() <= 1 || count <= 0) return activeItemView();
    const std::size_t keep = std::max<std::size_t>(1, history_.size() - std::size_t(count));
    history_.resize(keep);
    return showItemInternal(history_.back(), transition.value_or(popTransition_));
}

display::DisplayObjectPtr StackNavigator::popItem(std::optional<Transition> transition) {
    return popMultipleItems(1, std::move(transition));
}

display::DisplayObjectPtr StackNavigator::popToRootItem(std::optional<Transition> transition) {
    // Four screens give a count of 3, which leaves the root; an empty history gives -1, which
    // popMultipleItems turns away.
    return popMultipleItems(int(history_.size()) - 1, std::move(transition));
}

void StackNavigator::popAll(std::optional<Transition> transition) {
    history_.clear();
    rootItemID_.reset();
    clearActiveItemInternal(transition.value_or(popTransition_));
}

display::DisplayObjectPtr StackNavigator::replaceItem(const std::string& id, std::optional<Transition> transition) {
    if (history_.empty()) return pushItem(id, {}, transition);
    history_.back() = id;
    // A replaced bottom entry is also the root, so rootItemID_ must change with it.
    if (history_.size() == 1) rootItemID_ = id;
    return showItemInternal(id, transition.value_or(pushTransition_));
}

}  // namespace platform::ui

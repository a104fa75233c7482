/*
 * Shows the selected TabItem of a collection as the active view and keeps a tab bar in step with
 * it. Changes arrive through two callbacks on selection_: onData matches items_ to the collection,
 * and onChange shows the selected item, moves the bar and dispatches the change event. A trigger
 * from the bar only sets the selection, so it takes the same path. The bar is made in update, gets
 * its room in measure and its place in layoutContent.
 */
#include "platform/ui/navigators/TabNavigator.hpp"

#include <algorithm>
#include <atomic>

namespace platform::ui {

using runtime::Event;
using runtime::Value;

// --- TabItem -------------------------------------------------------------------------------------

TabItem::TabItem() {
    // The first item made gets "tabItem0", the next "tabItem1". syncItems uses these IDs as map
    // keys, so two items in one collection must not share one.
    static std::uint64_t next = 0;
    internalID = "tabItem" + std::to_string(next++);
}

std::shared_ptr<TabItem> TabItem::withDisplayObject(std::string text, display::DisplayObjectPtr view) {
    auto item = std::make_shared<TabItem>();
    item->text = std::move(text);
    item->viewFactory = DisplayObjectFactory::withDisplayObject(std::move(view));
    return item;
}

std::shared_ptr<TabItem> TabItem::withFunction(std::string text, std::function<display::DisplayObjectPtr()> create) {
    auto item = std::make_shared<TabItem>();
    item->text = std::move(text);
    item->viewFactory = DisplayObjectFactory::withFunction(std::move(create));
    return item;
}

display::DisplayObjectPtr TabItem::getView(TabNavigator&) { return viewFactory ? viewFactory.create() : nullptr; }

void TabItem::returnView(const display::DisplayObjectPtr& view) {
    if (viewFactory.destroy) viewFactory.destroy(view);
}

// --- TabNavigator --------------------------------------------------------------------------------

TabNavigator::TabNavigator(std::shared_ptr<collections::IList> dataProvider) {
    // Both callbacks are set before the setDataProvider call below, so the first collection can
    // already register its items through them.
    selection_.onData = [this] {
        syncItems();
        setInvalid(InvalidationFlag::Data);
    };
    selection_.onChange = [this] {
        // syncItems raises followingRemoval_ when the active item has left. It is lowered after
        // one use, so the next ordinary selection is animated again.
        showSelection(!followingRemoval_);
        followingRemoval_ = false;
        if (tabBar_) tabBar_->setSelectedIndex(selectedIndex());
        dispatchEvent(std::make_shared<Event>(Event::CHANGE));
    };
    setDataProvider(std::move(dataProvider));
}

TabNavigator::~TabNavigator() {
    // Both listeners are bound to this navigator, and the shared bar or collection may live on
    // after it, so they are taken off here.
    watchTabBar(false);
    if (dataProvider()) dataProvider()->removeEventListener(Event::CHANGE, this, &TabNavigator::onCollectionChange);
}

void TabNavigator::setDataProvider(std::shared_ptr<collections::IList> dataProvider) {
    if (dataProvider == this->dataProvider()) return;
    if (this->dataProvider())
        this->dataProvider()->removeEventListener(Event::CHANGE, this, &TabNavigator::onCollectionChange);
    // The bar gets the new tabs before the selection does, since onChange may set an index on the
    // bar while setList runs.
    if (tabBar_) tabBar_->setDataProvider(dataProvider);
    selection_.setList(dataProvider);
    if (dataProvider) dataProvider->addEventListener(Event::CHANGE, this, &TabNavigator::onCollectionChange);
    // Called by hand to bring the bar's index in line even if the selection reported no change.
    onCollectionChange(*std::make_shared<Event>(Event::CHANGE));
}

void TabNavigator::onCollectionChange(Event&) {
    // The tab bar follows the collection by rules of its own; the navigator's selection is the
    // one that counts, so it is given to the bar once both have seen the change.
    if (tabBar_) tabBar_->setSelectedIndex(selectedIndex());
}

void TabNavigator::syncItems() {
    // The items of the collection are the registered ones: gone ones leave, new ones come.
    finishRunningTransition();
    // Going from tabs A, B, C to B, C, D removes A and adds D, while B and C stay registered.
    // Values that are not TabItems are passed over.
    std::map<std::string, TabItemPtr> now;
    if (auto list = dataProvider())
        for (std::size_t i = 0; i < list->length(); ++i)
            if (auto item = list->valueAt(i).asObjectOf<TabItem>()) now[item->internalID] = item;
    for (auto it = items_.begin(); it != items_.end();) {
        if (now.contains(it->first)) {
            ++it;
            continue;
        }
        // Noted before the removal, which may clear the active ID. The map entry is erased only
        // after removeItemInternal, so disposeView can still find the item.
        if (activeItemID() == it->first) followingRemoval_ = true;
        removeItemInternal(it->first);
        it = items_.erase(it);
    }
    for (auto& [id, item] : now)
        if (!items_.contains(id)) {
            addItemInternal(id);
            items_[id] = item;
        }
}

void TabNavigator::showSelection(bool animate) {
    auto item = selectedItem().asObjectOf<TabItem>();
    // The old index picks the direction: from tab 0 to 2 plays nextTransition_, from 2 to 1
    // previousTransition_. Without an earlier index or an active view the transition stays empty.
    const int previous = activeIndex_;
    activeIndex_ = selectedIndex();
    if (!item) {
        clearActiveItemInternal();
        return;
    }
    // The selected item may only have moved within the collection; activeIndex_ already has its
    // new place, and the view stays as it is.
    if (activeItemID() == item->internalID) return;
    Transition transition;
    if (animate && previous >= 0 && activeItemID())
        transition = previous < activeIndex_ ? nextTransition_ : previousTransition_;
    showItemInternal(item->internalID, transition);
}

display::DisplayObjectPtr TabNavigator::getView(const std::string& id) {
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second->getView(*this);
}

void TabNavigator::disposeView(const std::string& id, const display::DisplayObjectPtr& view) {
    auto it = items_.find(id);
    if (it != items_.end()) it->second->returnView(view);
}

void TabNavigator::setTabBarFactory(std::function<TabBarPtr()> factory) {
    tabBarFactory_ = std::move(factory);
    // The bar is made in the next update, not here. The flag starts as true, so the first update
    // makes a bar even if no factory was ever set.
    tabBarFactoryChanged_ = true;
    setInvalid(InvalidationFlag::Data);
}

void TabNavigator::setShowTabBar(bool v) {
    if (v == showTabBar_) return;
    showTabBar_ = v;
    setInvalid(InvalidationFlag::Layout);
}

void TabNavigator::watchTabBar(bool watch) {
    if (!tabBar_) return;
    if (watch) tabBar_->addEventListener(TabBarEvent::ITEM_TRIGGER, this, &TabNavigator::onTabBarTrigger);
    else tabBar_->removeEventListener(TabBarEvent::ITEM_TRIGGER, this, &TabNavigator::onTabBarTrigger);
}

void TabNavigator::createTabBar() {
    if (tabBar_) {
        // Unhooked first, so nothing the old bar does while it is removed and disposed of can
        // change the selection.
        watchTabBar(false);
        if (auto parent = tabBar_->parent()) parent->removeChild(tabBar_);
        tabBar_->dispose();
    }
    tabBar_ = tabBarFactory_ ? tabBarFactory_() : nullptr;
    // Without a factory, or when the factory returns null, a plain TabBar serves.
    if (!tabBar_) tabBar_ = std::make_shared<TabBar>();
    tabBar_->setItemToText([](const Value& v) {
        auto item = v.asObjectOf<TabItem>();
        return item ? item->text : v.toString();
    });
    tabBar_->setDataProvider(dataProvider());
    // Set after the list, because the index refers to the tabs in it.
    tabBar_->setSelectedIndex(selectedIndex());
    watchTabBar(true);
    addChild(tabBar_);
}

void TabNavigator::onTabBarTrigger(TabBarEvent& e) {
    // A tab chosen by the user; the bar's own changes of selection (after a change of the
    // collection) are not the navigator's.
    setSelectedIndex(e.state.index);
    // Sent once the selection has moved, so listeners hear of a change before they hear of the
    // trigger that caused it.
    dispatchEvent(std::make_shared<TabBarEvent>(TabBarEvent::ITEM_TRIGGER, e.state));
}

void TabNavigator::update() {
    if (tabBarFactoryChanged_) {
        tabBarFactoryChanged_ = false;
        createTabBar();
    }
    BaseNavigator::update();
}

bool TabNavigator::measure() {
    double barH = 0;
    if (tabBar_ && showTabBar_) {
        // The bar's height can depend on its width, so a known width is applied before the bar is
        // validated and its height read.
        if (explicitWidth()) tabBar_->setWidth(*explicitWidth());
        tabBar_->validateNow();
        barH = tabBar_->height();
    }
    // Both offsets are written each time, so a bar that changed edge leaves no gap at the old one.
    // A bar 50 high at the bottom gives 0 and 50; a hidden one gives 0 and 0.
    if (tabBarPosition_ == RelativePosition::Top) {
        setTopContentOffset(barH);
        setBottomContentOffset(0);
    } else {
        setTopContentOffset(0);
        setBottomContentOffset(barH);
    }
    return BaseNavigator::measure();
}

void TabNavigator::layoutContent() {
    if (tabBar_) {
        tabBar_->setVisible(showTabBar_);
        if (showTabBar_) {
            tabBar_->setX(0);
            tabBar_->setWidth(actualWidth());
            // Validated at its final width before the height is read: a navigator 600 high with a
            // bar of 50 at the bottom puts it at y = 550.
            tabBar_->validateNow();
            tabBar_->setY(tabBarPosition_ == RelativePosition::Top ? 0 : actualHeight() - tabBar_->height());
        }
    }
    BaseNavigator::layoutContent();
}

}  // namespace platform::ui

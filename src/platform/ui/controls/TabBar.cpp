/*
 * Shows one tab for each item of a data provider and keeps one of them selected. Changes to the
 * data or the selection only mark the bar invalid; the next update() brings the tabs into line
 * through syncTabs() and then lays them out. A press on a tab goes the other way, into the
 * selection, which reports the change. Each tab remembers the recycler that made it and the state
 * it last showed, and both are used to skip, refill or remove it.
 */
#include "platform/ui/controls/TabBar.hpp"

#include "platform/ui/controls/BaseListView.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/data/ItemRendererInterfaces.hpp"
#include "platform/ui/data/ListSelection.hpp"

namespace platform::ui {

using collections::CollectionEvent;
using runtime::Event;
using runtime::Value;

TabBar::TabBar(std::shared_ptr<collections::IList> dataProvider) {
    selection_.onChange = [this] {
        setInvalid(InvalidationFlag::Selection);
        dispatchEvent(std::make_shared<Event>(Event::CHANGE));
    };
    selection_.onData = [this] { setInvalid(InvalidationFlag::Data); };
    // Set after the callbacks, so that anything the selection reports about the list finds them in
    // place.
    setDataProvider(std::move(dataProvider));
}

void TabBar::setDataProvider(std::shared_ptr<collections::IList> dataProvider) {
    selection_.setList(std::move(dataProvider));
}

void TabBar::setTabRecycler(std::shared_ptr<Recycler> recycler) {
    if (recycler == recycler_) return;
    recycler_ = std::move(recycler);
    // The old tabs still go through the old recycler's reset and destroy, since each tab carries
    // its own reference to it.
    discardTabs();
    setInvalid(InvalidationFlag::Data);
}

void TabBar::setItemToText(ItemToText fn) {
    itemToText_ = std::move(fn);
    setInvalid(InvalidationFlag::Data);
}

// Needs a data provider and an index within its length; neither is checked here.
TabBarItemState TabBar::itemState(std::size_t index) const {
    TabBarItemState s;
    s.data = dataProvider()->valueAt(index);
    s.index = int(index);
    s.selected = int(index) == selectedIndex();
    s.enabled = enabled();
    s.text = itemToText_ ? itemToText_(s.data) : defaultItemToText(s.data);
    s.owner = std::const_pointer_cast<TabBar>(sharedAs<TabBar>());
    return s;
}

void TabBar::removeLastTab() {
    Tab t = std::move(tabs_.back());
    // The tab leaves the list before the recycler's functions run, so a lookup made from them no
    // longer finds it. Destroy comes last, after the tab has left the display list.
    tabs_.pop_back();
    if (t.state && t.recycler && t.recycler->reset) t.recycler->reset(*t.tab, *t.state);
    t.tab->removeEventListener(TriggerEvent::TRIGGER, this, &TabBar::onTabTrigger);
    removeChild(t.tab);
    if (t.recycler && t.recycler->destroy) t.recycler->destroy(*t.tab);
}

void TabBar::discardTabs() {
    while (!tabs_.empty()) removeLastTab();
}

void TabBar::syncTabs() {
    // Tabs are matched to items by position and dropped from the end. Going from 3 items to 5
    // refills the first three where needed and makes two more; no provider removes them all.
    const std::size_t n = dataProvider() ? dataProvider()->length() : 0;
    while (tabs_.size() > n) removeLastTab();
    for (std::size_t i = 0; i < n; ++i) {
        auto state = itemState(i);
        if (i == tabs_.size()) {
            // Without a recycler, or if its create function is absent or returns null, the bar
            // makes its own toggle button.
            display::DisplayObjectPtr tab = recycler_ && recycler_->create ? recycler_->create() : nullptr;
            if (!tab) {
                auto toggle = std::make_shared<ToggleButton>();
                toggle->setVariant(CHILD_VARIANT_TAB);
                tab = toggle;
            }
            // The bar decides which tab is selected; a tab does not flip itself.
            if (auto toggle = std::dynamic_pointer_cast<ToggleButton>(tab)) toggle->setToggleable(false);
            tab->addEventListener(TriggerEvent::TRIGGER, this, &TabBar::onTabTrigger);
            addChild(tab);
            // The empty state makes the comparison below fail, so a new tab is always filled.
            tabs_.push_back({tab, recycler_, std::nullopt});
        }
        auto& t = tabs_[i];
        if (t.state && t.state->data == state.data && t.state->text == state.text &&
            t.state->selected == state.selected && t.state->enabled == state.enabled && t.state->index == state.index)
            continue;
        // Reset gets the state the tab showed until now, before the new values overwrite it.
        if (t.state && t.recycler && t.recycler->reset) t.recycler->reset(*t.tab, *t.state);
        renderer_fields::setData(*t.tab, state.data);
        renderer_fields::setText(*t.tab, state.text);
        renderer_fields::setSelected(*t.tab, state.selected);
        renderer_fields::setEnabled(*t.tab, state.enabled);
        t.state = state;
        if (t.recycler && t.recycler->update) t.recycler->update(*t.tab, state);
    }
}

void TabBar::update() {
    // The tabs must be in place before the base class lays them out.
    if (isInvalid(InvalidationFlag::Data) || isInvalid(InvalidationFlag::Selection) ||
        isInvalid(InvalidationFlag::State))
        syncTabs();
    LayoutGroup::update();
}

void TabBar::onTabTrigger(Event& e) {
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i].tab.get() != e.currentTarget() || !tabs_[i].state) continue;
        const int index = tabs_[i].state->index;
        // The stored tab states are not changed here, so syncTabs() still sees the difference
        // later and runs the recycler's update function.
        selection_.select(index);
        // Shown at once, so that the tab does not wait for the next validation to look chosen.
        for (auto& t : tabs_)
            if (t.state) renderer_fields::setSelected(*t.tab, t.state->index == selectedIndex());
        // Built after the selection, so the event carries the new selected flag.
        auto state = itemState(std::size_t(index));
        dispatchEvent(std::make_shared<TabBarEvent>(TabBarEvent::ITEM_TRIGGER, state));
        return;
    }
}

display::DisplayObjectPtr TabBar::indexToTab(int index) const {
    for (const auto& t : tabs_)
        if (t.state && t.state->index == index) return t.tab;
    return nullptr;
}

display::DisplayObjectPtr TabBar::itemToTab(const Value& item) const {
    // With equal items in the list, the first one's tab is returned.
    for (const auto& t : tabs_)
        if (t.state && t.state->data == item) return t.tab;
    return nullptr;
}

std::optional<TabBarItemState> TabBar::tabToItemState(const display::DisplayObject& tab) const {
    for (const auto& t : tabs_)
        if (t.tab.get() == &tab) return t.state;
    return std::nullopt;
}

void TabBar::dispose() {
    // The tabs go first, so that the recycler's functions can still reach the data provider.
    discardTabs();
    setDataProvider(nullptr);
    LayoutGroup::dispose();
}

}  // namespace platform::ui

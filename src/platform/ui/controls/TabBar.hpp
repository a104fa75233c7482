#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/collections/IList.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/data/DisplayObjectRecycler.hpp"
#include "platform/ui/data/ItemEvents.hpp"
#include "platform/ui/data/SingleSelection.hpp"

namespace platform::ui {

// A row of tabs, one per item of a collection (its text: itemToText), one of them selected. The
// tabs are made by the tab recycler (the kit's ToggleButton with the variant CHILD_VARIANT_TAB by
// default); the bar, not the tab, decides which tab shows selected. A collection set on the bar
// selects its first item; the selection follows the collection's changes (selectionAfterAdd,
// selectionAfterRemove; a refresh keeps the selected item when it is still there). "change"
// follows every change of the selection; "itemTrigger" (a TabBarEvent) every trigger of a tab,
// the selected one included. The bar keeps for every tab the state it shows (tabToItemState) and
// finds the tab of an item or of an index.
class TabBar : public LayoutGroup {
public:
    static inline const std::string CHILD_VARIANT_TAB = "tabBar_tab";

    using Recycler = DisplayObjectRecycler<TabBarItemState>;
    using ItemToText = std::function<std::string(const runtime::Value&)>;

    explicit TabBar(std::shared_ptr<collections::IList> dataProvider = nullptr);

    const std::shared_ptr<collections::IList>& dataProvider() const { return selection_.list(); }
    void setDataProvider(std::shared_ptr<collections::IList> dataProvider);
    const std::shared_ptr<Recycler>& tabRecycler() const { return recycler_; }
    void setTabRecycler(std::shared_ptr<Recycler> recycler);
    const ItemToText& itemToText() const { return itemToText_; }
    void setItemToText(ItemToText fn);

    int selectedIndex() const { return selection_.index(); }
    // -1 or an index of the collection; anything else selects nothing.
    void setSelectedIndex(int index) { selection_.select(index); }
    runtime::Value selectedItem() const { return selection_.item(); }
    void setSelectedItem(const runtime::Value& item) { selection_.selectItem(item); }
    int maxSelectedIndex() const { return selection_.maxIndex(); }

    display::DisplayObjectPtr indexToTab(int index) const;
    display::DisplayObjectPtr itemToTab(const runtime::Value& item) const;
    // What the tab shows: its item, index, text and selection (absent: no tab of this bar).
    std::optional<TabBarItemState> tabToItemState(const display::DisplayObject& tab) const;
    std::size_t tabCount() const { return tabs_.size(); }

    void dispose() override;

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(TabBar)); }
    std::string className() const override { return "TabBar"; }

protected:
    void update() override;

private:
    struct Tab {
        display::DisplayObjectPtr tab;
        std::shared_ptr<Recycler> recycler;
        std::optional<TabBarItemState> state;
    };
    void onTabTrigger(runtime::Event& e);
    void syncTabs();
    void removeLastTab();
    void discardTabs();
    TabBarItemState itemState(std::size_t index) const;

    SingleSelection selection_;
    std::shared_ptr<Recycler> recycler_;
    ItemToText itemToText_;
    std::vector<Tab> tabs_;
};

using TabBarPtr = std::shared_ptr<TabBar>;

}  // namespace platform::ui

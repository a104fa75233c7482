#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/collections/IList.hpp"
#include "platform/ui/controls/TabBar.hpp"
#include "platform/ui/data/DisplayObjectRecycler.hpp"
#include "platform/ui/data/SingleSelection.hpp"
#include "platform/ui/layout/Layout.hpp"
#include "platform/ui/navigators/BaseNavigator.hpp"

namespace platform::ui {

class TabNavigator;

// One tab of a tab navigator: the text of its tab and how its view is had. Its internalID is made
// unique for every item unless the maker gives one.
class TabItem : public runtime::Object {
public:
    TabItem();
    static std::shared_ptr<TabItem> withDisplayObject(std::string text, display::DisplayObjectPtr view);
    static std::shared_ptr<TabItem> withFunction(std::string text, std::function<display::DisplayObjectPtr()> create);

    std::string internalID;
    std::string text;
    DisplayObjectFactory viewFactory;

    display::DisplayObjectPtr getView(TabNavigator& navigator);
    void returnView(const display::DisplayObjectPtr& view);
    std::string toString() const override { return text; }
    std::string className() const override { return "TabItem"; }
};

using TabItemPtr = std::shared_ptr<TabItem>;

// Shows one view at a time out of a collection of TabItems, with a tab bar (from tabBarFactory, or
// the kit's TabBar) at the top or the bottom whose tabs choose the view. A collection set on it
// selects its first item; the selection follows the collection (closing the selected tab selects
// the one before it, the first tab's the new first one, and a navigator without tabs shows
// nothing). Moving to a later tab plays nextTransition, to an earlier one previousTransition; a
// selection that follows a removed tab shows at once. "change" follows every change of the
// selection, after the new view is active; "itemTrigger" (a TabBarEvent) every trigger of a tab,
// the selected one included.
class TabNavigator : public BaseNavigator {
public:
    explicit TabNavigator(std::shared_ptr<collections::IList> dataProvider = nullptr);
    ~TabNavigator() override;

    const std::shared_ptr<collections::IList>& dataProvider() const { return selection_.list(); }
    void setDataProvider(std::shared_ptr<collections::IList> dataProvider);
    int selectedIndex() const { return selection_.index(); }
    void setSelectedIndex(int index) { selection_.select(index); }
    runtime::Value selectedItem() const { return selection_.item(); }
    void setSelectedItem(const runtime::Value& item) { selection_.selectItem(item); }
    int maxSelectedIndex() const { return selection_.maxIndex(); }

    // Makes the tab bar; a new factory makes a new bar at the next validation.
    void setTabBarFactory(std::function<TabBarPtr()> factory);
    bool showTabBar() const { return showTabBar_; }
    void setShowTabBar(bool v);
    const TabBarPtr& tabBar() const { return tabBar_; }

    // Styles.
    RelativePosition tabBarPosition() const { return tabBarPosition_; }
    void setTabBarPosition(RelativePosition v) {
        setStyleValue("tabBarPosition", tabBarPosition_, v, RelativePosition::Bottom);
    }
    const Transition& previousTransition() const { return previousTransition_; }
    void setPreviousTransition(Transition t) {
        setTransitionStyle("previousTransition", previousTransition_, std::move(t));
    }
    const Transition& nextTransition() const { return nextTransition_; }
    void setNextTransition(Transition t) { setTransitionStyle("nextTransition", nextTransition_, std::move(t)); }

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(TabNavigator)); }
    std::string className() const override { return "TabNavigator"; }

protected:
    void update() override;
    // Makes tabBar from the factory and adds it as a child.
    virtual void createTabBar();
    // Places the tab bar across the navigator at its edge and the active view in the rest.
    void layoutContent() override;
    bool measure() override;
    display::DisplayObjectPtr getView(const std::string& id) override;
    void activeItemChanged() override {}
    void disposeView(const std::string& id, const display::DisplayObjectPtr& view) override;

    TabBarPtr tabBar_;

private:
    void syncItems();
    void showSelection(bool animate);
    void onCollectionChange(runtime::Event&);
    void onTabBarTrigger(TabBarEvent& e);
    void watchTabBar(bool watch);

    SingleSelection selection_;
    std::map<std::string, TabItemPtr> items_;
    std::function<TabBarPtr()> tabBarFactory_;
    bool tabBarFactoryChanged_ = true;
    bool showTabBar_ = true;
    RelativePosition tabBarPosition_ = RelativePosition::Bottom;
    Transition previousTransition_, nextTransition_;
    int activeIndex_ = -1;
    bool followingRemoval_ = false;
};

using TabNavigatorPtr = std::shared_ptr<TabNavigator>;

}  // namespace platform::ui

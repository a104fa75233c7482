#pragma once

#include <memory>
#include <string>

#include "platform/display/Handle.hpp"
#include "platform/runtime/Timer.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/ListView.hpp"
#include "platform/ui/controls/ScrollContainer.hpp"
#include "platform/ui/navigators/TabNavigator.hpp"
#include "platform/ui/popups/DropDownPopUpAdapter.hpp"

namespace shared::qorxScripts::ui::navigator {

// A tab of the native tab navigator: the kit's tab item and whether its tab may show a close button.
class NativeTabNavigatorTabItem : public platform::ui::TabItem {
public:
    NativeTabNavigatorTabItem() = default;

    // An item showing the one view, with the text and the close permission given.
    static std::shared_ptr<NativeTabNavigatorTabItem> withDisplayObjectExtended(
        std::string text, bool closeable, platform::display::DisplayObjectPtr view);

    bool setCloseButtonCloseable() const { return _setCloseButtonCloseable; }
    bool setSetCloseButtonCloseable(bool v) { return _setCloseButtonCloseable = v; }

    std::string className() const override { return "NativeTabNavigatorTabItem"; }

private:
    bool _setCloseButtonCloseable = true;
};

using NativeTabNavigatorTabItemPtr = std::shared_ptr<NativeTabNavigatorTabItem>;

// The kit's tab navigator with tabs that keep their width: the tab bar sits in a strip across the
// top that scrolls sideways, and at the strip's right end three arrows pan it left and right while
// held down (20 pixels every 50 ms) and open a list of all tabs. The arrows are dimmed and inert
// while the tabs fit.
class NativeTabNavigator : public platform::ui::TabNavigator {
public:
    static inline const std::string ARROW_LEFT = "theme/images/tabArrowLeft.png";
    static inline const std::string ARROW_RIGHT = "theme/images/tabArrowRight.png";
    static inline const std::string ARROW_DOWN = "theme/images/tabArrowDown.png";

    NativeTabNavigator();

    const platform::ui::ScrollContainerPtr& tabStrip() const { return tabScroller; }
    platform::ui::LayoutGroupPtr scrollButtons() const { return containerScrollButtons.lock(); }
    platform::ui::AssetLoaderPtr scrollLeftButton() const { return btnScrollLeft.lock(); }
    platform::ui::AssetLoaderPtr scrollRightButton() const { return btnScrollRight.lock(); }
    platform::ui::AssetLoaderPtr tabListButton() const { return btnScrollHamburger.lock(); }
    // The open list of all tabs, or null.
    const platform::ui::ListViewPtr& tabList() const { return menuHamburgerListView; }
    bool scrollButtonsInert() const { return isPreventScrollButton; }

    // Stops a running pan; the rest is the tab navigator's.
    void dispose() override;

    std::string className() const override { return "NativeTabNavigator"; }

protected:
    void createTabBar() override;
    void layoutContent() override;

private:
    void createScrollButtons();
    int tabCount() const;
    // Pans the strip 20 pixels every 50 ms to the left (-1) or the right (1) until the arrow is
    // left or released, or the other one is pressed.
    void startPan(int direction);
    void onScrollLeftIconClicked(platform::runtime::Event&);
    void onScrollRightIconClicked(platform::runtime::Event&);
    void stopPan();
    void panStep(int direction);
    void onScrollDownIconClicked(platform::runtime::Event&);
    void onHamburgerMenuClicks(platform::runtime::Event&);
    void onPopAdapterListClosed(platform::runtime::Event&);

    platform::ui::ScrollContainerPtr tabScroller;
    // The display list's: the members only name them.
    platform::display::Handle<platform::ui::LayoutGroup> containerScrollButtons;
    platform::display::Handle<platform::ui::AssetLoader> btnScrollRight;
    platform::display::Handle<platform::ui::AssetLoader> btnScrollLeft;
    platform::display::Handle<platform::ui::AssetLoader> btnScrollHamburger;
    bool isPopAdapterListDisplaying = false;
    std::shared_ptr<platform::ui::DropDownPopUpAdapter> menuPopAdapter;
    platform::ui::ListViewPtr menuHamburgerListView;
    bool isPreventScrollButton = false;
    struct Pan {
        std::shared_ptr<platform::runtime::Timer> timer;
        platform::display::Handle<platform::ui::AssetLoader> arrow;
        platform::runtime::ListenerToken out, up;
    };
    Pan pan_;
};

using NativeTabNavigatorPtr = std::shared_ptr<NativeTabNavigator>;

}  // namespace shared::qorxScripts::ui::navigator

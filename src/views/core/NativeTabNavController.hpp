#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/display/Handle.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/ui/navigator/NativeTabNavigator.hpp"
#include "shared/qorxScripts/ui/navigator/RootNavigatorComponent.hpp"
#include "shared/qorxScripts/ui/navigator/events/NavigatorTabEvent.hpp"
#include "shared/qorxScripts/ui/navigator/vo/NavigatorViewVO.hpp"

namespace views::core {

// The logged-in window's tabs. Each tab holds a root navigator of its own; tabs are asked for
// from anywhere with "event-add-tab" on the global bus, closed by their tab's close icon and
// reordered by dropping one tab on another. The session's current navigator controller follows
// the tab on show, so that pushes and pops act on the visible tab. The shell makes a new
// controller at every sign-in and disposes it at sign-out.
class NativeTabNavController : public platform::ui::LayoutGroup {
public:
    using TabItemPtr = shared::qorxScripts::ui::navigator::NativeTabNavigatorTabItemPtr;
    using DescriptorPtr = shared::qorxScripts::ui::navigator::vo::NavigatorViewVOPtr;
    using Tabs = platform::collections::ArrayCollection<TabItemPtr>;

    // One open tab: the descriptor it was opened for, its item and what it shows.
    struct OpenTab {
        DescriptorPtr descriptor;
        TabItemPtr item;
        // The item's, which keeps it until the tab is closed.
        platform::display::Handle<platform::ui::UIControl> content;
    };

    NativeTabNavController();

    platform::display::Handle<shared::qorxScripts::ui::navigator::NativeTabNavigator> tabNavigator;
    std::shared_ptr<Tabs> tabNavigatorSource;
    // In the order the tabs were opened; a descriptor is found by identity.
    std::vector<OpenTab> tabMaps;
    std::vector<std::optional<std::string>> tabTitlesOpened;

    void addNewTab(const DescriptorPtr& descriptor, platform::ui::UIControlPtr customNavigatorComponent,
                   std::optional<bool> openNewTabUnfocused);
    void removeTab(const DescriptorPtr& descriptor);
    static void disposeTabContent(const platform::ui::UIControlPtr& content);
    void dispose() override;

    void onAddNewTabEvent(shared::qorxScripts::ui::navigator::events::NavigatorTabEvent& request);
    void onTabNavigatorSelectionChanged(platform::runtime::Event&);
    void onTabCloseRequested(platform::runtime::Event& e);
    void onTabReorderRequested(shared::qorxScripts::events::GeneralEvent& request);

    std::string className() const override { return "NativeTabNavController"; }

protected:
    void initialize() override;

private:
    OpenTab* findTab(const DescriptorPtr& descriptor);
    // Selects the tab, or remembers it until the navigator exists.
    void select(const TabItemPtr& item);
    TabItemPtr pendingSelection_;
    bool listening_ = false;
};

}  // namespace views::core

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ShellViews.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "shared/qorxScripts/ui/navigator/events/NavigatorTabEvent.hpp"
#include "shared/qorxScripts/ui/navigator/vo/NavigatorViewVO.hpp"

namespace app {

// Honest stand-ins for the screens that are not built yet: each says which screen will be there,
// and does what the main class relies on, so the view switching runs end to end today.

// A screen that is not there yet: its name and a line saying so.
class ScreenPlaceholder : public platform::ui::LayoutGroup {
public:
    explicit ScreenPlaceholder(std::string screenName);
    const std::string& screenName() const { return screenName_; }
    std::string className() const override { return "ScreenPlaceholder"; }

protected:
    void initialize() override;

private:
    std::string screenName_;
};

class StartScreenPlaceholder : public platform::ui::LayoutGroup, public IStartScreen {
public:
    StartScreenPlaceholder(platform::ui::UIControlPtr login, platform::ui::UIControlPtr manual,
                           platform::ui::UIControlPtr loadList);
    platform::ui::UIControlPtr authenticationViewWrapper() const override { return login_; }
    platform::ui::UIControlPtr manualConnectionWrapper() const override { return manual_; }
    platform::ui::UIControlPtr loadListWrapper() const override { return loadList_; }
    std::string className() const override { return "StartScreenPlaceholder"; }

protected:
    void initialize() override;

private:
    platform::ui::UIControlPtr login_, manual_, loadList_;
};

// The top bar's stand-in: the product's name, the update manager's compact banner and the
// Logout button, shown when signed in.
class HeaderPlaceholder : public platform::ui::LayoutGroup, public IShellHeader {
public:
    HeaderPlaceholder();
    void showLoggedInOptions() override;
    void hideLoggedInOptions() override;
    bool loggedInOptionsShown() const;
    const platform::ui::ButtonPtr& logoutButton() const { return logout_; }
    std::string className() const override { return "HeaderPlaceholder"; }

protected:
    void initialize() override;

private:
    void onLogout(platform::runtime::Event& e);
    platform::ui::ButtonPtr logout_;
};

// The logged-in tab navigator's stand-in: the tabs asked for on the global bus, their titles in a
// row and the focused tab's view below.
class TabNavigatorPlaceholder : public platform::ui::LayoutGroup {
public:
    struct Tab {
        shared::qorxScripts::ui::navigator::vo::NavigatorViewVOPtr view;
        bool unfocused = false;
    };
    TabNavigatorPlaceholder();
    const std::vector<Tab>& tabs() const { return tabs_; }
    void dispose() override;
    std::string className() const override { return "TabNavigatorPlaceholder"; }

protected:
    void initialize() override;

private:
    void onAddTab(shared::qorxScripts::ui::navigator::events::NavigatorTabEvent& tab);
    std::vector<Tab> tabs_;
    platform::ui::LabelPtr titles_;
    bool listening_ = false;
};

// Fills every empty factory of the main class's views and of the bridge's screens with its
// placeholder; a real view installed before stays (installShellViews runs it last).
void installPlaceholderViews();

}  // namespace app

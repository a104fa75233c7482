#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/ShellViews.hpp"
#include "platform/display/Handle.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/navigators/TabNavigator.hpp"

namespace views::components {

// The first screen and the one shown again after every sign-out: a tab navigator with the three
// ways in (the login form, a firewall typed in by hand, a stored list), each page made elsewhere
// and handed over before the first display. It only frames the pages and announces the section
// the user chose ("WELCOME /" and its title in capitals) on the global bus for the header bar.
class KorvelMultiStartView : public platform::ui::LayoutGroup, public app::IStartScreen {
public:
    KorvelMultiStartView();

    const std::vector<std::string> sectionTitles;
    platform::display::Handle<platform::ui::TabNavigator> tabBarNavigator;

    platform::ui::UIControlPtr authenticationViewWrapper() const override { return authenticationViewWrapper_; }
    void setAuthenticationViewWrapper(platform::ui::UIControlPtr v) { authenticationViewWrapper_ = std::move(v); }
    platform::ui::UIControlPtr manualConnectionWrapper() const override { return manualConnectionWrapper_; }
    void setManualConnectionWrapper(platform::ui::UIControlPtr v) { manualConnectionWrapper_ = std::move(v); }
    platform::ui::UIControlPtr loadListWrapper() const override { return loadListWrapper_; }
    void setLoadListWrapper(platform::ui::UIControlPtr v) { loadListWrapper_ = std::move(v); }

    // The title at the navigator's selected index; absent outside the list.
    std::optional<std::string> selectedSectionTitle() const;

    static platform::ui::TabItemPtr createFullSizedPage(const std::string& title, platform::ui::UIControlPtr page);
    static platform::ui::TabItemPtr createPaddedFullSizedPage(const std::string& title,
                                                              platform::ui::UIControlPtr page);

    void onSectionChanges(platform::runtime::Event&);

    std::string className() const override { return "KorvelMultiStartView"; }

protected:
    void initialize() override;

private:
    // Back on the stage after a logout: the header still names the last logged-in screen.
    void onShownAgain(platform::runtime::Event&);
    void announceSection();

    platform::ui::UIControlPtr authenticationViewWrapper_, manualConnectionWrapper_, loadListWrapper_;
};

}  // namespace views::components

#pragma once

#include <memory>
#include <string>

#include "app/ShellViews.hpp"
#include "platform/display/Handle.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "shared/qorxScripts/events/ApplicationEvent.hpp"

namespace views::others {

// The strip across the top of the window for the whole run: the logo, the running version, the
// title of the page being shown (in capitals), the compact update banner, Settings and, while the
// user is signed in with an account, Logout. Logout raises "event-logout" on the bar; the shell
// performs the sign-out and hides the button again when it is back at the start screen.
class Header : public platform::ui::LayoutGroup, public app::IShellHeader {
public:
    static inline const std::string INITIAL_TITLE = "WELCOME /LOGIN";
    static inline const std::string LOGO = "theme/images/textKorvel.png";

    Header();

    void showLoggedInOptions() override;
    void hideLoggedInOptions() override;

    bool isLoggedIn = false;
    bool isIPad = false;
    platform::ui::ButtonPtr btnLogout;
    platform::ui::ButtonPtr btnSettings;
    platform::ui::LabelPtr lblTitle;
    platform::ui::LabelPtr lblVersion;
    platform::display::Handle<platform::ui::LayoutGroup> rightGroup;

    void onSettingsRequest(platform::runtime::Event&);
    void onLogoutRequest(platform::runtime::Event&);
    void onNavigatorViewChanged(shared::qorxScripts::events::ApplicationEvent& event);

    std::string className() const override { return "Header"; }

protected:
    void initialize() override;
};

}  // namespace views::others

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/Secret.hpp"
#include "platform/ui/core/UIControl.hpp"

namespace app {

// What the main class needs of the views it places. Each real view implements the interface of
// its role; until it exists, a placeholder does (ShellPlaceholders), so a view drops in by
// installing its factory, without a change to the main class.

// The top bar: raises "event-logout" (ApplicationEvent::LOGOUT) when its Logout button is pressed.
class IShellHeader {
public:
    virtual ~IShellHeader() = default;
    virtual void showLoggedInOptions() = 0;
    virtual void hideLoggedInOptions() = 0;
};

// The start screen with its three sections (login form, manual connection, Load List).
class IStartScreen {
public:
    virtual ~IStartScreen() = default;
    virtual platform::ui::UIControlPtr authenticationViewWrapper() const = 0;
    virtual platform::ui::UIControlPtr manualConnectionWrapper() const = 0;
    virtual platform::ui::UIControlPtr loadListWrapper() const = 0;
};

// The login form as the launch arguments fill it: it signs in once by itself when both are set.
class IPresetLoginForm {
public:
    virtual ~IPresetLoginForm() = default;
    virtual void setAuthentication(const std::string& userName, const platform::runtime::Secret& password) = 0;
};

// The migration dialog: copies the older version's per-user folder when the user agrees.
class IMigrationDialog {
public:
    virtual ~IMigrationDialog() = default;
    virtual void setSourceFile(const std::string& folder) = 0;
};

// How the main class makes its own views; empty entries are filled with placeholders.
struct ShellViews {
    // An IShellHeader.
    std::function<platform::ui::UIControlPtr()> header;
    std::function<platform::ui::UIControlPtr()> footer;
    // The logged-in tab navigator: opens a tab for each "event-add-tab" on the global bus; its
    // dispose() removes every tab and disposes the tab's content.
    std::function<platform::ui::UIControlPtr()> tabNavigator;
    // An IMigrationDialog, shown as a modal pop-up.
    std::function<platform::ui::UIControlPtr()> migrationDialog;

    static ShellViews& installed();
};

// Fills every empty factory of the main class's views and of the bridge's screens: the shared
// views where they exist (the footer, the sign-in page), an honest placeholder for the rest. A view
// installed before stays.
void installShellViews();

}  // namespace app

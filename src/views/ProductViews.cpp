/*
 * Connects the concrete screens to the shell by storing factories and handlers in tables that
 * other code owns. No screen is built here: a factory makes a new view when the shell or the
 * bridge calls it. The start screen is the one factory that takes parts, receiving ready views and
 * placing them in its wrappers. The updater also gets a handler for the screen saver, and the
 * firewall list gets the dialogs it opens.
 */
#include "views/ProductViews.hpp"

#include "app/ShellViews.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/window/NativeWindow.hpp"
#include "qorxScripts/implementation/SharedKorvelBridgeImp.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "shared/qorxScripts/core/HalvoricTemplateApplication.hpp"
#include "shared/views/popups/IPChangeLog.hpp"
#include "views/components/FirewallListsView.hpp"
#include "views/components/KorvelMultiStartView.hpp"
#include "views/components/ManualConnectionView.hpp"
#include "views/components/SettingsView.hpp"
#include "views/components/ZELQListView.hpp"
#include "views/core/NativeTabNavController.hpp"
#include "views/others/Header.hpp"
#include "views/popups/PopupCookieCopyingMac.hpp"
#include "views/popups/PopupSaveListTarget.hpp"

namespace views {

namespace {

// The preferences' sleep switch: the main window stops the screen saver while the system must
// stay awake.
void allowScreenTimeout(bool allowed) {
    // The cast gives null when there is no top-level application or it is of another class, and
    // the request is then dropped.
    auto application = std::dynamic_pointer_cast<shared::qorxScripts::core::HalvoricTemplateApplication>(
        platform::ui::Application::topLevelApplication());
    if (!application) return;
    // The meaning is reversed here: allowed false, when the system must stay awake, sets the
    // inhibition to true.
    if (auto window = application->applicationWindow()) window->setScreenSaverInhibited(!allowed);
}

}  // namespace

void installProductViews() {
    using qorxScripts::implementation::SharedKorvelBridgeImp;
    using View = SharedKorvelBridgeImp::View;
    // Both must stay references: the assignments below have to reach the shared tables, and a copy
    // would be lost on return.
    auto& shell = app::ShellViews::installed();
    auto& screens = SharedKorvelBridgeImp::screens();

    // Start screen, header, tabs, manual connection, preferences and the migration dialog.
    shell.header = [] { return std::make_shared<others::Header>(); };
    shell.tabNavigator = [] { return std::make_shared<core::NativeTabNavController>(); };
    shell.migrationDialog = [] { return std::make_shared<popups::PopupCookieCopyingMac>(); };
    screens.manualConnection = [] { return std::make_shared<components::ManualConnectionView>(); };
    // The three views come by value and are moved on, so the start screen takes over these handles
    // without an extra copy.
    screens.multiStart = [](View login, View manual, View loadList) {
        auto start = std::make_shared<components::KorvelMultiStartView>();
        start->setAuthenticationViewWrapper(std::move(login));
        start->setManualConnectionWrapper(std::move(manual));
        start->setLoadListWrapper(std::move(loadList));
        return start;
    };
    components::SettingsView::installOpenSettingsHandler();
    // The preferences object is looked up when the source is called, not captured now, so a later
    // replacement in the updater is seen.
    shared::views::popups::IPChangeLog::preferencesSource() = [] {
        return qorxScripts::managers::ZELQUpdater::getInstance()->updaterPrefVO;
    };
    qorxScripts::managers::ZELQUpdater::screenTimeoutHandler() = allowScreenTimeout;

    // The Load List screen.
    screens.loadList = [] { return std::make_shared<components::ZELQListView>(); };

    // The firewall list and the dialogs it opens.
    screens.firewallLists = [] { return std::make_shared<components::FirewallListsView>(); };
    auto& firewallPopUps = components::FirewallListsView::popUps();
    firewallPopUps.saveListDialog = [] { return std::make_shared<popups::PopupSaveListTarget>(); };
    firewallPopUps.settings = [] { return std::make_shared<components::SettingsView>(); };
    // The dialog passes its form back as a plain control. A null form or one of another class
    // yields null instead of a connection, so the caller must be ready for that.
    firewallPopUps.newConnectionOf = [](const platform::ui::UIControlPtr& form) {
        auto* manual = dynamic_cast<components::ManualConnectionView*>(form.get());
        return manual ? manual->newConnection() : nullptr;
    };
}

}  // namespace views

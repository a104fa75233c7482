#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/Handle.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/runtime/Secret.hpp"
#include "platform/runtime/Value.hpp"
#include "platform/ui/controls/Panel.hpp"
#include "platform/ui/popups/Alert.hpp"
#include "shared/qorxScripts/core/HalvoricTemplateApplication.hpp"
#include "views/components/ZELQListView.hpp"

namespace qorxScripts::control {
class FrontlineKorvelController;
}
namespace qorxScripts::implementation {
class SharedKorvelBridgeImp;
}
namespace shared::qorxScripts::business {
class FrontlineServicesWithQorxHTTPService;
}
namespace shared::qorxScripts::control {
class FrontlineCoreController;
}
namespace shared::qorxScripts::events {
class GlobalEventDispatcher;
}

namespace app {

// The command framework, wired before anything else of the main object exists: the bus, the
// service locator with the shared HTTP service and the two front controllers. A base of its own so
// that it is built before the template application base, as the start-up order asks.
class FrameworkWiring {
protected:
    FrameworkWiring();
    ~FrameworkWiring();

    std::shared_ptr<shared::qorxScripts::events::GlobalEventDispatcher> globalEventDispatcher;
    std::shared_ptr<shared::qorxScripts::business::FrontlineServicesWithQorxHTTPService> services;
    std::unique_ptr<::qorxScripts::control::FrontlineKorvelController> korvelController;
    std::unique_ptr<shared::qorxScripts::control::FrontlineCoreController> coreController;
};

// The launch arguments the main object reads: "-customer=<user>" and "-usepass=<password>". A
// value is everything after the first "=", so a password may hold "=" itself.
struct LaunchLogin {
    std::optional<std::string> customer;
    std::optional<platform::runtime::Secret> password;
    bool complete() const { return customer && password; }
};

// The application's main object: wires the process in its constructor, builds the root layout
// (header, main view, footer), switches between the start screen and the logged-in tabs, raises
// the application's frame event and guards the end of the run.
//
// Ending: closing the window, Ctrl+Q and SIGINT ask first ("Exit", "Minimize", "Cancel"; Escape
// answers Cancel); SIGTERM and SIGHUP do not ask. Every ending takes one path: firewall sessions
// closed, queued file writes finished (FILE_WRITES_BOUND at most), start marker and crash log
// removed, and the frame loop stopped with 0 so that main flushes and closes the logs.
class KorvelMaster : private FrameworkWiring, public shared::qorxScripts::core::HalvoricTemplateApplication {
public:
    static inline const std::string CLASS_NAME = "net.halvoric.KorvelMaster";
    static inline const std::string EXIT_QUESTION = "Are you sure you want to exit?";
    static inline const std::string EXIT_TITLE = "Warning!";
    enum class ExitAnswer { Exit, Minimize, Cancel };
    static inline const platform::sys::AlertChoices<ExitAnswer> EXIT_BUTTONS{
        {ExitAnswer::Exit, "Exit"}, {ExitAnswer::Minimize, "Minimize"}, {ExitAnswer::Cancel, "Cancel"}};
    static inline const std::string DEVELOPMENT_UPDATE_URL = "https://dev1.korvel.example/qorx/Korvel3/updater.xml";
    // What the Load List screen and the manual connection form raise once a list can be shown.
    static inline const platform::runtime::EventType<platform::runtime::Event>& EVENT_OPEN_FIREWALLS_LIST =
        ::views::components::ZELQListView::EVENT_OPEN_FIREWALLS_LIST;
    static constexpr std::chrono::milliseconds FILE_WRITES_BOUND{2000};
    static constexpr double WHATS_NEW_TAB_DELAY_MS = 200;
    static constexpr double MIGRATION_DIALOG_DELAY_MS = 500;

    // label, value: written into the firewall list screen when it is shown.
    using ViewData = std::vector<std::pair<std::string, platform::runtime::Value>>;

    // The window is the one the start-up glue made (null headless); it gets the minimum size.
    // Its delays and its listeners on the stage are tied to its life, so it has nothing to undo
    // when it goes.
    explicit KorvelMaster(const std::shared_ptr<platform::window::NativeWindow>& window = nullptr);

    platform::ui::PanelPtr rootContainer;
    platform::display::Handle<platform::ui::UIControl> header;
    platform::display::Handle<platform::ui::UIControl> footer;
    bool isFirewallsAdded = false;
    // An owner: the start screen is off the list while the tabs show, and comes back at logout.
    platform::ui::UIControlPtr multiStartView;
    platform::display::Handle<platform::ui::UIControl> tabNavController;
    bool isExitConfirmationShowing = false;
    std::shared_ptr<::qorxScripts::implementation::SharedKorvelBridgeImp> bridge;
    // The exit confirmation while it is open.
    platform::ui::AlertPtr exitConfirmation;

    void addMultiStartViewListeners();
    void removeMultiStartViewListeners();

    void startLoginView();
    void startLoggedInView();
    void onLoginSuccess(platform::runtime::Event& e);
    void onFirewallsReadyToBeDisplayed(platform::runtime::Event& e);
    void onOpenFirewallsWithManualConnection(platform::runtime::Event& e);
    void addFirewallsList(const std::optional<ViewData>& data);
    void onLogoutRequest(platform::runtime::Event& e);
    void onEnterFrame(platform::runtime::Event& e);
    void onNativeApplicationExiting(platform::runtime::Event& e);
    void onApplicationCloseRequest(platform::runtime::Event& e) override;
    // Ends the run through the one exit path.
    void exitApplication();

    void onInvokeEvent(platform::runtime::Event& e) override;
    static LaunchLogin readLaunchArguments(const std::vector<std::string>& arguments);
    void checkIntegrity();
    // Where an older version kept its data: its per-user folder and its store of addresses.
    static std::string oldDataFolder(bool developmentMode);

    std::string className() const override { return "KorvelMaster"; }

protected:
    void initialize() override;

private:
    void onExit(platform::runtime::Event& e);
    void onKeyDown(platform::display::KeyboardEvent& key);
    void onExitAnswer(std::optional<ExitAnswer> answer);
    void showMigrationDialog(const std::string& folder);
    std::weak_ptr<platform::display::Stage> keyStage_;
    platform::runtime::TimeoutId whatsNewTabTimeout_ = 0;
    platform::runtime::TimeoutId migrationTimeout_ = 0;
};

// Switches stem darkening on for the fonts the program draws with (FreeType's CFF driver, through
// FREETYPE_PROPERTIES, read when the font library starts): the four darkening points
// (1000, 400), (2000, 275), (3444, 275), (4666, 0). A value the user set already stays.
void applyStemDarkening();
inline constexpr const char* STEM_DARKENING_PROPERTIES =
    "cff:no-stem-darkening=0 cff:darkening-parameters=1000,400,2000,275,3444,275,4666,0";

}  // namespace app

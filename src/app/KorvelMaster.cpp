/*
 * Runs the application's main object, from process set-up through login to exit. The constructor
 * fills the process-wide settings, then makes the bridge and takes the start screen from it;
 * initialize() builds the page and shows that screen. Events from the start screen lead through
 * onFirewallsReadyToBeDisplayed() to the tabbed view, and a logout leads back. The start screen's
 * listeners and isFirewallsAdded change together with the view. Requests to close go through one
 * question, and onExit() ends the sessions before it waits for queued file writes.
 */
#include "app/KorvelMaster.hpp"

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "app/EditorCrashReportPreview.hpp"
#include "app/ShellViews.hpp"
#include "core/logging/Logger.hpp"
#include "frontline/business/ServiceLocator.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/Stage.hpp"
#include "platform/fs/File.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/runtime/Lifetime.hpp"
#include "platform/sys/InvokeEvent.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "platform/sys/SystemInfo.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/window/NativeWindow.hpp"
#include "qorxScripts/control/FrontlineKorvelController.hpp"
#include "qorxScripts/implementation/SharedKorvelBridgeImp.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/KorvelLoginManager.hpp"
#include "qorxScripts/managers/SOController.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "qorxScripts/valueObjects/SharedObjectConstants.hpp"
#include "qorxScripts/valueObjects/URLDescriptorKRVVO.hpp"
#include "shared/qorxScripts/business/FrontlineServicesWithQorxHTTPService.hpp"
#include "shared/qorxScripts/commands/SessionErrorCommand.hpp"
#include "shared/qorxScripts/control/FrontlineCoreController.hpp"
#include "shared/qorxScripts/controllers/KorvelInterfaceProvider.hpp"
#include "shared/qorxScripts/controllers/LoginManager.hpp"
#include "shared/qorxScripts/controllers/SOControllerGlobal.hpp"
#include "shared/qorxScripts/events/ApplicationEvent.hpp"
#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/ui/navigator/events/NavigatorTabEvent.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"
#include "shared/qorxScripts/utils/WhatsNewChecker.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsSharedQorx.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"
#include "shared/qorxScripts/valueObjects/ViewTypes.hpp"
#include "shared/themes/korvel/KorvelTheme.hpp"

namespace app {

using ::core::logging::Logger;
using platform::runtime::Event;
using platform::sys::NativeApplication;
using platform::ui::VerticalLayoutData;
using qorxScripts::valueObjects::ConstantsKorvelVO;
using qorxScripts::valueObjects::SharedObjectConstants;
using shared::qorxScripts::events::ApplicationEvent;
using shared::qorxScripts::ui::navigator::events::NavigatorTabEvent;
using shared::qorxScripts::valueObjects::ConstantsCoreVO;
using shared::qorxScripts::valueObjects::URLDescriptorVO;
namespace sq = shared::qorxScripts;

namespace {

// A metadata entry as text; "null" where it is missing, as it is written into texts.
std::string meta(const std::string& key) {
    const auto& all = ConstantsCoreVO::APPLICATION_META();
    if (!all) return "null";
    const auto it = all->find(key);
    return it == all->end() ? "null" : it->second;
}

// "Korvel 3" → "Korvel": a name with a version number in it loses its last word.
std::string shortenedName(const std::string& name) {
    // The search is not anchored, so a single digit anywhere in the name is enough for a match.
    // Being static, the pattern is compiled once, on the first call.
    static const std::regex version(R"((\d+\.)?(\d+\.)?(\*|\d+))");
    if (!std::regex_search(name, version)) return name;
    std::vector<std::string> words;
    std::size_t start = 0;
    while (true) {
        const auto blank = name.find(' ', start);
        // For "Alpha 3" the first blank is at 5, which gives "Alpha" and a new start of 6. The
        // next find returns npos, and substr cuts the oversized length down to the rest, "3".
        words.push_back(name.substr(start, blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    // A name of one word is kept whole even with a digit in it, so the result does not become
    // empty.
    if (words.size() >= 2) words.pop_back();
    std::string joined;
    for (const auto& w : words) joined += (joined.empty() ? "" : " ") + w;
    return joined;
}

std::string dataHome() {
    // A variable that is set but empty counts as unset, as the XDG base directory rules ask.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
    return platform::fs::File::userDirectory()->nativePath() + "/.local/share";
}

}  // namespace

// The final 0 keeps a value that is already in the environment. FreeType reads this variable when
// its library is initialised, so a call made after that does not change the existing library.
void applyStemDarkening() { ::setenv("FREETYPE_PROPERTIES", STEM_DARKENING_PROPERTIES, 0); }

FrameworkWiring::FrameworkWiring()
    : globalEventDispatcher(sq::events::GlobalEventDispatcher::getInstance()),
      services(frontline::business::ServiceLocator::create<sq::business::FrontlineServicesWithQorxHTTPService>()),
      korvelController(std::make_unique<::qorxScripts::control::FrontlineKorvelController>()),
      coreController(std::make_unique<sq::control::FrontlineCoreController>()) {}

// Destroying a unique_ptr needs the complete type of what it owns, and this file includes both
// controllers.
FrameworkWiring::~FrameworkWiring() = default;

KorvelMaster::KorvelMaster(const std::shared_ptr<platform::window::NativeWindow>& window) {
    applyStemDarkening();
    // Must come first: meta() reads this table for the mode, the log line and the name below.
    ConstantsCoreVO::APPLICATION_META() = ConstantsCoreVO::runningApplicationMeta();
    // A package name that is not in the table reads as "null" and is compared like any other, so
    // only an exact match with the production id switches development mode off.
    ConstantsCoreVO::IS_DEVELOPMENT_MODE() = meta("packageName") != ConstantsKorvelVO::KORVEL_PROD_ID;
    setApplicationWindow(window);
    if (window) {
        window->setMinimumSize(ConstantsKorvelVO::APPLICATION_MIN_WIDTH, ConstantsKorvelVO::APPLICATION_MIN_HEIGHT);
    }
    Logger::info(std::string("Korvel 3 ") +
                 (ConstantsCoreVO::IS_DEVELOPMENT_MODE() ? "(Development) " : "(Production) ") + meta("version") +
                 " (Build: " + meta("build") + ") (" + meta("packageName") + ")");

    auto native = NativeApplication::getInstance();
    native->addEventListener(platform::sys::InvokeEvent::INVOKE, this, &KorvelMaster::onInvokeEvent);
    native->addEventListener(NativeApplication::EXITING, this, &KorvelMaster::onNativeApplicationExiting);
    // Before the base's own exit hook (priority 0), which removes the marker and the crash log
    // only once the sessions and the writes are done.
    native->addEventListener(NativeApplication::EXIT, this, &KorvelMaster::onExit, false, 1);

    // Only an entry that exists is rewritten; otherwise the text "null" from meta() would be
    // stored as a real name.
    if (ConstantsCoreVO::APPLICATION_META()->contains("name")) {
        (*ConstantsCoreVO::APPLICATION_META())["name"] = shortenedName(meta("name"));
    }
    std::string os = platform::sys::SystemInfo::osName();
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold.
    for (auto& c : os) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ConstantsCoreVO::IS_MACOS() = os == "mac";
    URLDescriptorVO::configureForStartup();
    ::qorxScripts::valueObjects::URLDescriptorKRVVO::setURLModes();
    ::qorxScripts::managers::SOController::initialize();
    sq::controllers::SOControllerGlobal::initialize();
    sq::utils::SharedQorxUtils::createAppDirectories();

    applicationUpdateManager()->setIsCompactNotification(true);
    // Read after the URL set-up calls above. An unset base address counts as empty text.
    const std::string base = URLDescriptorVO::BASE_URL().value_or("");
    // A development build takes its fixed address and does not depend on the base address; the
    // crash report address below uses the base in both modes.
    appTemplateConfiguration->updateCheckURL =
        ConstantsCoreVO::IS_DEVELOPMENT_MODE() ? DEVELOPMENT_UPDATE_URL : base + "qorx/Korvel3/updater.xml";
    appTemplateConfiguration->crashReportSubmissionURL = base + URLDescriptorVO::CRASH_LOG_REPORT().value_or("");
    shared::themes::korvel::KorvelTheme::initializeTheme();
    sq::valueObjects::ConstantsSharedQorx::viewType() = sq::valueObjects::ViewTypes::KORVEL;
    ::qorxScripts::managers::KorvelLoginManager::registerClass();
    sq::commands::SessionErrorCommand::LOGIN_MANAGER_PATH() = ::qorxScripts::managers::KorvelLoginManager::CLASS_NAME;

    auto provider = sq::controllers::KorvelInterfaceProvider::getInstance();
    provider->korvelConnectionManager = ::qorxScripts::managers::KorvelConnectionManager::getInstance();
    EditorCrashReportPreview::install();
    // initialize() takes the header, the footer and the tabs from the installed views, so this has
    // to be done before it runs.
    installShellViews();
    // Kept as a member as well as handed to the provider, because addFirewallsList() asks it for
    // the first tab's view later on.
    bridge = std::make_shared<::qorxScripts::implementation::SharedKorvelBridgeImp>();
    provider->sharedKRVBridge = bridge;
    multiStartView = bridge->wrapperKorvelMultiStartView();
    addMultiStartViewListeners();
}

// Listens for the three ways off the start screen: a login, the loaded list and a manual
// connection. A null view, or one that is not an IStartScreen, gets no listeners, and a wrapper
// that is absent is passed over.
void KorvelMaster::addMultiStartViewListeners() {
    auto* start = dynamic_cast<IStartScreen*>(multiStartView.get());
    if (!start) return;
    if (auto v = start->authenticationViewWrapper())
        v->addEventListener(sq::controllers::LoginManager::EVENT_AUTHENTICATED, this, &KorvelMaster::onLoginSuccess);
    if (auto v = start->loadListWrapper())
        v->addEventListener(EVENT_OPEN_FIREWALLS_LIST, this, &KorvelMaster::onFirewallsReadyToBeDisplayed);
    if (auto v = start->manualConnectionWrapper())
        v->addEventListener(EVENT_OPEN_FIREWALLS_LIST, this, &KorvelMaster::onOpenFirewallsWithManualConnection);
}

// Mirrors addMultiStartViewListeners(): the event names and methods must stay the same pairs in
// both, or a listener would stay behind after the removal.
void KorvelMaster::removeMultiStartViewListeners() {
    auto* start = dynamic_cast<IStartScreen*>(multiStartView.get());
    if (!start) return;
    if (auto v = start->authenticationViewWrapper())
        v->removeEventListener(sq::controllers::LoginManager::EVENT_AUTHENTICATED, this, &KorvelMaster::onLoginSuccess);
    if (auto v = start->loadListWrapper())
        v->removeEventListener(EVENT_OPEN_FIREWALLS_LIST, this, &KorvelMaster::onFirewallsReadyToBeDisplayed);
    if (auto v = start->manualConnectionWrapper())
        v->removeEventListener(EVENT_OPEN_FIREWALLS_LIST, this, &KorvelMaster::onOpenFirewallsWithManualConnection);
}

void KorvelMaster::initialize() {
    HalvoricTemplateApplication::initialize();
    setLayout(std::make_shared<platform::ui::AnchorLayout>());
    auto column = std::make_shared<platform::ui::VerticalLayout>();
    column->setGap(0);
    column->setHorizontalAlign(platform::ui::HorizontalAlign::Center);
    rootContainer = std::make_shared<platform::ui::Panel>();
    rootContainer->setLayout(column);
    rootContainer->setBackgroundSkin(
        std::make_shared<platform::ui::RectangleSkin>(platform::ui::FillStyle::solidColor(0xD2D2D2)));
    rootContainer->setLayoutData(platform::ui::AnchorLayoutData::fill());
    addChild(rootContainer);

    // Both the factory and what it returns may be null; in either case that bar is left out and
    // the page is built without it.
    const auto& views = ShellViews::installed();
    // The bars and the tabs are the shell's display list's: the members only name them.
    if (auto bar = views.header ? views.header() : nullptr) {
        bar->setLayoutData(VerticalLayoutData::fillHorizontal());
        bar->addEventListener(ApplicationEvent::LOGOUT, this, &KorvelMaster::onLogoutRequest);
        rootContainer->addChild(bar);
        header = bar;
    }
    if (auto bar = views.footer ? views.footer() : nullptr) {
        rootContainer->setFooter(bar);
        footer = bar;
    }
    // Comes after the header is stored, because startLoginView() hides the logged-in options
    // through that member and would find nothing to hide before.
    startLoginView();
    checkIntegrity();
    // Settled once here and read by addFirewallsList() after a login, where it decides whether a
    // second tab with the release notes follows.
    ConstantsKorvelVO::IS_RELEASE_NOTES_AVAILABLE() = sq::utils::WhatsNewChecker::isWhatsNewUpdateAvailable();
    // Without a stage there are no frame events to pass on and no keyboard shortcuts.
    if (auto s = stage()) {
        keyStage_ = s;
        s->addEventListener(Event::ENTER_FRAME, this, &KorvelMaster::onEnterFrame);
        s->addEventListener(platform::display::KeyboardEvent::KEY_DOWN, this, &KorvelMaster::onKeyDown);
    }
}

void KorvelMaster::startLoginView() {
    if (!multiStartView) return;
    // The member is a weak reference, so lock() yields null once the tabs are gone. While they
    // exist, the local pointer keeps them alive between leaving the container and dispose().
    if (auto tabs = tabNavController.lock()) {
        if (tabs->parent()) rootContainer->removeChild(tabs);
        tabs->dispose();
    }
    tabNavController.reset();
    multiStartView->setLayoutData(VerticalLayoutData::fill());
    rootContainer->addChild(multiStartView);
    if (auto* h = dynamic_cast<IShellHeader*>(header.get())) h->hideLoggedInOptions();
}

void KorvelMaster::startLoggedInView() {
    // The start screen is taken off but not disposed: the member still owns it, and
    // startLoginView() shows the same object again after a logout.
    if (multiStartView && multiStartView->parent()) rootContainer->removeChild(multiStartView);
    const auto& views = ShellViews::installed();
    tabNavController.reset();
    if (auto tabs = views.tabNavigator ? views.tabNavigator() : nullptr) {
        tabs->setLayoutData(VerticalLayoutData::fill());
        rootContainer->addChild(tabs);
        // Stored only after addChild(), which leaves the container as the owner once the local
        // pointer ends.
        tabNavController = tabs;
    }
    // A manual connection also leads here, so the login flag, not the arrival in this view,
    // decides whether the header offers its logged-in options.
    if (ConstantsCoreVO::IS_LOGGEDIN_SUCCESS()) {
        if (auto* h = dynamic_cast<IShellHeader*>(header.get())) h->showLoggedInOptions();
    }
}

void KorvelMaster::onLoginSuccess(Event& e) { onFirewallsReadyToBeDisplayed(e); }

void KorvelMaster::onFirewallsReadyToBeDisplayed(Event&) {
    // Removed before the view changes, so a further event from the start screen does not run this
    // again. onLogoutRequest() adds them back.
    removeMultiStartViewListeners();
    addFirewallsList(ViewData{{"isUpdateAfterSlideInComplete", platform::runtime::Value(true)}});
}

void KorvelMaster::onOpenFirewallsWithManualConnection(Event& e) { onFirewallsReadyToBeDisplayed(e); }

void KorvelMaster::addFirewallsList(const std::optional<ViewData>& data) {
    // One list per login: a repeated call changes nothing until onLogoutRequest() clears the flag.
    if (isFirewallsAdded) return;
    startLoggedInView();
    auto view = bridge->firewallsViewNavigatorView();
    if (data) {
        // Entries are merged by label: one with the same label is replaced, and others already in
        // the view's data stay.
        for (const auto& [label, value] : *data) view->viewData[label] = value;
    }
    // Sent after startLoggedInView(), so the tab navigator is already in place when the tab is
    // asked for.
    globalEventDispatcher->dispatchEvent(
        std::make_shared<NavigatorTabEvent>(NavigatorTabEvent::EVENT_ADD_TAB, view, nullptr));
    isFirewallsAdded = true;
    if (ConstantsKorvelVO::IS_RELEASE_NOTES_AVAILABLE()) {
        auto notes = std::dynamic_pointer_cast<sq::ui::navigator::vo::NavigatorViewVO>(
            sq::utils::WhatsNewChecker::getWhatsNewWrapper());
        if (!notes) return;
        auto tab = std::make_shared<NavigatorTabEvent>(NavigatorTabEvent::EVENT_ADD_TAB, notes, nullptr);
        tab->openNewTabUnfocused = true;
        // A logout followed by a quick new login can arrive here while the earlier timer is still
        // pending. Cancelling it keeps the release notes from being opened twice.
        platform::runtime::clearTimeout(whatsNewTabTimeout_);
        whatsNewTabTimeout_ = platform::runtime::callLater(*this, WHATS_NEW_TAB_DELAY_MS, [this, tab] {
            // Zeroed once the timer has fired, so that a later clearTimeout() is not given the id
            // of a finished timer.
            whatsNewTabTimeout_ = 0;
            globalEventDispatcher->dispatchEvent(tab);
        });
    }
}

void KorvelMaster::onLogoutRequest(Event&) {
    std::make_shared<sq::events::FrontlineGenericDataEvent>(sq::events::FrontlineGenericDataEvent::USER_LOGOUT_KORVEL)
        ->dispatch();
    // The order matters less than completeness here: the view, the listeners and the flag must all
    // be put back. With the flag still set, the next login would remove the listeners and then
    // return early from addFirewallsList(), leaving the user on the start screen.
    startLoginView();
    addMultiStartViewListeners();
    isFirewallsAdded = false;
}

void KorvelMaster::onEnterFrame(Event&) {
    // Passes each frame on through the global dispatcher, so listeners can follow the frames
    // without a reference to the stage.
    globalEventDispatcher->dispatchEvent(
        std::make_shared<ApplicationEvent>(ApplicationEvent::EVENT_APP_ENTER_FRAME, platform::runtime::Value()));
}

void KorvelMaster::onNativeApplicationExiting(Event& e) {
    // The immediate exit is called off here; whether the program ends is left to the answer to the
    // question.
    e.preventDefault();
    onApplicationCloseRequest(e);
}

void KorvelMaster::onApplicationCloseRequest(Event& e) {
    e.preventDefault();
    if (isExitConfirmationShowing) return;
    // Set before the question is asked, so that a second request, such as Ctrl+Q pressed again,
    // does not put another one on top.
    isExitConfirmationShowing = true;
    exitConfirmation = platform::ui::Alert::ask<ExitAnswer>(
        EXIT_QUESTION, EXIT_TITLE, EXIT_BUTTONS,
        platform::runtime::whileAlive(*this, [this](std::optional<ExitAnswer> answer) { onExitAnswer(answer); }));
    if (exitConfirmation) Logger::info("Exit confirmation shown");
    if (!exitConfirmation) {
        // Nothing to show it over (no window yet): the request is not lost, it ends the run.
        isExitConfirmationShowing = false;
        exitApplication();
    }
}

void KorvelMaster::onExitAnswer(std::optional<ExitAnswer> answer) {
    // Reset for every answer, so the question can be asked again later. Cancel, or no answer at
    // all, matches neither branch below and the program simply goes on.
    isExitConfirmationShowing = false;
    exitConfirmation.reset();
    if (answer == ExitAnswer::Exit) {
        exitApplication();
    } else if (answer == ExitAnswer::Minimize) {
        isMinimized = true;
        if (auto window = applicationWindow()) window->minimize();
    }
}

void KorvelMaster::onKeyDown(platform::display::KeyboardEvent& key) {
    // Escape acts only while the question is open and unanswered; otherwise the key passes through
    // to other listeners.
    if (key.keyCode == platform::display::Keyboard::ESCAPE && exitConfirmation && !exitConfirmation->answered()) {
        // An answer is given as a button's index, looked up in EXIT_BUTTONS so that it stays right
        // when the buttons are reordered.
        exitConfirmation->answer(platform::sys::indexOf(EXIT_BUTTONS, ExitAnswer::Cancel));
        key.stopImmediatePropagation();
        return;
    }
    // 'Q' - 'A' is 16, so this is the key code sixteen after that of A. It relies on the letters'
    // key codes being consecutive.
    if (key.ctrlKey && key.keyCode == platform::display::Keyboard::A + ('Q' - 'A')) {
        onApplicationCloseRequest(key);
    }
}

void KorvelMaster::exitApplication() { NativeApplication::getInstance()->exit(0); }

void KorvelMaster::onExit(Event&) {
    // The firewalls forget this workstation's sessions before the program goes.
    if (::qorxScripts::managers::KorvelConnectionManager::hasInstance()) {
        auto manager = ::qorxScripts::managers::KorvelConnectionManager::getInstance();
        // Sessions are closed first, then the pending addresses are written, and the wait below
        // comes last so that it also covers file writes queued by these two steps.
        manager->disconnectAll(nullptr, true);
        manager->writePendingUsedIPs();
    }
    // The wait is bounded, so a write that hangs cannot keep the program from ending; running out
    // of time is only logged.
    if (!platform::fs::FileWorker::instance().waitUntilIdle(static_cast<double>(FILE_WRITES_BOUND.count()))) {
        Logger::warning("Exit: queued file writes did not finish within 2 s");
    }
    Logger::info("Exit: sessions closed, file writes done");
}

LaunchLogin KorvelMaster::readLaunchArguments(const std::vector<std::string>& arguments) {
    LaunchLogin found;
    for (const auto& argument : arguments) {
        const auto equals = argument.find('=');
        // Splits at the first equals sign, so "-customer=a=b" gives the value "a=b". Without a
        // sign, npos makes the whole argument the key.
        const std::string key = argument.substr(0, equals);
        if (key == "-customer") {
            // The last occurrence wins: a bare "-customer" clears a value given earlier, while
            // "-customer=" sets an empty text, which is still a value.
            found.customer = equals == std::string::npos ? std::nullopt : std::optional(argument.substr(equals + 1));
        } else if (key == "-usepass") {
            // Taking the part from a string_view avoids another std::string that holds the
            // password on its way into the Secret.
            found.password =
                equals == std::string::npos
                    ? std::nullopt
                    : std::optional(platform::runtime::Secret(std::string_view(argument).substr(equals + 1)));
        }
    }
    return found;
}

void KorvelMaster::onInvokeEvent(platform::sys::InvokeEvent& e) {
    const auto login = readLaunchArguments(e.arguments());
    auto* start = dynamic_cast<IStartScreen*>(multiStartView.get());
    // Both values are dereferenced below, so complete() has to mean that customer and password are
    // both present.
    if (login.complete() && start) {
        // Only a raw pointer is kept from the returned wrapper, so the start screen itself must
        // keep the form alive during the call.
        if (auto* form = dynamic_cast<IPresetLoginForm*>(start->authenticationViewWrapper().get())) {
            form->setAuthentication(*login.customer, *login.password);
        }
    }
    // Called whether or not a login was found, so the base still handles the invocation.
    HalvoricTemplateApplication::onInvokeEvent(e);
}

std::string KorvelMaster::oldDataFolder(bool developmentMode) {
    return dataHome() + "/" +
           (developmentMode ? ConstantsKorvelVO::KORVEL_DEV_ID_OLD : ConstantsKorvelVO::KORVEL_PROD_ID_OLD) +
           "/Local Store";
}

void KorvelMaster::checkIntegrity() {
    using ::qorxScripts::managers::SOController;
    // The two checks differ: this one needs a value that reads as true, while the next stops the
    // search as soon as its property exists, whatever it holds.
    if (SOController::getProperty(SharedObjectConstants::DNS_COOKIE_COPY_MESSAGE).toBool()) return;
    if (SOController::hasProperty(SharedObjectConstants::IS_COOKIE_COPY_PROCESSED_FROM_KORVEL_2_TO_3)) return;
    namespace stdfs = std::filesystem;
    const stdfs::path old = oldDataFolder(ConstantsCoreVO::IS_DEVELOPMENT_MODE());
    const stdfs::path oldAddresses = old / "#SharedObjects/bin-debug/KorvelDevelopment.swf/KorvelUsedIPs.sol";
    const stdfs::path ownAddresses =
        stdfs::path(platform::fs::File::applicationStorageDirectoryPath()) / "KorvelUsedIPs.sol";
    // With an error code the file checks report a failure through ec and return false instead of
    // throwing, so an unreadable old folder does not stop the start.
    std::error_code ec;
    // The old address file is copied only if this version has none yet, so addresses saved since
    // are not replaced by older ones.
    if (stdfs::is_regular_file(oldAddresses, ec) && !stdfs::exists(ownAddresses, ec)) {
        auto from = std::make_shared<platform::fs::File>(oldAddresses.string());
        from->copyToAsync(std::make_shared<platform::fs::File>(ownAddresses.string()), true);
    }
    const stdfs::path oldUser = old / "korvelUser";
    if (!stdfs::is_directory(oldUser, ec)) return;
    // The folder is captured as its own string, because the local paths are gone by the time the
    // timer fires.
    migrationTimeout_ =
        platform::runtime::callLater(*this, MIGRATION_DIALOG_DELAY_MS, [this, folder = oldUser.string()] {
            migrationTimeout_ = 0;
            showMigrationDialog(folder);
        });
}

void KorvelMaster::showMigrationDialog(const std::string& folder) {
    const auto& make = ShellViews::installed().migrationDialog;
    // The dialog is optional: without a factory the folder that was found is only logged.
    if (!make) {
        Logger::info("An older version's saved data is in " + folder +
                     "; the dialog that copies it comes with the settings screens");
        return;
    }
    auto dialog = make();
    // The source folder is set before the dialog is shown. A dialog of another type is shown
    // without one.
    if (auto* migration = dynamic_cast<IMigrationDialog*>(dialog.get())) migration->setSourceFile(folder);
    // Half the width and three tenths of the height: at 1128 by 768 that is 564 by 230.4.
    dialog->setSize(width() / 2, height() * 0.3);
    platform::ui::PopUpManager::addPopUp(dialog, platform::ui::Application::topLevelApplication(), true, true);
}

}  // namespace app

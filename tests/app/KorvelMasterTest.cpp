// The main object: what its construction wires and in which order, the view switching between
// the start screen and the logged-in tabs, the exit paths, the launch arguments and the check for
// an older version's data.
#include <signal.h>
#include <unistd.h>

#include "app/PresetAuthenticationWindow.hpp"
#include "app/ShellFixture.hpp"
#include "app/ShellPlaceholders.hpp"
#include "editor/text/TextEditor.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/sys/InvokeEvent.hpp"
#include "qorxScripts/managers/KorvelLoginManager.hpp"
#include "shared/qorxScripts/crashreport/views/ICrashReportPreview.hpp"
#include "shared/qorxScripts/events/ApplicationEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/ui/navigator/events/NavigatorTabEvent.hpp"
#include "shared/qorxScripts/ui/navigator/vo/NavigatorViewVO.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsSharedQorx.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"
#include "shared/views/containers/BusyComponent.hpp"
#include "shared/views/core/ApplicationFooter.hpp"

namespace app {
namespace {

namespace sq = shared::qorxScripts;
namespace stdfs = std::filesystem;
using platform::runtime::Event;
using platform::runtime::Value;
using platform::sys::ApplicationInfo;
using qorxScripts::implementation::SharedKorvelBridgeImp;
using qorxScripts::valueObjects::ConstantsKorvelVO;
using sq::crashreport::RunMarkers;
using sq::valueObjects::ConstantsCoreVO;
using sq::valueObjects::URLDescriptorVO;

// Shortcuts to what the main object shows and to the input it receives. They are public because
// table rows call them through a KorvelMasterTest reference, which C++ refuses for protected
// members inside a test's derived class.
class KorvelMasterTest : public korvel::testing::ShellTest {
public:
    // The reference cast throws std::bad_cast if the start screen is of another kind, so a wrong
    // view fails the test at once.
    IStartScreen& startScreen() const { return dynamic_cast<IStartScreen&>(*master->multiStartView); }
    // Null while there is no tab navigator, as before a sign-in and after a logout. Tests assert
    // it before they dereference it.
    TabNavigatorPlaceholder* tabs() const {
        return dynamic_cast<TabNavigatorPlaceholder*>(master->tabNavController.get());
    }
    HeaderPlaceholder& headerBar() const { return dynamic_cast<HeaderPlaceholder&>(*master->header); }
    // Asks for the stage and not for the pointer, because the main object keeps its start screen
    // while the tabs are shown.
    bool showsStartScreen() const { return master->multiStartView->stage() != nullptr; }
    // Sent to the stage itself, where the main object listens, so no control needs the focus.
    void key(std::uint32_t code, bool ctrl = false) {
        auto e = std::make_shared<platform::display::KeyboardEvent>(platform::display::KeyboardEvent::KEY_DOWN);
        e->keyCode = code;
        e->ctrlKey = ctrl;
        stage->dispatchEvent(e);
    }
    // The event is made cancelable (the last argument). Otherwise preventDefault would have no
    // effect and the check below could not tell that the close was held back.
    void closeWindow() {
        auto e = std::make_shared<Event>(Event::CLOSING, false, true);
        master->onApplicationCloseRequest(*e);
        EXPECT_TRUE(e->isDefaultPrevented()) << "the window stays open while the user is asked";
    }
};

TEST_F(KorvelMasterTest, ConstructionWiresTheProcessBeforeTheStartScreenIsMade) {
    // What already exists when the bridge makes the start screen: the last step of the order.
    struct Seen {
        // The flags start as false, so if the factory is not called at all the check after start
        // fails too.
        bool locator = false, theme = false, store = false, directories = false, baseUrl = false, manager = false;
    } seen;
    // Replaced before start, because construction is what calls the factory. It takes its snapshot
    // at that moment and then returns a placeholder, so that construction can finish.
    SharedKorvelBridgeImp::screens().multiStart = [&](auto login, auto manual, auto loadList) {
        seen.locator = frontline::business::ServiceLocator::getInstance() != nullptr;
        seen.theme = shared::themes::korvel::KorvelTheme::instance() != nullptr;
        seen.store = qorxScripts::managers::SOController::SO_OBJECT_CONFIG() != nullptr;
        seen.directories = stdfs::is_directory(storage.path() / "logs");
        seen.baseUrl = URLDescriptorVO::BASE_URL().has_value();
        seen.manager = sq::controllers::KorvelInterfaceProvider::getInstance()->korvelConnectionManager != nullptr;
        return std::make_shared<StartScreenPlaceholder>(login, manual, loadList);
    };
    start(false);
    EXPECT_TRUE(seen.locator && seen.theme && seen.store && seen.directories && seen.baseUrl && seen.manager)
        << "framework, stores, folders, theme and connection manager come before the start screen";

    auto provider = sq::controllers::KorvelInterfaceProvider::getInstance();
    EXPECT_EQ(provider->sharedKRVBridge, master->bridge);
    EXPECT_EQ(provider->korvelConnectionManager, qorxScripts::managers::KorvelConnectionManager::getInstance());
    // The login manager is named by a string and not by a type, so the compiler would not notice a
    // misspelt or changed name. This comparison does.
    EXPECT_EQ(sq::commands::SessionErrorCommand::LOGIN_MANAGER_PATH(),
              "net.halvoric.korvel.qorxScripts.managers.KorvelLoginManager");
    EXPECT_EQ(sq::valueObjects::ConstantsSharedQorx::viewType(), "Korvel");
    EXPECT_TRUE(master->applicationUpdateManager()->isCompactNotification());
    EXPECT_EQ(master->appTemplateConfiguration->crashReportSubmissionURL,
              *URLDescriptorVO::BASE_URL() + "CrashReports.nsf/CrashReportCreate?OpenAgent");
    ASSERT_TRUE(master->multiStartView);
    EXPECT_FALSE(master->multiStartView->parent()) << "nothing is shown before the object is on the stage";
    EXPECT_FALSE(master->tabNavController);
    EXPECT_FALSE(master->isFirewallsAdded || master->isExitConfirmationShowing);
    // FreeType reads this variable when its library is initialised, so it has to be in the
    // environment before the first font is loaded.
    EXPECT_STREQ(std::getenv("FREETYPE_PROPERTIES"), STEM_DARKENING_PROPERTIES) << "stem darkening for every font";

    const std::string report = "Crash report\nframe 0 somewhere\n";
    // Made through the interface's static create, as its users do, so the cast below shows which
    // implementation was installed.
    auto preview = sq::crashreport::views::ICrashReportPreview::create(report);
    auto editor = std::dynamic_pointer_cast<editor::text::TextEditor>(preview->control());
    ASSERT_TRUE(editor) << "the crash notice previews its report in the text editor";
    EXPECT_TRUE(editor->readOnly());
    EXPECT_TRUE(editor->wordWrap());
    EXPECT_FALSE(editor->showLineNumbers());
    EXPECT_EQ(preview->text(), report);
}

TEST_F(KorvelMasterTest, RunModeFollowsThePackageName) {
    // The product is in production mode only with the exact id: the beta suffix and a missing id
    // both give development, and with it the development update address.
    struct Row {
        const char* story;
        std::optional<std::string> packageName;
        bool development;
        const char* banner;
    };
    const std::vector<Row> rows{
        {"production id", "net.halvoric.KRV3", false, "Korvel 3 (Production) "},
        {"another id", "net.halvoric.KRV3.beta", true, "Korvel 3 (Development) "},
        {"no id", std::nullopt, true, "Korvel 3 (Development) "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.story);
        // The framework has already called SetUp for the first row. Each row therefore ends the
        // present fixture and starts a fresh one, and the framework's own TearDown ends the last.
        TearDown();
        SetUp();
        ApplicationInfo::setMetadata("packageName", row.packageName ? Value(*row.packageName) : Value());
        // Two rows share the development banner, so the check is for one line more than before and
        // holds whether or not the log still has the earlier row's line.
        const auto before = logged(row.banner).size();
        start(false);
        EXPECT_EQ(ConstantsCoreVO::IS_DEVELOPMENT_MODE(), row.development);
        const auto banner = logged(row.banner);
        ASSERT_EQ(banner.size(), before + 1);
        // A missing id is logged as the word null: the third row expects "(null)" in its banner.
        EXPECT_NE(banner.back().find("(" + row.packageName.value_or("null") + ")"), std::string::npos);
        const auto& url = master->appTemplateConfiguration->updateCheckURL;
        EXPECT_EQ(url, row.development ? KorvelMaster::DEVELOPMENT_UPDATE_URL
                                       : *URLDescriptorVO::BASE_URL() + "qorx/Korvel3/updater.xml");
    }
}

TEST_F(KorvelMasterTest, TheCredentialTestQueryCarriesTheShortenedName) {
    struct Row {
        const char* name;
        const char* app;
        const char* why;
    };
    // The expected pieces end in & so that a name left too long does not match: "Korvel 3" kept
    // whole would give app=Korvel%203&, which does not contain app=Korvel&. "A&B 3" first loses
    // its last word and then has its & encoded, which gives A%26B.
    const std::vector<Row> rows{
        {"Korvel 3", "app=Korvel&", "the version word goes"},
        {"Korvel Client 2", "app=Korvel%20Client&", "only the last word goes, and the blank is encoded"},
        {"Korvel", "app=Korvel&", "a name without a number stays"},
        {"Korvel3", "app=Korvel3&", "a single word stays"},
        {"A&B 3", "app=A%26B&", "an & cannot change the query"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        // Set after SetUp and before start, because the query is put together from the name while
        // the main object starts.
        ApplicationInfo::setMetadata("name", Value(std::string(row.name)));
        start(false);
        const std::string query = URLDescriptorVO::LOGIN_REDIRECTION().value_or("");
        // Searching backwards from position 0 can match only at the very beginning, so this is a
        // starts-with test.
        EXPECT_EQ(query.rfind("Flex.nsf/XMLAuthenticationTest?OpenAgent&", 0), 0u);
        EXPECT_NE(query.find(row.app), std::string::npos) << row.why << ": " << query;
        EXPECT_NE(query.find("&osversion=Nil"), std::string::npos);
    }
}

TEST_F(KorvelMasterTest, ViewsSwitchBetweenTheStartScreenAndTheLoggedInTabs) {
    start();
    ASSERT_TRUE(showsStartScreen());
    EXPECT_FALSE(headerBar().loggedInOptionsShown());
    ASSERT_TRUE(master->footer);
    EXPECT_EQ(master->rootContainer->footer(), master->footer);

    // A list from the Load List screen, without a server sign-in: tabs, but no Logout.
    startScreen().loadListWrapper()->dispatchEvent(KorvelMaster::EVENT_OPEN_FIREWALLS_LIST);
    EXPECT_FALSE(showsStartScreen());
    ASSERT_TRUE(tabs());
    ASSERT_EQ(tabs()->tabs().size(), 1u);
    const auto& first = tabs()->tabs()[0].view;
    EXPECT_EQ(first->viewID(), SharedKorvelBridgeImp::FIREWALL_LISTS_VIEW_ID);
    // The at call throws if the key is missing, so a view opened without this setting fails here
    // too.
    EXPECT_EQ(first->viewData.at("isUpdateAfterSlideInComplete"), Value(true)) << "the screen slides in updated";
    EXPECT_FALSE(headerBar().loggedInOptionsShown()) << "no sign-in, no Logout button";
    EXPECT_TRUE(master->isFirewallsAdded);

    // The start screen's sections no longer lead anywhere, and a second list opens no second tab.
    startScreen().manualConnectionWrapper()->dispatchEvent(KorvelMaster::EVENT_OPEN_FIREWALLS_LIST);
    // The event above tests that the start screen's listeners are gone. This direct call goes
    // round them and tests that addFirewallsList itself refuses a second tab.
    master->addFirewallsList(std::nullopt);
    EXPECT_EQ(tabs()->tabs().size(), 1u);

    // Logout: the tabs go (disposed), the start screen comes back with its listeners, once.
    auto oldTabs = master->tabNavController.lock();
    headerBar().logoutButton()->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    EXPECT_TRUE(showsStartScreen());
    EXPECT_FALSE(master->tabNavController);
    EXPECT_FALSE(master->isFirewallsAdded);
    // The local strong reference keeps the old navigator alive after the main object let it go.
    // Without it there would be nothing left to ask whether it was disposed.
    EXPECT_TRUE(oldTabs->isDisposed()) << "the tab navigator and its tabs are disposed";
    EXPECT_FALSE(oldTabs->parent());

    // A sign-in: the Logout button shows, one tab opens even though the listeners were re-added.
    ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() = true;
    // The success flag is set before the event, because the switch to the tabs decides then
    // whether Logout shows. The Load List route above made the same switch without a sign-in and
    // got no button.
    startScreen().authenticationViewWrapper()->dispatchEvent(sq::controllers::LoginManager::EVENT_AUTHENTICATED);
    ASSERT_TRUE(tabs());
    EXPECT_EQ(tabs()->tabs().size(), 1u);
    EXPECT_TRUE(headerBar().loggedInOptionsShown());
}

TEST_F(KorvelMasterTest, WhatsNewTabFollowsTheListTabUnfocused) {
    auto notes = std::make_shared<sq::ui::navigator::vo::NavigatorViewVO>();
    notes->viewTitle = "What's New";
    start();
    // The base installs the real view; the test's descriptor stands in for it.
    sq::utils::WhatsNewChecker::viewFactory() = [notes](const auto&) { return notes; };
    // Set before the list opens, since opening it is what starts the delay for the notes tab.
    ConstantsKorvelVO::IS_RELEASE_NOTES_AVAILABLE() = true;
    startScreen().loadListWrapper()->dispatchEvent(KorvelMaster::EVENT_OPEN_FIREWALLS_LIST);
    ASSERT_EQ(tabs()->tabs().size(), 1u);
    // The clock is virtual: 199 ms and then 2 more make 201, so the two steps lie on either side
    // of the 200 ms delay without any real waiting.
    advance(199);
    EXPECT_EQ(tabs()->tabs().size(), 1u) << "not before 200 ms";
    advance(2);
    ASSERT_EQ(tabs()->tabs().size(), 2u);
    // Compares pointers, so the second tab must hold the very descriptor the factory returned and
    // not one with the same title.
    EXPECT_EQ(tabs()->tabs()[1].view, notes);
    EXPECT_TRUE(tabs()->tabs()[1].unfocused) << "the notes do not take the focus from the list";
}

// The main object can go with its delays pending and the stage still there (a test, a restart of
// the shell): neither the delay nor the stage's keys or frames may reach it afterwards.
TEST_F(KorvelMasterTest, AMasterThatGoesLeavesNothingToCallIt) {
    using platform::display::KeyboardEvent;
    // Noted before start because the stage may have listeners of its own. The later checks ask for
    // this earlier state and not for an empty stage.
    const bool keysBefore = stage->hasEventListener(KeyboardEvent::KEY_DOWN);
    const bool framesBefore = stage->hasEventListener(Event::ENTER_FRAME);
    auto notes = std::make_shared<sq::ui::navigator::vo::NavigatorViewVO>();
    start();
    sq::utils::WhatsNewChecker::viewFactory() = [notes](const auto&) { return notes; };
    ConstantsKorvelVO::IS_RELEASE_NOTES_AVAILABLE() = true;
    startScreen().loadListWrapper()->dispatchEvent(KorvelMaster::EVENT_OPEN_FIREWALLS_LIST);
    // Makes sure there is a key listener while the main object lives, as the check after its end
    // would mean little without one.
    ASSERT_TRUE(stage->hasEventListener(KeyboardEvent::KEY_DOWN));
    int tabsAsked = 0;
    sq::events::GlobalEventDispatcher::getInstance()->addEventListener(
        sq::ui::navigator::events::NavigatorTabEvent::EVENT_ADD_TAB, [&](Event&) { ++tabsAsked; });

    const std::weak_ptr<KorvelMaster> gone = master;
    // The stage and the fixture both hold the main object, so both references are dropped. If it
    // had not expired after that, something else, such as a pending delay or a listener, would
    // still own it.
    stage->removeChild(master);
    master.reset();
    ASSERT_TRUE(gone.expired());
    EXPECT_EQ(stage->hasEventListener(KeyboardEvent::KEY_DOWN), keysBefore);
    EXPECT_EQ(stage->hasEventListener(Event::ENTER_FRAME), framesBefore);
    // Past both delays it may have pending: the 200 ms of the notes tab and the longer one of the
    // migration dialog, which its own test puts at 500 ms.
    advance(KorvelMaster::MIGRATION_DIALOG_DELAY_MS + 1);
    frame();
    EXPECT_EQ(tabsAsked, 0) << "the What's New tab it had pending is not asked for";
    // With a living main object this key combination opens the exit confirmation, so an alert here
    // would mean that the stage still reaches the old one.
    key('Q', /*ctrl=*/true);
    EXPECT_FALSE(alert());
}

TEST_F(KorvelMasterTest, EveryFrameRaisesTheApplicationFrameEvent) {
    start();
    int frames = 0;
    sq::events::GlobalEventDispatcher::getInstance()->addEventListener(
        sq::events::ApplicationEvent::EVENT_APP_ENTER_FRAME, [&](Event&) { ++frames; });
    // Two frames must give exactly two events. A listener added twice would give four, and one
    // that removed itself after its first call would give one.
    frame();
    frame();
    EXPECT_EQ(frames, 2);
}

TEST_F(KorvelMasterTest, EveryAskingRouteShowsOneConfirmation) {
    struct Row {
        const char* story;
        std::function<void(KorvelMasterTest&)> ask;
    };
    // The code for Q is counted from Keyboard::A: 'Q' - 'A' is 16, so it is the sixteenth key code
    // after A.
    const std::vector<Row> rows{
        {"window close", [](KorvelMasterTest& t) { t.closeWindow(); }},
        {"Ctrl+Q", [](KorvelMasterTest& t) { t.key(platform::display::Keyboard::A + ('Q' - 'A'), true); }},
        {"SIGINT (the native exiting request)",
         [](KorvelMasterTest&) {
             EXPECT_FALSE(platform::sys::NativeApplication::getInstance()->requestExit()) << "the run goes on";
         }},
    };
    // One running shell serves the whole table, so a row has to end with its confirmation closed.
    // One left open would swallow the next row's request, and that row would then look at the old
    // alert.
    start();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.story);
        row.ask(*this);
        ASSERT_TRUE(alert());
        // Held on to, so that the second request can be compared with it and it can still be
        // looked up after Escape has closed it.
        auto shown = alert();
        EXPECT_EQ(shown->text(), "Are you sure you want to exit?");
        EXPECT_EQ(shown->title(), "Warning!");
        EXPECT_EQ(shown->buttons(), (std::vector<std::string>{"Exit", "Minimize", "Cancel"}));
        EXPECT_TRUE(platform::ui::PopUpManager::isModal(shown.get()));
        // Counted while the first confirmation is open, so other pop-ups that might be there do
        // not disturb the comparison.
        const int popUps = platform::ui::PopUpManager::popUpCount();
        row.ask(*this);
        EXPECT_EQ(platform::ui::PopUpManager::popUpCount(), popUps) << "a second request while open adds nothing";
        EXPECT_EQ(alert(), shown);
        key(platform::display::Keyboard::ESCAPE);
        EXPECT_FALSE(master->isExitConfirmationShowing) << "Escape answers Cancel";
        EXPECT_FALSE(platform::ui::PopUpManager::isPopUp(shown.get()));
        EXPECT_FALSE(platform::sys::NativeApplication::getInstance()->isExiting());
    }
}

TEST_F(KorvelMasterTest, TheAnswersMinimizeCancelOrExit) {
    start();
    closeWindow();
    // The answer is the index of the button in the order Exit, Minimize, Cancel, so moving a
    // button changes what these numbers mean.
    alert()->answer(1);  // Minimize
    EXPECT_TRUE(master->isMinimized);
    EXPECT_FALSE(master->isExitConfirmationShowing) << "the next request asks again";
    closeWindow();
    alert()->answer(2);  // Cancel
    EXPECT_FALSE(master->isExitConfirmationShowing);
    EXPECT_FALSE(platform::sys::NativeApplication::getInstance()->isExiting());

    advance(1000);  // the start-up checks write the marker
    // Without the marker in place first, the check after Exit that it is gone would pass even if
    // nothing had removed it.
    ASSERT_TRUE(RunMarkers::startFileExists());
    closeWindow();
    alert()->answer(0);  // Exit
    EXPECT_TRUE(platform::sys::NativeApplication::getInstance()->isExiting());
    EXPECT_TRUE(loop().stopRequested()) << "the frame loop ends, and main with it, with 0";
    EXPECT_FALSE(RunMarkers::startFileExists()) << "the next start finds a clean end";
}

TEST_F(KorvelMasterTest, SigtermEndsCleanlyWithoutAskingAndClosesTheSessionsFirst) {
    start();
    advance(1000);
    ASSERT_TRUE(RunMarkers::startFileExists());
    auto manager = qorxScripts::managers::KorvelConnectionManager::getInstance();
    auto record = std::make_shared<sq::valueObjects::ConnectionVO>();
    record->hostIP = "127.0.0.51";
    record->hostPort = 9;
    record->userName = "alice";
    // The record joins the manager's collection before it is connected, so the exit path can find
    // it there when it closes the sessions.
    manager->connectionAC()->add(record);
    ASSERT_TRUE(manager->connectNewFirewallItem(record));
    // The session is still being set up when the signal comes, so this covers closing one that has
    // not finished connecting.
    ASSERT_TRUE(record->isConnecting());
    // The order of two steps is tested from inside the first: the listener looks for the marker at
    // the moment the record is disconnected. It starts as false, so a disconnect that sends no
    // event fails as well.
    bool markerWhenClosed = false;
    record->addEventListener(sq::valueObjects::ConnectionVO::EVENT_PROPERTY_UPDATED, [&](Event&) {
        if (record->isDisconnectedManually()) markerWhenClosed = RunMarkers::startFileExists();
    });

    auto native = platform::sys::NativeApplication::getInstance();
    // Has to come before the kill: the default action of SIGTERM would end the test process
    // itself.
    native->installSignalHandlers();
    ::kill(::getpid(), SIGTERM);
    // Called by hand because the test does not leave the frame loop running, so the exit has taken
    // place before the checks below.
    native->processPendingSignals();
    EXPECT_FALSE(alert()) << "SIGTERM does not ask";
    EXPECT_TRUE(record->isDisconnectedManually()) << "the firewall session is closed";
    EXPECT_TRUE(markerWhenClosed) << "sessions close before the marker goes";
    EXPECT_FALSE(RunMarkers::startFileExists());
    EXPECT_TRUE(loop().stopRequested());
    EXPECT_EQ(logged("Exit: sessions closed, file writes done").size(), 1u);
}

TEST_F(KorvelMasterTest, LaunchArgumentsPresetTheLoginFormOnlyWhenBothAreThere) {
    struct Row {
        const char* story;
        std::vector<std::string> arguments;
        std::optional<std::string> customer;
        std::optional<std::string> password;
    };
    // Only the first = divides, so "-usepass=pa=ss=word" gives the password "pa=ss=word". A key
    // must match exactly, with its dash: "customer=x" and "-usepass2=z" give nothing. An empty
    // value counts as present and differs from an absent one. The reader returns either half
    // alone; that both are needed is decided in onInvokeEvent.
    const std::vector<Row> rows{
        {"both", {"-customer=alice@example.com", "-usepass=secret"}, "alice@example.com", "secret"},
        {"a password with =", {"-customer=a@b.c", "-usepass=pa=ss=word"}, "a@b.c", "pa=ss=word"},
        {"customer alone", {"-customer=alice@example.com"}, "alice@example.com", std::nullopt},
        {"no = at all", {"-customer=a@b.c", "-usepass"}, "a@b.c", std::nullopt},
        {"a later one replaces an earlier", {"-customer=x", "-customer=y", "-usepass=p"}, "y", "p"},
        {"empty value", {"-customer=", "-usepass=p"}, "", "p"},
        {"other keys", {"customer=x", "=y", "-usepass2=z"}, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.story);
        const auto found = KorvelMaster::readLaunchArguments(row.arguments);
        EXPECT_EQ(found.customer, row.customer);
        // Asserted before the values are compared, because reveal on an absent password would read
        // an empty optional.
        ASSERT_EQ(found.password.has_value(), row.password.has_value());
        if (row.password) {
            EXPECT_EQ(found.password->reveal(), *row.password);
        }
    }
}

// Records a preset instead of signing in.
class RecordingLoginForm : public ScreenPlaceholder, public IPresetLoginForm {
public:
    RecordingLoginForm() : ScreenPlaceholder("Login") {}
    // Keeps the pair in order of arrival, so the tests can tell a second preset from none by the
    // count alone.
    void setAuthentication(const std::string& user, const platform::runtime::Secret& password) override {
        presets.emplace_back(user, password);
    }
    std::vector<std::pair<std::string, platform::runtime::Secret>> presets;
};

TEST_F(KorvelMasterTest, TheInvokeEventFillsTheFormAndNeverLogsTheArguments) {
    // In place before start, since the sign-in section is made along with the start screen.
    SharedKorvelBridgeImp::screens().authentication = [](const auto&) {
        return std::make_shared<RecordingLoginForm>();
    };
    start();
    auto& form = dynamic_cast<RecordingLoginForm&>(*startScreen().authenticationViewWrapper());
    // The password has an = in it, so a split in the wrong place shows here too, and it is a text
    // that can be searched for in the log.
    platform::sys::InvokeEvent invoke({"-customer=alice@example.com", "-usepass=top=secret"}, "/");
    master->onInvokeEvent(invoke);
    ASSERT_EQ(form.presets.size(), 1u);
    EXPECT_EQ(form.presets[0].first, "alice@example.com");
    EXPECT_EQ(form.presets[0].second.reveal(), "top=secret");
    EXPECT_TRUE(master->startupChecksDone()) << "the start-up checks follow the invoke event";
    // Looks through the whole log and not just its last line, as any step from reading the
    // arguments to filling the form could have written the password.
    for (const auto& line : log->lines()) EXPECT_EQ(line.find("top=secret"), std::string::npos) << line;

    // The same form has one preset already, so the count must stay at 1: a customer without a
    // password neither adds a preset nor clears the first.
    platform::sys::InvokeEvent partial({"-customer=bob@example.com"}, "/");
    master->onInvokeEvent(partial);
    EXPECT_EQ(form.presets.size(), 1u) << "one of the two is not enough";
}

// Records the sign-ins it is asked for; the test raises the outcome.
class RecordingLoginManager : public sq::controllers::LoginManager {
public:
    void loginUser(const std::optional<std::string>& login,
                   const std::optional<platform::runtime::Secret>& password) override {
        // An absent name or password becomes an empty text, so the entry still has its slash. No
        // event is sent from here, which leaves the moment of success to the test.
        calls.push_back(login.value_or("") + "/" + (password ? std::string(password->reveal()) : std::string()));
    }
    std::vector<std::string> calls;
};

TEST_F(KorvelMasterTest, TheSharedFooterBannerAndSignInPageTakeTheirPlaces) {
    start();
    EXPECT_TRUE(std::dynamic_pointer_cast<shared::views::core::ApplicationFooter>(master->footer.lock()))
        << "the root panel's footer is the shared footer, not a placeholder";
    // The manager hands out the banner by its own interface, so it is cast to a control before it
    // can be asked for its parent.
    auto banner = std::dynamic_pointer_cast<platform::ui::UIControl>(
        master->applicationUpdateManager()->updateNotificationCompact());
    ASSERT_TRUE(banner) << "the product offers updates in the compact banner";
    EXPECT_TRUE(std::dynamic_pointer_cast<shared::views::containers::BusyOverlayHost>(
        sq::controllers::GenericCoreControls::busyOverlayHost()))
        << "server calls show the shared busy overlay";
    EXPECT_EQ(banner->parent(), master->header) << "the header carries the banner, so an offer is seen";
    sq::ui::errorConsole::ErrorConsole::error("A request failed");
    // Gives the error one frame to appear before the indicator is looked up.
    frame();
    auto indicator = sq::ui::errorConsole::views::ErrorConsoleIndicator::btnError();
    ASSERT_TRUE(indicator);
    auto footer = std::dynamic_pointer_cast<shared::views::core::ApplicationFooter>(master->footer.lock());
    EXPECT_EQ(indicator->parent(), footer->rightItemsContainer) << "the error indicator lands in the footer";
    auto page = std::dynamic_pointer_cast<PresetAuthenticationWindow>(startScreen().authenticationViewWrapper());
    ASSERT_TRUE(page) << "the start screen's sign-in section is the shared sign-in page";
    // Checked before the manager is replaced below, as afterwards the page would hold the
    // recording one.
    EXPECT_TRUE(std::dynamic_pointer_cast<qorxScripts::managers::KorvelLoginManager>(page->loginManager))
        << "the page signs in through the product's login manager";

    // The launch arguments' preset reaches the real page, which signs in once by itself; its
    // success switches to the logged-in tabs with the Logout button.
    auto manager = std::make_shared<RecordingLoginManager>();
    // Replaced before the invoke event, so the sign-in that the preset sets off is recorded and
    // does not go to a server.
    page->loginManager = manager;
    platform::sys::InvokeEvent invoke({"-customer=alice@example.com", "-usepass=top=secret"}, "/");
    master->onInvokeEvent(invoke);
    // The second frame also shows that the preset is used up: a page that signed in again on a
    // later frame would leave two entries in calls.
    frame();
    frame();
    EXPECT_EQ(page->userName(), "alice@example.com");
    EXPECT_EQ(manager->calls, std::vector<std::string>{"alice@example.com/top=secret"});
    // Raised on the page's manager and not on the section, so the page has to pass its success on
    // for the view to switch. Unlike the view switching test, this one does not set the success
    // flag itself.
    manager->dispatchEvent(std::make_shared<Event>(sq::controllers::LoginManager::EVENT_AUTHENTICATED));
    EXPECT_FALSE(showsStartScreen());
    ASSERT_TRUE(tabs());
    EXPECT_EQ(tabs()->tabs().size(), 1u);
    EXPECT_TRUE(headerBar().loggedInOptionsShown()) << "a server sign-in shows Logout";
    for (const auto& line : log->lines()) EXPECT_EQ(line.find("top=secret"), std::string::npos) << line;
}

TEST_F(KorvelMasterTest, MigrationCheckLooksForTheOlderVersionsDataUnderTheDataHome) {
    struct Row {
        const char* story;
        bool development;
        const char* oldId;
        // Absent means that the property is not stored at all. The two properties are read
        // differently: a declined value of false still lets the check run, while a processed value
        // stops it merely by being there, even as false.
        std::optional<bool> declined;
        std::optional<bool> processed;
        bool oldUserFolder;
        bool ownAddresses;
        // The dialog and the copy are separate outcomes. Without the old per-user folder the
        // address store is still copied but no dialog opens; with an address store of its own the
        // dialog opens but that file is kept.
        bool expectDialog;
        bool expectCopy;
    };
    const std::vector<Row> rows{
        {"production, old data there", false, "net.halvoric.KRV", std::nullopt, std::nullopt, true, false, true, true},
        {"development looks elsewhere", true, "net.halvoric.KRVDevelopment", std::nullopt, std::nullopt, true, false,
         true, true},
        {"declined as false still checks", false, "net.halvoric.KRV", false, std::nullopt, true, false, true, true},
        {"declined", false, "net.halvoric.KRV", true, std::nullopt, true, false, false, false},
        {"processed, even as false", false, "net.halvoric.KRV", std::nullopt, false, true, false, false, false},
        {"no old per-user folder", false, "net.halvoric.KRV", std::nullopt, std::nullopt, false, false, false, true},
        {"own address store there", false, "net.halvoric.KRV", std::nullopt, std::nullopt, true, true, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.story);
        // The two temporary folders live on through TearDown and SetUp, so they are emptied by
        // hand in between. Otherwise the store copied in one row would count as the program's own
        // in the next.
        TearDown();
        for (const auto& dir : {storage.path(), dataHome.path()})
            for (const auto& entry : stdfs::directory_iterator(dir)) stdfs::remove_all(entry.path());
        SetUp();
        std::vector<std::string> dialogs;
        struct Dialog : ScreenPlaceholder, IMigrationDialog {
            explicit Dialog(std::vector<std::string>* seen) : ScreenPlaceholder("Migration"), seen_(seen) {}
            // Notes the folder it is given, so the length of the list is also the number of times
            // a source was set.
            void setSourceFile(const std::string& folder) override { seen_->push_back(folder); }
            std::vector<std::string>* seen_;
        };
        // Installed anew for each row, because the factory refers to that row's own list.
        ShellViews::installed().migrationDialog = [&dialogs] { return std::make_shared<Dialog>(&dialogs); };
        const stdfs::path old = dataHome.path() / row.oldId / "Local Store";
        if (row.oldUserFolder) stdfs::create_directories(old / "korvelUser");
        stdfs::create_directories(old / "#SharedObjects/bin-debug/KorvelDevelopment.swf");
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before the main object looks for it.
        std::ofstream(old / "#SharedObjects/bin-debug/KorvelDevelopment.swf/KorvelUsedIPs.sol") << "old";
        if (row.ownAddresses) std::ofstream(storage.path() / "KorvelUsedIPs.sol") << "mine";
        // The stores have to be open before the two properties can be saved, and both must be
        // saved before start, where the check reads them.
        qorxScripts::managers::SOController::initialize();
        if (row.declined)
            qorxScripts::managers::SOController::saveProperty("doNotShowCookieCopyMessage", *row.declined);
        if (row.processed)
            qorxScripts::managers::SOController::saveProperty("isCookieCopyProcessedFromKRV2to3", *row.processed);
        ApplicationInfo::setMetadata(
            "packageName", Value(std::string(row.development ? "net.halvoric.KRV3.dev" : "net.halvoric.KRV3")));

        start();
        // 499 ms and then 2 more make 501, on either side of the 500 ms delay.
        advance(499);
        EXPECT_TRUE(dialogs.empty()) << "not before 500 ms";
        advance(2);
        EXPECT_EQ(dialogs.size(), row.expectDialog ? 1u : 0u);
        if (row.expectDialog && !dialogs.empty()) {
            EXPECT_EQ(dialogs[0], (old / "korvelUser").string());
        }
        // The copy runs on the file worker in real time, which advancing the virtual clock does
        // not move. The test waits up to 5 seconds for it, and the frame then lets the loop take
        // up what the worker handed back.
        platform::fs::FileWorker::instance().waitUntilIdle(5000);
        loop().runFrame();
        std::ifstream copied(storage.path() / "KorvelUsedIPs.sol");
        std::string text;
        // If the file does not exist the read fails and the text stays empty. That is the result
        // expected where nothing is copied and there is no store of its own, as in the declined
        // row.
        copied >> text;
        EXPECT_EQ(text, row.expectCopy ? "old" : (row.ownAddresses ? "mine" : "")) << "the old address store";
    }
}

}  // namespace
}  // namespace app

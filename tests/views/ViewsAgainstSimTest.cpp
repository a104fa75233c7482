/*
 * Drives the running program through its own widgets and waits for the results of real network and
 * file work. The fixture starts a simulator process, points the program at it through environment
 * variables and installs the views before a test calls start(). Each test then finds its form
 * through the shell or the stage, fills it in, dispatches a trigger and checks the header, the
 * tabs, the connection list or the stored file. Results that depend on the simulator are awaited
 * with pump().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "app/ShellFixture.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "qorxScripts/managers/ZELQPreferencesFile.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "shared/qorxScripts/valueObjects/UpdaterPreferencesVO.hpp"
#include "shared/views/others/AuthenticationWindow.hpp"
#include "sim/testing/SimProcess.hpp"
#include "support/net/PumpUntil.hpp"
#include "views/ProductViews.hpp"
#include "views/components/KorvelMultiStartView.hpp"
#include "views/components/ManualConnectionView.hpp"
#include "views/components/SettingsView.hpp"
#include "views/core/NativeTabNavController.hpp"
#include "views/others/Header.hpp"

// The screens in the whole program, headless, against the local stand-in of the service: signing
// in from the start screen, connecting a firewall by hand and storing changed preferences.

namespace {

using qorxScripts::implementation::SharedKorvelBridgeImp;
using qorxScripts::managers::KorvelConnectionManager;
using qorxScripts::managers::ZELQUpdater;
using shared::qorxScripts::valueObjects::ConstantsCoreVO;
using views::components::KorvelMultiStartView;
using views::components::ManualConnectionView;
using views::components::SettingsView;
using views::core::NativeTabNavController;
using views::others::Header;
namespace stdfs = std::filesystem;

// The same constants feed the simulator's scenario and the forms, so the two cannot drift apart.
// The account pair and the firewall pair differ, so mixing them up would not pass unnoticed.
constexpr const char* USER = "alice@example.com";
constexpr const char* PASSWORD = "web-secret-77";
constexpr const char* FIREWALL_USER = "alice";
constexpr const char* FIREWALL_PASSWORD = "fw-Secret-42";

class ViewsAgainstSimTest : public korvel::testing::ShellTest {
protected:
    // The order matters: the simulator must run before its certificate bundle and base URL can be
    // read, and both variables must be set before the statics are reset.
    void SetUp() override {
        ShellTest::SetUp();
        // The account refers to its firewall by the id "office", which must match the id in the
        // firewall list. The manual connection test looks the firewall up by that id too.
        nlohmann::json scenario = {{"accounts", {{{"user", USER}, {"password", PASSWORD}, {"firewalls", {"office"}}}}},
                                   {"firewalls",
                                    {{{"id", "office"},
                                      {"address", "127.0.0.2"},
                                      {"mode", "accept"},
                                      {"accounts", {{{"user", FIREWALL_USER}, {"password", FIREWALL_PASSWORD}}}}}}}};
        sim = std::make_unique<tools::sim::testing::SimProcess>(scenario);
        trust = std::make_unique<korvel::testing::ScopedEnv>("SSL_CERT_FILE", sim->caBundle().string());
        baseUrl = std::make_unique<korvel::testing::ScopedEnv>("KORVEL_BASE_URL", sim->baseUrl());
        // The statics read the base URL when they are set up.
        shared::qorxScripts::valueObjects::resetStaticsForTests();
        views::installProductViews();
        // Assigned after installProductViews(), so this factory is the one in force. The form
        // receives the login manager passed in by the caller.
        SharedKorvelBridgeImp::screens().authentication =
            [](const std::shared_ptr<shared::qorxScripts::controllers::LoginManager>& manager) {
                auto form = std::make_shared<shared::views::others::AuthenticationWindow>();
                form->loginManager = manager;
                return form;
            };
        stage->setSize(1128, 768);
    }
    // The shell goes down first, while the simulator can still answer it.
    void TearDown() override {
        ShellTest::TearDown();
        sim.reset();
    }
    // Frames with real time for the sim and a little virtual time for the program's own delays.
    bool pump(const std::function<bool()>& done, int boundMs = 15000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                for (const auto& line : log->lines()) std::cerr << line << "\n";
                return false;
            }
            advance(20);
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Casting to a reference throws std::bad_cast if another type is installed, so a wrong screen
    // fails at once.
    KorvelMultiStartView& startScreen() const { return dynamic_cast<KorvelMultiStartView&>(*master->multiStartView); }
    Header& header() const { return dynamic_cast<Header&>(*master->header); }
    // Null is a normal answer here: it means that no logged-in window is open, and tests use it
    // that way.
    NativeTabNavController* tabs() const {
        return dynamic_cast<NativeTabNavController*>(master->tabNavController.get());
    }

    std::unique_ptr<tools::sim::testing::SimProcess> sim;
    std::unique_ptr<korvel::testing::ScopedEnv> trust, baseUrl;
    korvel::testing::ScopedEnv noProxy{"no_proxy", "127.0.0.1,localhost"};
    // Must stay declared before xdgConfigHome, whose initializer reads this path. Members are
    // destroyed in reverse order, so the folder also outlives the variable's wrapper.
    korvel::testing::TempDir config;
    korvel::testing::ScopedEnv xdgConfigHome{"XDG_CONFIG_HOME", config.path().string()};
};

TEST_F(ViewsAgainstSimTest, SigningInFromTheStartScreenOpensTheListTabWithLogout) {
    start();
    auto form = std::dynamic_pointer_cast<shared::views::others::AuthenticationWindow>(
        startScreen().authenticationViewWrapper());
    ASSERT_TRUE(form);
    EXPECT_EQ(header().lblTitle->text(), std::optional<std::string>("WELCOME /LOGIN"));
    form->txtUserName->setText(USER);
    form->txtPassword->setText(PASSWORD);
    form->onSubmitAutRequested();
    // The null check comes first because there is no tab controller until sign-in succeeds.
    // Waiting for a non-empty tabMaps also makes the access to element 0 below valid.
    ASSERT_TRUE(pump([&] { return tabs() && !tabs()->tabMaps.empty(); })) << "no sign-in";
    EXPECT_TRUE(ConstantsCoreVO::IS_LOGGEDIN_SUCCESS());
    EXPECT_TRUE(header().isLoggedIn);
    EXPECT_TRUE(header().btnLogout->visible());
    EXPECT_EQ(tabs()->tabMaps[0].item->text, "FIREWALLS /HOME");

    header().btnLogout->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    frame();
    EXPECT_FALSE(master->tabNavController) << "the tabs are gone";
    EXPECT_TRUE(master->multiStartView->stage()) << "the start screen is back";
    EXPECT_FALSE(header().btnLogout->visible());
}

TEST_F(ViewsAgainstSimTest, AFirewallTypedInByHandIsAuthorised) {
    start();
    auto form = std::dynamic_pointer_cast<ManualConnectionView>(startScreen().manualConnectionWrapper());
    ASSERT_TRUE(form);
    click(startScreen().tabBarNavigator->tabBar()->indexToTab(1));
    frame();
    EXPECT_EQ(header().lblTitle->text(), std::optional<std::string>("WELCOME /MANUAL CONNECTION"));
    // The scenario names an address but no port, so the port has to come from the running
    // simulator.
    const auto& office = sim->firewall("office");
    form->cmbIP->setSelectedItem(platform::runtime::Value(office.address));
    form->txtPort->setText(std::to_string(office.port));
    form->txtUserName->setText(FIREWALL_USER);
    form->txtPassword->setText(FIREWALL_PASSWORD);
    form->txtFirewallName->setText("office-1");
    form->btnConnect->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    frame();
    // The record is taken right after the press, before the firewall has answered. The window
    // opens at that point already, while authorisation is awaited separately below.
    auto record = form->newConnection();
    ASSERT_TRUE(record);
    ASSERT_TRUE(tabs()) << "the entry opens the logged-in window";
    EXPECT_FALSE(header().btnLogout->visible()) << "no account sign-in, no Logout";
    ASSERT_TRUE(pump([&] { return record->isConnected(); })) << "the firewall did not authorise";
    EXPECT_TRUE(KorvelConnectionManager::getInstance()->connectionAC()->contains(record));
}

TEST_F(ViewsAgainstSimTest, ChangedPreferencesAreStored) {
    start();
    header().btnSettings->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    frame();
    // Keeps a reference to the window, so its stage() can still be asked after saving has closed
    // it.
    std::shared_ptr<SettingsView> window;
    for (const auto& child : stage->children())
        if (auto w = std::dynamic_pointer_cast<SettingsView>(child)) window = w;
    ASSERT_TRUE(window);
    // Index 3 of the list is the choice that is stored as 90, which the check on suggestedCleanOn
    // confirms below.
    window->ddlClean->setSelectedIndex(3);
    window->cbDebugColumn->setSelected(true);
    window->btnSave->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    frame();
    EXPECT_FALSE(window->stage());
    // The file is written in the background, so reading before the worker is idle could find it
    // absent or incomplete.
    platform::fs::FileWorker::instance().waitUntilIdle(5000);
    const auto file = stdfs::path(ZELQUpdater::userFolder()->resolvePath("preferences.zelu")->nativePath());
    ASSERT_TRUE(stdfs::exists(file));
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    shared::qorxScripts::valueObjects::UpdaterPreferencesVO stored;
    // Reading with the program's own parser checks the stored values without tying the test to the
    // file's layout.
    qorxScripts::managers::ZELQPreferencesFile::read(text, stored);
    EXPECT_EQ(stored.suggestedCleanOn, 90);
    EXPECT_TRUE(stored.isShowDebug);
    EXPECT_TRUE(KorvelConnectionManager::getInstance()->isDebugColumn()) << "the debug column follows at once";
}

}  // namespace

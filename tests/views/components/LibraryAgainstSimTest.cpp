// The Load List screen end to end against the sim: the user signs in for lists from the screen,
// the released lists are downloaded and shown, one is loaded into the engine, and the loaded
// list is saved under a name through the Save List dialog.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/display/Stage.hpp"
#include "platform/text/FixedAdvanceTextLayoutEngine.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/core/TextEngine.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/style/Theme.hpp"
#include "qorxScripts/lists/ListsFixture.hpp"
#include "qorxScripts/managers/ZELQDates.hpp"
#include "shared/themes/korvel/KorvelTheme.hpp"
#include "views/components/ZELQListView.hpp"
#include "views/popups/PopupSaveListTarget.hpp"
#include "views/renderers/LoadZELQRenderer.hpp"

namespace korvel::testing {
namespace {

using platform::runtime::Event;
using views::components::ZELQListView;
using views::popups::PopupSaveListTarget;

// The tests below rely on this content: Main has one firewall and Site two, and type and date make
// up the grid title, as in Main-03-15-2024.zelq.
const nlohmann::json TWO_LISTS = {{{"type", "Main"}, {"date", "03-15-2024"}, {"firewalls", {"office"}}},
                                  {{"type", "Site"}, {"date", "04-01-2024"}, {"firewalls", {"office", "lab"}}}};

// Adds a stage, an application and popups to the lists fixture, whose loop also drives the stage's
// frames.
class LibraryAgainstSim : public ListsTest {
protected:
    void SetUp() override {
        ListsTest::SetUp();
        platform::ui::Theme::resetForTests();
        // Installed before the stage and controls exist, so text is measured with fixed advances
        // from the start.
        platform::ui::setTextLayoutEngineForTests(std::make_shared<platform::text::FixedAdvanceTextLayoutEngine>());
        shared::themes::korvel::KorvelTheme::initializeTheme();
        stage = platform::display::Stage::create(1128, 768);
        app = std::make_shared<platform::ui::Application>();
        stage->addChild(app);
        // The program's own alerts stay countable; the screens' kit alerts show on the stage.
        platform::sys::AlertService::install(alerts.service());
        // Ties stage frames to the loop, so pumping the loop also lays out the screen. The token
        // is kept because the callback captures this and must be removed in TearDown.
        stageFrames = loop().addEventListener(Event::ENTER_FRAME, [this](Event&) {
            if (stage) stage->dispatchFrame();
        });
    }
    // Stops the frame callback first, so no frame runs on a half-dismantled stage, and calls the
    // base TearDown last because loop belongs to it.
    void TearDown() override {
        loop().removeEventListener(Event::ENTER_FRAME, stageFrames);
        platform::ui::PopUpManager::removeAllPopUps();
        if (screen) screen->dispose();
        screen.reset();
        if (stage && app) stage->removeChild(app);
        app.reset();
        stage.reset();
        platform::ui::PopUpManager::resetForTests();
        shared::themes::korvel::KorvelTheme::resetForTests();
        platform::ui::Theme::resetForTests();
        platform::ui::setTextLayoutEngineForTests(nullptr);
        ListsTest::TearDown();
    }
    // Presses and releases at the target's centre in stage coordinates: an unscaled 40 by 20
    // button at (100, 50) is hit at (120, 60). The target must already be laid out, or its size
    // and position are not yet meaningful.
    void click(const platform::display::DisplayObjectPtr& target) {
        const auto p = target->localToGlobal({target->width() / 2, target->height() / 2});
        stage->handleMouseDown(p.x, p.y);
        stage->handleMouseUp(p.x, p.y);
    }
    // A grid without a data provider gives an empty result, just like an empty list, so the test
    // waits for the provider separately. A missing title shows as a question mark.
    std::vector<std::string> gridTitles() const {
        std::vector<std::string> out;
        auto list = screen->gridZELQ->dataProvider();
        for (std::size_t i = 0; list && i < list->length(); ++i)
            out.push_back(list->valueAt(i).asObjectOf<sq::valueObjects::ZELQFileVO>()->titleInUI.value_or("?"));
        return out;
    }

    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<platform::ui::Application> app;
    std::shared_ptr<ZELQListView> screen;
    platform::runtime::ListenerToken stageFrames{};
    // Set during construction, before SetUp runs, so configuration looked up there goes to the
    // test's own folder.
    ScopedEnv ownConfig{"XDG_CONFIG_HOME", (storage.path() / "config").string()};
};

TEST_F(LibraryAgainstSim, SignInForListsDownloadLoadOneAndSaveItUnderAName) {
    startLists(TWO_LISTS);
    settle();
    screen = std::make_shared<ZELQListView>();
    screen->setWidth(1100);
    screen->setHeight(600);
    app->addChild(screen);
    // Counts instead of flagging, so the last check can show that saving did not raise the event
    // again.
    int opened = 0;
    screen->addEventListener(ZELQListView::EVENT_OPEN_FIREWALLS_LIST, [&opened](Event&) { ++opened; });
    // The grid pointer is tested first because the screen may not have built it yet.
    ASSERT_TRUE(pumpWithClock([&] { return screen->gridZELQ && screen->gridZELQ->dataProvider() != nullptr; }))
        << "the empty folder shows";
    EXPECT_TRUE(gridTitles().empty());

    // Sign in for lists from the screen, keeping the login.
    click(screen->btnCheckForUpdate);
    advance(20);
    ASSERT_TRUE(screen->loginHorizontalContainer->visible());
    screen->txtLoginUsername->setText(LIST_USER);
    screen->txtLoginPassword->setText(LIST_PASSWORD);
    // Ticked before submitting, as the checks on the label and savedUserLogin below depend on the
    // login being kept.
    click(screen->cbLoginRememberPassword);
    click(screen->btnLoginSubmit);
    ASSERT_TRUE(pumpWithClock([&] { return gridTitles().size() == 2; })) << "the released lists reach the grid";
    EXPECT_EQ(gridTitles(), (std::vector<std::string>{"Main-03-15-2024.zelq", "Site-04-01-2024.zelq"}));
    EXPECT_EQ(screen->cbRetrieveAutomatic->text().value_or(""),
              ZELQListView::TEXT_CB_RETRIEVE_AUTO + " (" + LIST_USER + ")")
        << "the saved login names the retrieval switch";
    EXPECT_EQ(updater->savedUserLogin, std::string(LIST_USER));

    // Load the first row into the engine: the firewall list opens.
    auto load = std::dynamic_pointer_cast<views::renderers::LoadZELQRenderer>(screen->gridZELQ->cellRendererAt(0, 4));
    ASSERT_TRUE(load);
    click(load);
    ASSERT_TRUE(pumpWithClock([&] { return opened == 1; })) << "loading ends in the screen's event";
    // Loading Site by mistake would give 2 here.
    EXPECT_EQ(manager->connectionAC()->length(), 1u) << "Main holds the office firewall";

    // Save the loaded list under a name in the program's storage.
    auto dialog = PopupSaveListTarget::open([this](bool isAppMaintained, const std::string& name) {
        if (isAppMaintained) updater->saveUrbitaryFileSys(name);
    });
    // Gives the dialog time to build its fields before they are filled in.
    advance(40);
    dialog->txtFileName->setText("Office Copy");
    click(dialog->btnSubmit);
    // The name is typed without an extension, and the saved file is expected to carry .zelq.
    const auto saved = userFolder() / "Office Copy.zelq";
    ASSERT_TRUE(pumpWithClock([&] { return std::filesystem::exists(saved); })) << "the named list is written";
    settle();
    for (const auto& r : updater->zelqFileListAC->source()) {
        // The downloaded lists carry their own release dates, so they are skipped.
        if (r->title != std::string("Office Copy.zelq")) continue;
        // For 15 March 2024 the expected text is 03 / 15 / 2024, with spaces and slashes, unlike
        // the dashes in the released lists.
        EXPECT_EQ(r->releaseDate,
                  qorxScripts::managers::ZELQDates::format(std::chrono::system_clock::now(), "%m / %d / %Y"))
            << "a list saved under a name shows its day as a listing will";
    }
    // Reads the folder again, so the grid should hold the two downloads plus the saved copy, three
    // rows.
    updater->getZELQFileSys();
    settle();
    ASSERT_TRUE(pumpWithClock([&] { return gridTitles().size() == 3; }));
    EXPECT_EQ(gridTitles().front(), "Main-03-15-2024.zelq");
    EXPECT_NE(std::find(gridTitles().begin(), gridTitles().end(), "Office Copy.zelq"), gridTitles().end());
    // Searches the raw file text, so a plain password anywhere in it would fail the check.
    EXPECT_EQ(readText(saved).find(FIREWALL_PASSWORD), std::string::npos) << "passwords are stored enciphered";
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace korvel::testing

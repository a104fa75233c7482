/*
 * Covers the preferences window from reading the stored values into its controls to writing them
 * back on Save. The fixture shares one ZELQUpdater with the window: tests set its preferences,
 * open a window, press controls and then compare the preferences again. A recurring rule is that
 * edits stay in the window until Save succeeds, while start at login acts at once. Network
 * addresses, process launches and write failures are replaced with controlled ones, and
 * settleFiles finishes pending file work where a result depends on it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/display/Keyboard.hpp"
#include "platform/fs/AtomicFile.hpp"
#include "platform/sys/RecordingProcessLauncher.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "qorxScripts/utils/StartAtLogin.hpp"
#include "shared/views/korvel/LogWindow.hpp"
#include "support/Observed.hpp"
#include "views/ViewsFixture.hpp"
#include "views/components/SettingsView.hpp"

namespace {

using platform::runtime::Event;
using qorxScripts::managers::ZELQUpdater;
using views::components::SettingsView;
namespace network = korvel::system::network;
namespace stdfs = std::filesystem;

// Passing nullopt as the address describes an interface without IPv4.
network::RawInterfaceItem interface(std::string name, std::optional<std::string> ipv4, bool enabled = true,
                                    bool loopback = false) {
    network::RawInterfaceItem item;
    item.name = std::move(name);
    item.ipv4 = std::move(ipv4);
    item.enabled = enabled;
    item.loopback = loopback;
    return item;
}

// Turns a wall clock time into a time point. std::tm counts years from 1900 and months from 0, so
// March 2024 is stored as 124 and 2; the -1 lets mktime work out daylight saving. The result
// depends on the zone in force at the call.
SettingsView::Date localDate(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

class SettingsViewTest : public korvel::testing::ViewsFixture {
protected:
    void SetUp() override {
        ViewsFixture::SetUp();
        // The lambda returns the member as it stands when called, so a test can still change the
        // list after SetUp, as long as it does so before opening the window.
        SettingsView::addressLister() = [this] { return interfaces; };
        interfaces.success = true;
        interfaces.entries = std::vector<network::RawInterfaceItem>{interface("eth0", "192.168.1.20")};
        updater = ZELQUpdater::getInstance();
        // A list update on record, so that the window asks for no folder listing unless told.
        prefs().lastUpdatedDate = localDate(2024, 3, 15, 14, 5, 9);
    }
    void TearDown() override {
        // The replaced lister holds a pointer to this fixture and must not outlive it.
        SettingsView::addressLister() = [] { return network::Network::networkInterfacesNative(true); };
        updater.reset();
        ViewsFixture::TearDown();
    }
    // Looks the preferences up at each call instead of keeping a reference to one object.
    shared::qorxScripts::valueObjects::UpdaterPreferencesVO& prefs() {
        return *ZELQUpdater::getInstance()->updaterPrefVO;
    }
    // Replaces the fixture's window with a new one, which reads the stored preferences afresh.
    // Values meant to be shown must be set before this call.
    void open(double width = 800, double height = 600) {
        window = std::make_shared<SettingsView>();
        window->setSize(width, height);
        platform::ui::PopUpManager::addPopUp(window, app, true, true);
        frame();
    }
    void save() {
        window->btnSave->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
        frame();
    }
    // Open means being on the stage. The pointer remains after closing, so a null check alone
    // would not tell.
    bool isOpen() const { return window && window->stage(); }
    bool noteShown() const { return window->lblNoSavedAuthMessage->visible(); }

    network::RawInterfaceList interfaces;
    std::shared_ptr<ZELQUpdater> updater;
    std::shared_ptr<SettingsView> window;
};

TEST_F(SettingsViewTest, StoredValuesPickTheirOptions) {
    struct Case {
        const char* story;
        double cleanOn;
        double every;
        bool autoOn;
        int cleanIndex;
        int everyIndex;
    };
    // The expected indexes follow the option lists: ages 1, 60 and 120 are entries 0, 2 and 4, and
    // an interval of 24 is entry 1. Entry 2 of the interval list is Never, reached either by the
    // switch being off or by a stored 0. An index of -1 means no selection.
    for (const Case& c : {Case{"one day is singular", 1, 24, true, 0, 1},
                          Case{"sixty days, automatic updates off", 60, 24, false, 2, 2},
                          Case{"on with an interval of 0 shows Never", 120, 0, true, 4, 2},
                          Case{"values no option names select nothing", 45, 12, true, -1, -1}}) {
        prefs().suggestedCleanOn = c.cleanOn;
        prefs().autoUpdateInEvery = c.every;
        prefs().isAutoUpdatesOn = c.autoOn;
        open();
        EXPECT_EQ(window->ddlClean->selectedIndex(), c.cleanIndex) << c.story;
        EXPECT_EQ(window->ddlCheckUpdateEvery->selectedIndex(), c.everyIndex) << c.story;
        // Takes the window down without saving, so the next case starts from the values it sets
        // itself.
        platform::ui::PopUpManager::removePopUp(window);
    }
}

TEST_F(SettingsViewTest, SavingWritesTheChosenOptionsAndKeepsWhatNoOptionShows) {
    // An interval other than Never needs a saved login; without one, Save would be blocked.
    updater->savedUserLogin = "lists@example.com";
    // 45 is not among the age options, which leaves that list without a selection. The stored
    // interval of 45 further down is likewise missing from its own list.
    prefs().suggestedCleanOn = 45;
    prefs().autoUpdateInEvery = 24;
    prefs().isAutoUpdatesOn = true;
    prefs().ipToBind = "10.9.9.9";
    prefs().setDefaultIPCheckInterval(45);
    open();
    EXPECT_EQ(window->ddlDefaultIPCheckInterval->selectedItem().asString(), "10 Seconds")
        << "an interval no option names leaves the list where it was";
    EXPECT_EQ(window->cmbIP2Bind->selectedIndex(), -1) << "an address the machine no longer has";
    window->ddlCheckUpdateEvery->setSelectedIndex(0);
    // Entry 6 is the one that switches the IP check off: saving it stores 0 and clears
    // isIPCheckEnabled.
    window->ddlDefaultIPCheckInterval->setSelectedIndex(6);
    save();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(prefs().suggestedCleanOn, 45) << "no option shown: the stored age stays";
    EXPECT_EQ(prefs().ipToBind, std::optional<std::string>("10.9.9.9")) << "no address chosen: the stored one stays";
    EXPECT_EQ(prefs().autoUpdateInEvery, 1);
    EXPECT_TRUE(prefs().isAutoUpdatesOn);
    EXPECT_EQ(prefs().defaultIPCheckInterval(), 0);
    EXPECT_FALSE(prefs().isIPCheckEnabled);
    ASSERT_TRUE(prefs().pingFrequency);
    EXPECT_EQ(prefs().pingFrequency->seconds, 60) << "no stored frequency: the first option is saved";

    open();
    // The untouched 45 has survived the first save and still matches no option in the new window.
    EXPECT_EQ(window->ddlClean->selectedIndex(), -1);
    window->ddlClean->setSelectedIndex(1);
    window->ddlCheckUpdateEvery->setSelectedIndex(2);
    window->ddlDefaultIPCheckInterval->setSelectedIndex(2);
    // Entry 0 is the prompt row. Choosing it clears the bind address, unlike the earlier -1, which
    // left the stored address alone.
    window->cmbIP2Bind->setSelectedIndex(0);
    save();
    EXPECT_EQ(prefs().suggestedCleanOn, 30);
    EXPECT_EQ(prefs().autoUpdateInEvery, 0);
    // Never is stored in two places, as an interval of 0 and as the switch turned off.
    EXPECT_FALSE(prefs().isAutoUpdatesOn);
    EXPECT_EQ(prefs().defaultIPCheckInterval(), 30);
    EXPECT_TRUE(prefs().isIPCheckEnabled);
    EXPECT_FALSE(prefs().ipToBind) << "\"Select an IP to bind\" chosen: no bind address";
    EXPECT_TRUE(stdfs::exists(ZELQUpdater::userFolder()->resolvePath("preferences.zelu")->nativePath()))
        << "the preferences were stored";
}

TEST_F(SettingsViewTest, ASaveThatCannotBeWrittenKeepsTheWindowWithItsEditsAndSaysWhy) {
    prefs().suggestedCleanOn = 60;
    prefs().isShowDebug = false;
    open();
    window->ddlClean->setSelectedIndex(1);
    window->cbDebugColumn->setSelected(true);
    // Makes the atomic writes fail with "disk full". The setting is global, so it is reset right
    // after the save; otherwise the retry below would fail too.
    platform::fs::AtomicFile::failWritesForTests(ENOSPC);
    save();
    platform::fs::AtomicFile::failWritesForTests(0);
    EXPECT_TRUE(isOpen()) << "the window stays for another try";
    EXPECT_EQ(window->ddlClean->selectedIndex(), 1) << "with the edits";
    EXPECT_EQ(prefs().suggestedCleanOn, 60) << "nothing not stored is in force";
    EXPECT_FALSE(prefs().isShowDebug);
    // The debug column is also held by the connection manager, which must not learn of a change
    // that was never stored.
    EXPECT_FALSE(qorxScripts::managers::KorvelConnectionManager::getInstance()->isDebugColumn());
    const auto shown = alertTexts();
    ASSERT_EQ(shown.size(), 1u);
    // The first line of the alert is the fixed text and the system's own reason follows it. rfind
    // with position 0 tests for a prefix.
    EXPECT_EQ(shown[0].rfind("Error!: " + ZELQUpdater::PREFERENCES_NOT_SAVED_TEXT + "\n", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("No space left on device"), std::string::npos) << shown[0];
    ASSERT_TRUE(answerAlert("OK"));
    frame();

    // Nothing is chosen again before this press: the edits still in the window are what gets
    // saved.
    save();
    EXPECT_FALSE(isOpen()) << "saved, the window closes";
    EXPECT_EQ(prefs().suggestedCleanOn, 30);
    EXPECT_TRUE(prefs().isShowDebug);
    EXPECT_TRUE(alertTexts().empty());
}

TEST_F(SettingsViewTest, WithoutASavedLoginAnIntervalBlocksSaveButAPendingReadDoesNot) {
    prefs().autoUpdateInEvery = 0;
    // The saved login is still being read: nobody knows yet that none is saved.
    stdfs::create_directories(ZELQUpdater::userFolder()->nativePath());
    // A file has to exist for a read to start, and its content must not be a valid login, so that
    // the read ends without finding one.
    std::ofstream(ZELQUpdater::userFolder()->resolvePath("userData.zelu")->nativePath()) << "not a saved login";
    updater->getSavedUserLogin();
    // Guards the premise: were the read already over, the check for a hidden note would prove
    // nothing.
    ASSERT_TRUE(updater->isReadingStoredSettings());
    open();
    window->ddlCheckUpdateEvery->setSelectedIndex(1);
    frame();
    EXPECT_FALSE(noteShown()) << "no red note while the saved login is being read";

    // The window must notice by itself that the read has ended; no control is touched before the
    // note is expected.
    settleFiles();
    ASSERT_FALSE(updater->isReadingStoredSettings());
    EXPECT_TRUE(noteShown()) << "the read found no login: now the note shows";
    const double before = prefs().autoUpdateInEvery;
    save();
    EXPECT_TRUE(isOpen()) << "Save does nothing while the note shows";
    EXPECT_EQ(prefs().autoUpdateInEvery, before);

    // Never needs no login, so the note goes away and Save works again.
    window->ddlCheckUpdateEvery->setSelectedIndex(2);
    frame();
    EXPECT_FALSE(noteShown());
    save();
    EXPECT_FALSE(isOpen());
}

TEST_F(SettingsViewTest, TheListingsAnswerShowsTheNewDateAndKeepsTheUsersEdits) {
    // A date in 2000 counts as never updated, which makes the window wait for the folder listing.
    prefs().lastUpdatedDate = localDate(2000, 1, 1, 0, 0, 0);
    prefs().suggestedCleanOn = 60;
    open();
    EXPECT_EQ(window->lblLastUpdatedOn->text(), std::optional<std::string>("Never Updated"));
    window->ddlClean->setSelectedIndex(4);
    window->cbDebugColumn->setSelected(true);
    // What the listing would find: a stored list released in 2024.
    prefs().lastUpdatedDate = localDate(2024, 3, 15, 14, 5, 9);
    // The test raises the listing's event itself, after setting the date the listing would have
    // found.
    updater->dispatchEvent(ZELQUpdater::EVENT_COLLECTION_UPDATED);
    frame();
    EXPECT_EQ(window->lblLastUpdatedOn->text(),
              std::optional<std::string>(SettingsView::lastUpdatedText(localDate(2024, 3, 15, 14, 5, 9))));
    // The stored age is still 60, which is entry 2. A refresh that reloaded every control would
    // have put the list back there.
    EXPECT_EQ(window->ddlClean->selectedIndex(), 4) << "the user's choice survives the refresh";
    EXPECT_TRUE(window->cbDebugColumn->selected());
}

TEST_F(SettingsViewTest, AWindowTakenAwayWithoutItsButtonsLeavesTheUpdaterNothingToCall) {
    prefs().lastUpdatedDate = localDate(2000, 1, 1, 0, 0, 0);
    open();
    // Without this the later check for no listener would pass even if the window had never
    // subscribed.
    ASSERT_TRUE(updater->hasEventListener(ZELQUpdater::EVENT_COLLECTION_UPDATED)) << "it waits for the listing";
    // Closed from outside, neither saved nor closed by its own button: nothing stops its listening
    // before it dies.
    platform::ui::PopUpManager::removePopUp(window);
    // Drops the test's own reference after the popup manager was told to let go, so that the
    // window can be destroyed.
    window.reset();
    frame();
    EXPECT_FALSE(updater->hasEventListener(ZELQUpdater::EVENT_COLLECTION_UPDATED))
        << "a listener of the dead window must not count as one";
    // The event is raised once more to show that nothing reaches into the destroyed window.
    updater->dispatchEvent(ZELQUpdater::EVENT_COLLECTION_UPDATED);
    frame();
}

TEST_F(SettingsViewTest, TheLastUpdateDateIsWrittenWithTheZonesOffset) {
    struct Case {
        const char* story;
        const char* zone;
        int year, month, day, hour, minute, second;
        const char* text;
    };
    // The number is UTC minus local time in minutes. In POSIX zone strings the sign is reversed,
    // so XXX-1 lies one hour ahead of UTC and gives -60, while YYY+5 lies five hours behind and
    // gives 300.
    for (const Case& c :
         {Case{"an hour ahead of UTC counts negative", "XXX-1", 2024, 3, 15, 14, 5, 9,
               "03 / 15 / 2024 (14:05:09 GMT-60)"},
          Case{"five hours behind has no plus sign", "YYY+5", 2023, 12, 1, 9, 0, 0, "12 / 01 / 2023 (09:00:00 GMT300)"},
          Case{"any date in 2000 means never", "XXX-1", 2000, 6, 1, 12, 0, 0, "Never Updated"}}) {
        {
            // TZ is changed for the inner block alone. tzset is called after the variable is set
            // and again after it is restored, so the C library does not keep the test's zone for
            // later tests.
            korvel::testing::ScopedEnv zone("TZ", c.zone);
            ::tzset();
            // localDate has to run inside this block: built in another zone, the same wall clock
            // time would be a different moment and print other hours.
            EXPECT_EQ(SettingsView::lastUpdatedText(localDate(c.year, c.month, c.day, c.hour, c.minute, c.second)),
                      c.text)
                << c.story;
        }
        ::tzset();
    }
}

TEST_F(SettingsViewTest, BindAddressesAreTheMachinesOwnIPv4AddressesOnce) {
    struct Case {
        const char* story;
        network::RawInterfaceItem item;
        bool offered;
    };
    const Case cases[] = {
        {"an interface that is up", interface("eth0", "192.168.1.20"), true},
        {"the same address on a second interface", interface("eth0:1", "192.168.1.20"), false},
        {"another address", interface("wlan0", "10.0.0.7"), true},
        {"loopback is never a way out", interface("lo", "127.0.0.1", true, true), false},
        {"an interface that is down", interface("eth1", "172.16.0.1", false), false},
        {"IPv6 only", interface("eth2", std::nullopt), false},
        {"text that is no address", interface("odd", "300.1.1.1"), false},
        {"text with something after the address", interface("odd2", "10.0.0.8 x"), false},
    };
    network::RawInterfaceList list;
    list.success = true;
    list.entries.emplace();
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        list.entries->push_back(c.item);
        // Builds the expected list from the same table, so the addresses must also come back in
        // the order of the interfaces.
        if (c.offered) expected.push_back(*c.item.ipv4);
    }
    EXPECT_EQ(SettingsView::bindAddressesFrom(list), expected);
    // The entries are left in place, so it is the failure flag alone that must empty the result.
    list.success = false;
    EXPECT_TRUE(SettingsView::bindAddressesFrom(list).empty()) << "a failed listing offers nothing";

    interfaces = list;
    interfaces.success = true;
    prefs().ipToBind = "10.0.0.7";
    open();
    EXPECT_EQ(window->ipsToBind->toArray(),
              (std::vector<std::string>{"Select an IP to bind", "192.168.1.20", "10.0.0.7"}));
    EXPECT_EQ(window->cmbIP2Bind->selectedIndex(), 2);
}

TEST_F(SettingsViewTest, StartAtLoginActsAtOnceAndSurvivesClosingWithoutSaving) {
    open();
    ASSERT_TRUE(window->startAtLoginUtil);
    const std::string entry = qorxScripts::utils::StartAtLogin::LINUX_FILE()->nativePath();
    // Checked before the box is touched, because ticking it writes this file for real; it must not
    // land in the user's own startup folder.
    EXPECT_EQ(entry.rfind(config.path().string(), 0), 0u) << "the test's own configuration folder";
    EXPECT_FALSE(window->cbStartAtLogin->selected());
    window->cbStartAtLogin->setSelected(true);
    // Save has not been pressed: ticking the box creates the entry immediately.
    EXPECT_TRUE(stdfs::exists(entry));
    window->dispatchEvent(Event::CLOSE);
    frame();
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(stdfs::exists(entry)) << "closing without saving keeps it";

    open();
    EXPECT_TRUE(window->cbStartAtLogin->selected()) << "a new window reads the state again";
    window->cbStartAtLogin->setSelected(false);
    EXPECT_FALSE(stdfs::exists(entry));
}

TEST_F(SettingsViewTest, RowsShowAndHideWithTheirSwitches) {
    open();
    EXPECT_FALSE(window->manualUpdateDateItem->visible());
    window->cbNeedManualUpdate->setSelected(true);
    EXPECT_TRUE(window->manualUpdateDateItem->visible());
    // Both properties matter: a row that is hidden but still part of the layout would leave a gap.
    EXPECT_TRUE(window->manualUpdateDateItem->includeInLayout());
    window->cbNeedManualUpdate->setSelected(false);
    EXPECT_FALSE(window->manualUpdateDateItem->includeInLayout());

    ASSERT_TRUE(window->cbEnablePing);
    window->cbEnablePing->setSelected(false);
    EXPECT_FALSE(window->ddlPingFrequency->enabled());
    window->cbEnablePing->setSelected(true);
    EXPECT_TRUE(window->ddlPingFrequency->enabled());
    // 25 lies above the upper limit, so the stepper must bring it down to 10 rather than refuse
    // it.
    window->nsPingFailSeconds->setValue(25);
    EXPECT_EQ(window->nsPingFailSeconds->value(), 10) << "the count stays within 1 to 10";

    EXPECT_FALSE(window->lblNoLogFileMessage->visible());
    // The user folder has no "logs" folder in this test, so pressing the button shows the message
    // instead of opening anything.
    window->btnOpenDebugFolder->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    EXPECT_TRUE(window->lblNoLogFileMessage->visible()) << "no per-user logs folder";
}

// Where no file manager can start, or xdg-open finds none, "Open" tells the user where the folder is.
TEST_F(SettingsViewTest, AnOpenNoFileManagerCanShowNamesTheFolder) {
    // The two buttons open different places: the debug logs lie under the updater's user folder
    // and the application logs under the application storage. Both folders are created so that a
    // missing folder cannot be the reason for an alert.
    const auto debugLogs = stdfs::path(ZELQUpdater::userFolder()->nativePath()) / "logs";
    const auto appLogs = storage.path() / "logs";
    stdfs::create_directories(debugLogs);
    stdfs::create_directories(appLogs);
    auto launcher = std::make_shared<platform::sys::RecordingProcessLauncher>();
    // From here on commands are recorded instead of run, so no real file manager starts.
    platform::sys::ProcessLauncher::install(launcher);
    korvel::testing::Alerts alerts;
    open();
    struct Case {
        const char* story;
        platform::ui::ButtonPtr button;
        stdfs::path folder;
        std::optional<int> exitCode;  // absent: xdg-open cannot start
        bool told;
    };
    const Case cases[] = {
        {"the debug logs shown", window->btnOpenDebugFolder, debugLogs, 0, false},
        {"no file manager for the debug logs", window->btnOpenDebugFolder, debugLogs, 3, true},
        {"xdg-open missing for the application logs", window->btnOpenAppLogFolder, appLogs, std::nullopt, true},
        {"no file manager for the application logs", window->btnOpenAppLogFolder, appLogs, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        // A launch that cannot start leaves no run to finish, so the steps below that check and
        // end the run are skipped for this case.
        if (!c.exitCode) launcher->failNextLaunch("xdg-open is not there");
        c.button->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
        if (c.exitCode) {
            ASSERT_FALSE(launcher->launched().empty());
            // The folder is the last argument of the most recent command. It is compared in
            // normalised form, without redundant separators or dots.
            EXPECT_EQ(launcher->launched().back().back(), c.folder.lexically_normal().string());
            // The outcome is known only when the command ends: exit code 0 stays silent, while 3
            // and 4 must lead to an alert.
            ASSERT_TRUE(launcher->finishRun({.exitCode = *c.exitCode, .output = {}, .timedOut = false}));
        }
        // Taking the alerts empties the collection, so an alert from one case is not counted in
        // the next.
        const auto shown = alerts.take();
        ASSERT_EQ(shown.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_NE(shown[0].find(c.folder.string()), std::string::npos) << "the alert names the folder";
        }
    }
    // The launcher is global as well, and would otherwise stay in place for later tests.
    platform::sys::ProcessLauncher::install(nullptr);
}

TEST_F(SettingsViewTest, TheUpdaterLogOpensOverTheWindowAndAShortScreenScrolls) {
    open(800, 600);
    window->btnCheckUpdaterLog->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    frame();
    std::shared_ptr<shared::views::korvel::LogWindow> log;
    // The log window is a popup of its own, so it is looked for among the stage's children and not
    // inside the preferences window.
    for (const auto& child : stage->children())
        if (auto l = std::dynamic_pointer_cast<shared::views::korvel::LogWindow>(child)) log = l;
    ASSERT_TRUE(log);
    EXPECT_DOUBLE_EQ(log->width(), 700);
    EXPECT_DOUBLE_EQ(log->height(), 600);
    log->dispatchEvent(Event::CLOSE);
    frame();
    EXPECT_FALSE(log->stage());

    EXPECT_GT(window->maxScrollY(), 0) << "rows that do not fit scroll";
}

TEST_F(SettingsViewTest, EscapeInAnOpenListOrCalendarClosesOnlyThatAndKeepsTheEdits) {
    prefs().suggestedCleanOn = 30;
    open();
    window->ddlClean->setSelectedIndex(3);  // "90 Days", not saved yet
    window->cbNeedManualUpdate->setSelected(true);
    frame();
    // Sends both halves of the key press, because a control may act on either, and then a frame
    // for the closing to take effect.
    auto escape = [this] {
        stage->handleKeyDown(platform::display::Keyboard::ESCAPE, 27);
        stage->handleKeyUp(platform::display::Keyboard::ESCAPE, 0);
        frame();
    };
    for (const auto& list : {window->ddlCheckUpdateEvery, window->ddlPingFrequency, window->cmbIP2Bind}) {
        // Keys go to the focused control first, so the focus must be on the list for it to have a
        // chance to take the Escape before the window does.
        stage->setFocus(list->button());
        list->openListView();
        frame();
        ASSERT_TRUE(list->isOpen());
        escape();
        EXPECT_FALSE(list->isOpen());
        EXPECT_TRUE(isOpen()) << "the open list took the Escape";
    }
    stage->setFocus(window->dfManualUpdate->button());
    window->dfManualUpdate->openDatePicker();
    frame();
    escape();
    EXPECT_FALSE(window->dfManualUpdate->isOpen());
    ASSERT_TRUE(isOpen()) << "the open calendar took the Escape";
    EXPECT_EQ(window->ddlClean->selectedIndex(), 3) << "the edit is still there";

    // Nothing is open any more, so this Escape gets through to the window and closes it, dropping
    // the unsaved 90 days.
    escape();
    EXPECT_FALSE(isOpen()) << "an Escape nobody took closes the window";
    EXPECT_EQ(prefs().suggestedCleanOn, 30) << "closed without saving";
}

TEST_F(SettingsViewTest, TheDateRowLinesUpWithTheFieldsAndTheRedNoteWrapsInsideTheWindow) {
    prefs().autoUpdateInEvery = 0;
    // The note stays hidden while a saved login is being read, so file work still pending is
    // finished before the window opens.
    settleFiles();
    open();
    window->cbNeedManualUpdate->setSelected(true);
    window->ddlCheckUpdateEvery->setSelectedIndex(1);
    frame();
    ASSERT_TRUE(noteShown()) << "no list login is saved";
    // The controls may sit in different containers, so their left edges are compared in global
    // coordinates instead of by their own x.
    auto globalX = [](const platform::display::DisplayObjectPtr& o) { return o->localToGlobal({0, 0}).x; };
    EXPECT_EQ(globalX(window->dfManualUpdate), globalX(window->cbNeedManualUpdate))
        << "the date picker sits in the column of fields, not under the labels";

    auto note = window->lblNoSavedAuthMessage;
    EXPECT_GT(note->textField()->numLines(), 1) << "the note wraps";
    // All boxes are measured against the stage, which gives them one coordinate space for the
    // comparisons below.
    const auto noteBox = note->getBounds(stage.get());
    const auto windowBox = window->getBounds(stage.get());
    EXPECT_LE(noteBox.x + noteBox.width, windowBox.x + windowBox.width) << "the note stays inside the window";
    // Staying inside the window is not enough: a note cut short would pass that check too.
    EXPECT_FALSE(note->isTruncated()) << "and shows whole";
    const auto next = window->cbNeedManualUpdate->getBounds(stage.get());
    EXPECT_LE(noteBox.y + noteBox.height, next.y) << "the note stays above the next row";
}

}  // namespace

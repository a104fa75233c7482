// The list acquisition end to end against the sim: the list login downloads the released lists
// into the store, a second run asks only for newer ones, a failed write is retried, the user's
// own list is retrieved and connected, the update timer works on the virtual clock, and every
// failure ends visibly.
#include <gtest/gtest.h>

#include <filesystem>

#include "qorxScripts/lists/ListsFixture.hpp"
#include "qorxScripts/managers/KorvelConnectionRetriever.hpp"
#include "qorxScripts/managers/ZELQDates.hpp"
#include "qorxScripts/managers/ZELQUserLoginManager.hpp"

namespace korvel::testing {
namespace {

namespace fs = std::filesystem;
using qorxScripts::managers::ZELQDates;
using qorxScripts::managers::ZELQUserLoginManager;
using sq::controllers::LoginManager;

// The dates run from the oldest release to the newest, 03-15, 04-01 and 05-20, so after a complete
// run the next request must carry 05-20-2024. The firewall names refer to the two that startLists
// gives the sim, office and lab.
const nlohmann::json THREE_LISTS = {{{"type", "Main"}, {"date", "03-15-2024"}, {"firewalls", {"office"}}},
                                    {{"type", "Site"}, {"date", "04-01-2024"}, {"firewalls", {"office", "lab"}}},
                                    {{"type", "Lab"}, {"date", "05-20-2024"}, {"firewalls", {"lab"}}}};

using ListsAgainstSim = ListsTest;

// Two runs against one sim: the first starts from an empty store, the second from what the first
// left on disk. Between them restart remakes the singletons, so whatever the second run knows must
// have been read from the files.
TEST_F(ListsAgainstSim, AListLoginStoresEveryReleasedListAndTheNextRunAsksOnlyForNewerOnes) {
    startLists(THREE_LISTS);
    updater->getZELQFileSys();
    settle();
    // The listeners go on the login object of the current updater, so this comes before the login
    // that is to be counted. It is called again after restart, which makes a new updater and so
    // leaves the old listeners behind.
    watchRuns();
    updater->onUserLogin(listLogin(true));
    // The end of the run alone is not enough to wait for: a written file reports half a second of
    // virtual time after it is on disk, so its entry may join the list later than the ending
    // event.
    ASSERT_TRUE(pumpWithClock([&] { return ended() == 1 && updater->zelqFileListAC->length() == 3; }));
    EXPECT_EQ(*runEnds, std::vector<std::string>{ZELQUserLoginManager::USER_GETZELQUPDATE});
    // storedTitles sorts, so the order here is alphabetical and not that of the releases. Entries
    // made by a download carry no extension, while those read from the folder after the restart
    // end in .zelq.
    EXPECT_EQ(storedTitles(), (std::vector<std::string>{"Lab-05-20-2024", "Main-03-15-2024", "Site-04-01-2024"}));
    EXPECT_EQ(lastUpdatedSent(), std::vector<std::string>{"01-01-2000"}) << "never updated: everything";
    EXPECT_FALSE(manager->isLastAuthenticationByMe()) << "the list account holds the session now";
    EXPECT_TRUE(overlays->current() == nullptr) << "the overlay went with the run";
    settle();
    // The date kept is that of the newest release stored, 05-20 out of 03-15, 04-01 and 05-20, and
    // not the day of the run.
    EXPECT_EQ(updater->updaterPrefVO->lastUpdatedDate, ZELQDates::localMidnight({2024, 5, 20}));
    EXPECT_TRUE(fs::exists(userFolder() / "userData.zelu")) << "the user chose to remember the login";

    // A second run: the stored lists are listed, their ages checked, and only newer ones asked for.
    restart();
    updater->getZELQFileSys();
    settle();
    EXPECT_EQ(storedTitles(),
              (std::vector<std::string>{"Lab-05-20-2024.zelq", "Main-03-15-2024.zelq", "Site-04-01-2024.zelq"}));
    for (const auto& r : updater->zelqFileListAC->source()) {
        EXPECT_TRUE(r->isCleanRequires()) << *r->title << " is far older than 60 days";
    }
    // An assertion that stops the test, because the login below is built from these saved values
    // and would mean nothing without them.
    ASSERT_EQ(updater->savedUserLogin, std::string(LIST_USER)) << "the saved login was read back";
    watchRuns();
    updater->onUserLogin(
        std::make_shared<Login>(Login::LOGIN, updater->savedUserLogin, updater->savedUserPassword, true));
    ASSERT_TRUE(pumpWithClock([&] { return ended() == 1; }));
    // The sim was not restarted, so its record still holds the request of the first run; the
    // second entry is the one this run added.
    EXPECT_EQ(lastUpdatedSent(), (std::vector<std::string>{"01-01-2000", "05-20-2024"}));
    EXPECT_EQ(alerts.take().back(), "NOTE!: No new updates available.") << "asked by hand: the user is told";
    expectPasswordNowhere();
    for (const auto& line : log->lines()) EXPECT_EQ(line.find(LIST_PASSWORD), std::string::npos) << line;
}

TEST_F(ListsAgainstSim, ListsEscapedTwiceByTheServerAreReadAsWell) {
    // The description holds characters that XML must escape, so a missed round of unescaping
    // shows: escaped twice, R&D travels as R&amp;amp;D, and undoing only one round would leave
    // R&amp;D in the record.
    nlohmann::json lists = {{{"type", "Escapes"},
                             {"date", "06-01-2024"},
                             {"firewalls", {{{"firewall", "office"}, {"desc", "R&D <lab> \"x\""}}}}}};
    startLists(lists, {{"listEscaping", "twice"}});
    watchRuns();
    updater->onUserLogin(listLogin(false));
    ASSERT_TRUE(pumpWithClock([&] { return ended() == 1 && updater->zelqFileListAC->length() == 1; }));
    // The text is checked after a trip through the stored file, so both the writing and the
    // reading of the list must keep it. A single record is there when the call returns, so no
    // frames are pumped first.
    manager->loadZELQFile(*updater->zelqFileListAC->get(0)->filePath);
    ASSERT_EQ(manager->connectionAC()->source().size(), 1u);
    EXPECT_EQ(manager->connectionAC()->source()[0]->description, "R&D <lab> \"x\"");
    EXPECT_FALSE(fs::exists(userFolder() / "userData.zelu")) << "not asked to remember";
}

TEST_F(ListsAgainstSim, AListWhoseWriteFailedIsDownloadedAgainByTheNextRun) {
    startLists(THREE_LISTS);
    // A folder under the file's own name makes the write of Main fail while Site and Lab go
    // through. The folder inside it keeps it from being empty, so a plain remove cannot clear it
    // out of the way.
    fs::create_directories(userFolder() / "Main-03-15-2024.zelq" / "in-the-way");
    watchRuns();
    updater->onUserLogin(listLogin(false));
    ASSERT_TRUE(pumpWithClock([&] { return ended() == 1 && updater->zelqFileListAC->length() == 2; }));
    settle();
    EXPECT_NE(sq::ui::errorConsole::ErrorConsole::log().find("ZELQ file write error: "), std::string::npos);
    // Had the date moved on to 05-20, the next run would ask only for lists after that day and
    // Main, of 03-15, would not be offered again.
    EXPECT_EQ(updater->updaterPrefVO->lastUpdatedDate, sq::valueObjects::UpdaterPreferencesVO::neverUpdatedDate())
        << "the oldest release is missing, so nothing after it counts as known";

    fs::remove_all(userFolder() / "Main-03-15-2024.zelq");
    updater->onUserLogin(listLogin(false));
    // The same watch counts both runs, hence 2. This run asks from the beginning again, so Site
    // and Lab must not be listed a second time if the length is to be 3.
    ASSERT_TRUE(pumpWithClock([&] { return ended() == 2 && updater->zelqFileListAC->length() == 3; }));
    settle();
    // A plain check for existence would also pass for a folder of this name, such as the one that
    // stood in the way.
    EXPECT_TRUE(fs::is_regular_file(userFolder() / "Main-03-15-2024.zelq"));
    EXPECT_EQ(updater->updaterPrefVO->lastUpdatedDate, ZELQDates::localMidnight({2024, 5, 20}));
}

TEST_F(ListsAgainstSim, TheUpdateTimerListsFirstThenSignsInWithTheSavedLoginWithoutAlerts) {
    startLists(THREE_LISTS);
    // The timer's run has nobody to ask for a login, so the saved one must be in place before the
    // hour is up.
    updater->saveLoadListAuthentication(true, std::string(LIST_USER), platform::runtime::Secret(LIST_PASSWORD));
    updater->updaterPrefVO->isAutoUpdatesOn = true;
    updater->updaterPrefVO->autoUpdateInEvery = 1;
    updater->initiateAutoUpdateTimer();
    watchRuns();
    // One hour is 3600000 ms. The clock stops 100 ms short of it, at 3599900, and the later step
    // of 200 carries it past. The frames in between give a request sent too early the time to show
    // in the sim's record.
    advance(3600000 - 100);
    pumpFrames(20);
    EXPECT_TRUE(httpRecords("names.nsf").empty()) << "nothing before the hour is up";
    advance(200);
    ASSERT_TRUE(pumpWithClock([&] { return ended() == 1 && updater->zelqFileListAC->length() == 3; }));
    EXPECT_TRUE(updater->isDirectoryListingAttempted) << "the folder was listed before the sign-in";
    // Drops the alerts shown so far, so that the check at the end sees only those of the second
    // run.
    alerts.take();
    // An hour later nothing is new: no alert on a timer's run.
    advance(3600000);
    ASSERT_TRUE(pumpWithClock([&] { return ended() == 2; }));
    EXPECT_EQ(lastUpdatedSent(), (std::vector<std::string>{"01-01-2000", "05-20-2024"}));
    EXPECT_TRUE(alerts.take().empty());
}

TEST_F(ListsAgainstSim, EveryFailureEndsTheRunVisibly) {
    struct Case {
        const char* story;
        nlohmann::json faults;
        std::string password;
        const char* console;  // what the error console must hold, or nullptr
        const char* alert;    // the alert shown, or nullptr
    };
    // Only the first case has a wrong password; the others sign in with the right one and let the
    // sim spoil one answer, chosen by its path. In that way each step of the run fails in turn:
    // the sign-in, the configuration, then the list.
    const std::vector<Case> cases = {
        {"a wrong password: the server answers with its sign-in page", nlohmann::json::array(), "wrong", nullptr,
         "Error!: Authentication failed.\nPlease correct your email address or password."},
        {"a sign-in page in capitals is still the sign-in page",
         {{{"path", "names.nsf"}, {"kind", "answer"}, {"body", "<HTML><BODY>Sign in</BODY>"}}},
         LIST_PASSWORD,
         nullptr,
         "Error!: Authentication failed.\nPlease correct your email address or password."},
        {"a configuration answer that names no list agent",
         {{{"path", "Flex.nsf/XMLKorvelConfig_v2"}, {"kind", "answer"}, {"body", "<root><agent/></root>"}}},
         LIST_PASSWORD,
         "names no list agent",
         nullptr},
        {"a list answer whose release holds no list",
         {{{"path", "Flex.nsf/XMLKorvelZELQList"},
           {"kind", "answer"},
           {"body",
            "<root><releaselist><release type=\"Main\" date=\"01-02-2024\"><zelq>plain words</zelq></release>"
            "</releaselist></root>"}}},
         LIST_PASSWORD,
         "the list answer cannot be read",
         nullptr},
        {"a list answer cut off in the middle",
         {{{"path", "Flex.nsf/XMLKorvelZELQList"}, {"kind", "malformed"}}},
         LIST_PASSWORD,
         "Load List data error: ",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        startLists(THREE_LISTS, {{"faults", c.faults}});
        watchRuns();
        updater->onUserLogin(listLogin(false, c.password));
        ASSERT_TRUE(pumpWithClock([&] { return ended() == 1; }));
        // Every case ends with the same event, so the console text or the alert is what tells one
        // failure from another.
        EXPECT_EQ(*runEnds, std::vector<std::string>{LoginManager::EVENT_AUTHENTICATION_FAILED});
        EXPECT_TRUE(overlays->current() == nullptr);
        // A null pointer means that the case makes no claim about the console, not that the
        // console must be empty; the same holds for the alert below.
        if (c.console) {
            EXPECT_NE(sq::ui::errorConsole::ErrorConsole::log().find(c.console), std::string::npos)
                << sq::ui::errorConsole::ErrorConsole::log();
        }
        if (c.alert) {
            auto shown = alerts.take();
            EXPECT_NE(std::find(shown.begin(), shown.end(), c.alert), shown.end());
        }
        EXPECT_EQ(updater->zelqFileListAC->length(), 0u);
        // Each case needs an engine and a store of its own: with the singletons gone, startLists
        // makes new ones for the next sim. The console is emptied too, or the text of one case
        // could satisfy the check of the next.
        updater.reset();
        KorvelConnectionManager::resetForTests();
        sim.reset();
        sq::ui::errorConsole::ErrorConsole::resetForTests();
    }
}

TEST_F(ListsAgainstSim, ListLoginsNeverOverlapAndOnlyTheLatestWaitingOneRuns) {
    startLists(THREE_LISTS);
    watchRuns();
    auto& login = *updater->userLoginClass;
    // No frame passes between the three calls, so the second and third arrive while the first run
    // is still under way. Each sets its own date beforehand, which marks its request in the sim's
    // record: the first must still send 01-01-2000 although the field has changed twice by then.
    login.lastDateUpdate = "01-01-2000";
    login.loginUser(listLogin(false));
    login.lastDateUpdate = "03-31-2024";
    login.loginUser(listLogin(false));
    login.lastDateUpdate = "04-30-2024";
    login.loginUser(listLogin(false));
    ASSERT_TRUE(pumpWithClock([&] { return ended() == 2; }));
    // Further frames after the second end, so that a third run, if one had been queued, would have
    // time to show.
    pumpFrames(20);
    EXPECT_EQ(ended(), 2u) << "the middle request was replaced by the latest";
    EXPECT_EQ(lastUpdatedSent(), (std::vector<std::string>{"01-01-2000", "04-30-2024"}));
    EXPECT_EQ(httpRecords("names.nsf").size(), 2u) << "each run signed in after the one before had ended";
}

TEST_F(ListsAgainstSim, TheUsersOwnListIsRetrievedAfterAListLoginAndConnectedByTheEngine) {
    startLists(THREE_LISTS);
    signInAndWait();
    ASSERT_TRUE(manager->isLastAuthenticationByMe());
    watchRuns();
    updater->onUserLogin(listLogin(false));
    ASSERT_TRUE(pumpWithClock([&] { return ended() == 1; }));
    // The list login has taken the session over from Alice. This is the state the test needs,
    // since it is what makes the retrieval sign her in again.
    ASSERT_FALSE(manager->isLastAuthenticationByMe());

    auto retriever = std::make_shared<qorxScripts::managers::KorvelConnectionRetriever>();
    std::vector<std::string> outcome;
    int hooked = 0;
    retriever->setNativeConnectionDictionaryUpdateFunction([&](const auto&) { ++hooked; });
    // Both callbacks write to one vector, so comparing it with a single entry checks the result
    // and also that the caller was told once.
    retriever->retrieve(
        qorxScripts::valueObjects::URLDescriptorKRVVO::ME_CONNECTIONLIST(),
        [&] {
            outcome.push_back("success");
            manager->connectCurrentFirewallList();
        },
        [&](const std::string& text) { outcome.push_back("error:" + text); });
    ASSERT_TRUE(pumpWithClock([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, std::vector<std::string>{"success"});
    // Three sign-ins in all: Alice at the start, the list account, then Alice again.
    EXPECT_EQ(httpRecords("names.nsf").size(), 3u) << "Alice was signed in again before her list was asked for";
    EXPECT_TRUE(manager->isLastAuthenticationByMe());
    EXPECT_EQ(hooked, 2);
    ASSERT_EQ(manager->connectionAC()->source().size(), 2u);
    ASSERT_TRUE(manager->servicesAC());
    EXPECT_EQ(manager->servicesAC()->length(), 1u);
    ASSERT_TRUE(pumpWithClock([&] {
        for (const auto& r : manager->connectionAC()->source())
            if (!r->isConnected()) return false;
        return true;
    }));

    // A firewall whose log box is ticked keeps it through a reload, matched by its entry, not by
    // its address alone.
    const auto ticked = manager->connectionAC()->source()[0];
    // The tick is put on the first of the two records and the list is then fetched anew, so the
    // expected true, false shows that it came back on the same entry and did not spread to the
    // other.
    manager->setIPSelected(ticked, true);
    outcome.clear();
    retriever->retrieve(
        qorxScripts::valueObjects::URLDescriptorKRVVO::ME_CONNECTIONLIST(), [&] { outcome.push_back("success"); },
        [&](const std::string& text) { outcome.push_back("error:" + text); });
    ASSERT_TRUE(pumpWithClock([&] { return !outcome.empty(); }));
    ASSERT_EQ(outcome, std::vector<std::string>{"success"});
    std::vector<bool> selected;
    for (const auto& r : manager->connectionAC()->source()) selected.push_back(r->isSelected());
    EXPECT_EQ(selected, (std::vector<bool>{true, false}));
    expectPasswordNowhere();
}

TEST_F(ListsAgainstSim, AFailedRetrievalKeepsTheListAndTellsTheCallerOnce) {
    struct Case {
        const char* story;
        nlohmann::json faults;
        bool listLoginFirst;
    };
    // In the second case the fault skips two sign-ins, those of Alice and of the list account, and
    // spoils the third, which the retrieval itself makes. That case therefore needs the list login
    // first.
    const std::vector<Case> cases = {
        {"the own list answered with a web page",
         {{{"path", "Flex.nsf/XMLKorvelGetAppletConfig_v2_0"}, {"kind", "html"}}},
         false},
        {"the new sign-in after a list login not accepted",
         {{{"path", "names.nsf"}, {"kind", "answer"}, {"skip", 2}, {"body", "<root><status>denied</status></root>"}}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        startLists(THREE_LISTS, {{"faults", c.faults}});
        signInAndWait();
        if (c.listLoginFirst) {
            watchRuns();
            updater->onUserLogin(listLogin(false));
            ASSERT_TRUE(pumpWithClock([&] { return ended() == 1; }));
        }
        auto before = manager->connectionAC();
        auto retriever = std::make_shared<qorxScripts::managers::KorvelConnectionRetriever>();
        std::vector<std::string> outcome;
        retriever->retrieve(
            qorxScripts::valueObjects::URLDescriptorKRVVO::ME_CONNECTIONLIST(), [&] { outcome.push_back("success"); },
            [&](const std::string& text) { outcome.push_back(text); });
        ASSERT_TRUE(pumpWithClock([&] { return !outcome.empty(); }));
        // Time for a second outcome to arrive, which the comparison with a single entry would then
        // catch.
        pumpFrames(10);
        EXPECT_EQ(outcome, std::vector<std::string>{qorxScripts::managers::KorvelConnectionRetriever::PROBLEM_TEXT});
        EXPECT_EQ(alerts.take().back(), "Error!: " + qorxScripts::managers::KorvelConnectionRetriever::PROBLEM_TEXT);
        // In the first case the list is asked for once and answered with a web page; in the second
        // the refused sign-in comes before the request, so the sim must have no record of one.
        EXPECT_TRUE(httpRecords("Flex.nsf/XMLKorvelGetAppletConfig_v2_0").size() == (c.listLoginFirst ? 0u : 1u))
            << "an unaccepted sign-in asks for nothing";
        updater.reset();
        KorvelConnectionManager::resetForTests();
        sim.reset();
    }
}

}  // namespace
}  // namespace korvel::testing

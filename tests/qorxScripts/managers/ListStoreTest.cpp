// The list updater's store against a real folder: listing, writing downloads and named lists,
// deleting, bookmarks, its two small files and when they are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "qorxScripts/managers/ListStoreFixture.hpp"
#include "qorxScripts/managers/ZELQDates.hpp"
#include "qorxScripts/managers/ZELQPreferencesFile.hpp"
#include "qorxScripts/managers/ZELQSavedLoginFile.hpp"
#include "qorxScripts/managers/ZELQUserLoginManager.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/utils/HalvoricAccess.hpp"

namespace korvel::testing {
namespace {

namespace fs = std::filesystem;
using qorxScripts::managers::ZELQDates;
using qorxScripts::managers::ZELQPreferencesFile;
using qorxScripts::managers::ZELQSavedLoginFile;
using qorxScripts::managers::ZELQUserLoginManager;
using sq::valueObjects::ZELQFileVO;

// Plants files in the user folder, drives the updater through its calls, and compares its rows,
// its preferences record and the bytes on disk. Stored files are read, and downloads written,
// asynchronously, so a test settles them before it looks at the result, or looks first on purpose
// to catch the state in between. A restart drops what is in memory, so what is found after it came
// from the folder. This small list document is the content of the planted lists and the downloads.
constexpr const char* LIST = "<?xml version=\"1.0\" encoding=\"utf-8\"?><root><config fileListName=\"x\"/></root>";

// Goes through the real release reader, so the record has the title and dates a server answer
// would give it: "Main" with 03-15-2024 becomes "Main-03-15-2024". The list sits in a CDATA
// section so that its own XML declaration does not break the outer document.
std::shared_ptr<ZELQFileVO> download(const std::string& type, const std::string& date) {
    auto text = std::string("<root><releaselist><release type=\"") + type + "\" date=\"" + date + "\"><zelq><![CDATA[" +
                LIST + "]]></zelq></release></releaselist></root>";
    auto result = ZELQUserLoginManager::readReleases(sq::utils::HalvoricAccess::parse(text));
    return result->collection->get(0);
}

using ListStore = ListStoreTest;

TEST_F(ListStore, AListingShowsTheStoredListsWithTheirReleaseDaysNewestListedFirst) {
    plant("Site-03-07-2024.zelq", LIST);
    plant("Main-01-15-2024.zelq", LIST);
    plant("notes.txt", "not a list");
    plant("autoload.zelq", LIST);
    plant("Mine.zelq", LIST);
    // Has the form of a dated name, but 31 February does not exist.
    plant("Odd-02-31-2024.zelq", LIST);
    plant("UPPER.ZELQ", LIST);
    // A directory with the right extension, so a name alone does not make a list.
    fs::create_directories(userFolder() / "folder.zelq");
    list();
    auto records = updater->zelqFileListAC->source();
    std::vector<std::string> names = titles();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Main-01-15-2024.zelq", "Mine.zelq", "Odd-02-31-2024.zelq",
                                               "Site-03-07-2024.zelq"}))
        << "other files, the autoload file, folders and other letter cases of the extension are not lists";
    for (const auto& r : records) {
        if (r->title == "Site-03-07-2024.zelq") {
            EXPECT_EQ(r->releaseDate, "03 / 07 / 2024");
            // The one date in the name is kept in three forms: as text, as local midnight and as
            // milliseconds of UTC midnight. The last two differ by the zone's offset, so they must
            // not be mixed.
            EXPECT_EQ(r->releaseDateDateField, ZELQDates::localMidnight({2024, 3, 7}));
            EXPECT_EQ(r->releaseDateEpoch, ZELQDates::utcMidnightMs({2024, 3, 7}));
        } else if (r->title == "Odd-02-31-2024.zelq" || r->title == "Mine.zelq") {
            // A date that does not exist is not rolled into March: the file's own date serves.
            EXPECT_EQ(ZELQDates::localDay(*r->releaseDateDateField).year,
                      ZELQDates::localDay(std::chrono::system_clock::now()).year)
                << *r->title;
        }
    }
    // Only a lower bound, because the lists without a usable date carry their file's own, which is
    // later than March 2024.
    EXPECT_GE(updater->updaterPrefVO->lastUpdatedDate, *ZELQDates::localMidnight({2024, 3, 7}));
    EXPECT_TRUE(fs::exists(userFolder() / "preferences.zelu")) << "a listing writes the preferences";
}

// listFileFor turns a name into a file directly inside the user folder or gives nothing, so a name
// from outside can neither leave the folder nor hide there.
TEST_F(ListStore, ListNamesFromServersAndUsersStayInsideTheFolder) {
    struct Case {
        const char* story;
        std::string name;
        const char* file;  // nullptr: refused
    };
    // In "../../.bashrc" both slashes and both leading dots become underscores, while later dots
    // stay, which gives "___.._.bashrc". A name of only "." or ".." is refused, not rewritten. The
    // NUL case passes its length of 3, since a plain literal would end after the "a".
    const std::vector<Case> cases = {
        {"a release title", "Main-03-15-2024", "Main-03-15-2024.zelq"},
        {"a title ending in the extension keeps one", "Site.zelq", "Site.zelq"},
        {"the extension in another letter case is written in lower case", "Site.ZELQ", "Site.zelq"},
        {"a slash would name another folder", "../../.bashrc", "___.._.bashrc.zelq"},
        {"a backslash too", "a\\b", "a_b.zelq"},
        {"a leading dot would hide the file", ".hidden", "_hidden.zelq"},
        {"control characters", std::string("tab\there\nnewline"), "tab_here_newline.zelq"},
        {"a NUL inside", std::string("a\0b", 3), "a_b.zelq"},
        {"nothing", "", nullptr},
        {"this folder", ".", nullptr},
        {"the folder above", "..", nullptr},
    };
    for (const auto& c : cases) {
        auto file = ZELQUpdater::listFileFor(c.name);
        if (!c.file) {
            EXPECT_FALSE(file) << c.story;
            continue;
        }
        ASSERT_TRUE(file) << c.story;
        // The full path is compared, so the folder is checked along with the name.
        EXPECT_EQ(fs::path(file->nativePath()), userFolder() / c.file) << c.story;
    }
}

// True from saveZELQFileSys means that the write was started, not that it is finished. The row and
// the date of the last update follow only when the completion is delivered.
TEST_F(ListStore, ADownloadIsWrittenOnceAndMovesTheLastUpdateOnlyWhenItIsOnDisk) {
    auto main = download("Main", "03-15-2024");
    ASSERT_TRUE(updater->saveZELQFileSys(main));
    // This is another record object with the same title, so the updater must recognise it by its
    // file and not by identity.
    EXPECT_FALSE(updater->saveZELQFileSys(download("Main", "03-15-2024"))) << "its file is known: not again";
    // Looked at before anything is settled. Moving the date now would lose the release if the
    // write failed later.
    EXPECT_EQ(updater->updaterPrefVO->lastUpdatedDate, sq::valueObjects::UpdaterPreferencesVO::neverUpdatedDate())
        << "nothing is stored yet";
    settleWrites();
    // A row added by a download has the title without the extension, unlike a row made by a
    // listing.
    EXPECT_EQ(titles(), std::vector<std::string>{"Main-03-15-2024"});
    EXPECT_EQ(updater->updaterPrefVO->lastUpdatedDate, ZELQDates::localMidnight({2024, 3, 15}));
    EXPECT_EQ(readText(userFolder() / "Main-03-15-2024.zelq"), LIST) << "the document as sent";
    // Only the owner may read the list, and only the owner may enter the folder.
    EXPECT_EQ(modeOf(userFolder() / "Main-03-15-2024.zelq"), 0600u);
    EXPECT_EQ(modeOf(userFolder()), 0700u);

    auto refused = download("../x", "03-16-2024");
    // Replaces the title the reader made by one that listFileFor refuses, so no write starts and
    // the reason goes to the error console.
    refused->title = "..";
    EXPECT_FALSE(updater->saveZELQFileSys(refused));
    EXPECT_NE(sq::ui::errorConsole::ErrorConsole::log().find("ZELQ file write error: "), std::string::npos);
}

// The last-update date says from where to ask for releases. It must not pass a release that
// failed, even when a newer one was stored, or that gap would never be filled.
TEST_F(ListStore, AFailedWriteIsForgottenSoThatALaterRunDownloadsItAgain) {
    // A folder where the file should go makes the write fail.
    fs::create_directories(userFolder() / "Main-04-01-2024.zelq" / "inside");
    auto older = download("Main", "04-01-2024");
    auto newer = download("Main", "04-02-2024");
    ASSERT_TRUE(updater->saveZELQFileSys(older));
    // Started before the first one has reported, so the newer release succeeds while the older one
    // fails.
    ASSERT_TRUE(updater->saveZELQFileSys(newer));
    settleWrites();
    EXPECT_NE(sq::ui::errorConsole::ErrorConsole::log().find("ZELQ file write error: "), std::string::npos);
    EXPECT_EQ(titles(), std::vector<std::string>{"Main-04-02-2024"});
    EXPECT_EQ(updater->updaterPrefVO->lastUpdatedDate, sq::valueObjects::UpdaterPreferencesVO::neverUpdatedDate())
        << "the failed release is older: the next run must still ask for it";

    fs::remove_all(userFolder() / "Main-04-01-2024.zelq");
    // A title still remembered would be turned down here, as in the test above, so true shows that
    // the failure cleared it.
    ASSERT_TRUE(updater->saveZELQFileSys(download("Main", "04-01-2024"))) << "forgotten, so written again";
    settleWrites();
    EXPECT_TRUE(fs::is_regular_file(userFolder() / "Main-04-01-2024.zelq"));
    // The date goes straight to 2 April, not just to the 1 April release written last: the newer
    // one had been waiting for it.
    EXPECT_EQ(updater->updaterPrefVO->lastUpdatedDate, ZELQDates::localMidnight({2024, 4, 2}))
        << "with the gap filled, the newer release held back counts";
}

TEST_F(ListStore, AListSavedUnderANameKeepsItsRowAndBookmarkAcrossListings) {
    plant("Kept-01-02-2024.zelq", LIST);
    list();
    updater->saveUrbitaryFileSys("My lab");
    settleWrites();
    // The saved list is added behind the existing row, with its extension, so index 1 below is the
    // new one.
    ASSERT_EQ(titles(), (std::vector<std::string>{"Kept-01-02-2024.zelq", "My lab.zelq"}));
    auto mine = updater->zelqFileListAC->get(1);
    mine->setIsBookmarked(true);
    // Setting the star changes only the record; this call stores it under the list's name.
    updater->saveZELQBookmark(mine);
    updater->saveUrbitaryFileSys("My lab");
    settleWrites();
    EXPECT_EQ(updater->zelqFileListAC->length(), 2u) << "saving again adds no second row";

    // Drops the shared objects and their controller as well as the updater, so the bookmark has to
    // come back from disk.
    restart();
    list();
    bool bookmarked = false;
    // Looks through all rows, because a new listing need not keep the order in which they were
    // added.
    for (const auto& r : updater->zelqFileListAC->source())
        bookmarked |= r->title == "My lab.zelq" && r->isBookmarked();
    EXPECT_TRUE(bookmarked) << "the bookmark is found by the name the listing shows";

    // The empty map below relies on row 0 being the bookmarked list: "My lab" has the date of its
    // file, today, and so comes before the list of January 2024. The bookmark itself goes only
    // with the listing that follows.
    updater->onZELQDelete(updater->zelqFileListAC->get(0));
    list();
    EXPECT_EQ(updater->zelqBookmarkMap.size(), 0u) << "a bookmark of a deleted list goes at the next listing";
}

// Follows a write asked for while the first read is pending: it is held, the read is applied, the
// events go out and the held write then stores the merged record.
TEST_F(ListStore, PreferenceWritesWaitForTheFirstReadSoTheStoredOnesAreNeverLost) {
    sq::valueObjects::UpdaterPreferencesVO stored;
    stored.pingFrequency = qorxScripts::valueObjects::ConstantsKorvelVO::pingFrequencyCollection().front();
    // Differs from the default of 60, as isShowDebug does from false, so defaults written over the
    // file would show.
    stored.suggestedCleanOn = 30;
    stored.isShowDebug = true;
    plant("preferences.zelu", ZELQPreferencesFile::write(stored));
    // Made again by hand, without settling, so that the read stays under way.
    updater.reset();
    KorvelConnectionManager::resetForTests();
    manager = KorvelConnectionManager::getInstance();
    updater = ZELQUpdater::getInstance();
    std::vector<std::string> order;
    // The two events come from different objects, the manager and the updater, so both listeners
    // write into one list to show their order.
    manager->addEventListener(ZELQUpdater::EVENT_SHOW_DEBUG_COLUMN,
                              [&](platform::runtime::Event& e) { order.push_back(e.type()); });
    updater->addEventListener(ZELQUpdater::EVENT_COOKIES_LOADED,
                              [&](platform::runtime::Event& e) { order.push_back(e.type()); });
    // Asked before the read has come back: held, not written over the stored file.
    updater->updaterPrefVO->autoLoadedFileListTitle = "latest";
    updater->saveUpdaterPreferences();
    // The file is byte for byte as planted, so the write has not happened yet.
    EXPECT_EQ(readText(userFolder() / "preferences.zelu"), ZELQPreferencesFile::write(stored));
    settleFiles();
    // The debug column is announced first, so a listener that waits for the loaded event finds
    // that state already set.
    EXPECT_EQ(order,
              (std::vector<std::string>{ZELQUpdater::EVENT_SHOW_DEBUG_COLUMN, ZELQUpdater::EVENT_COOKIES_LOADED}));
    EXPECT_EQ(updater->updaterPrefVO->suggestedCleanOn, 30);
    EXPECT_TRUE(manager->isDebugColumn());
    const auto written = readText(userFolder() / "preferences.zelu");
    EXPECT_NE(written.find("suggestedCleanOn=\"30\""), std::string::npos) << "the held write came after the read";
    EXPECT_EQ(modeOf(userFolder() / "preferences.zelu"), 0600u);
}

// Starts one run over a good file and one over a file whose password part is bad, and expects both
// fields set or both empty.
TEST_F(ListStore, TheSavedLoginIsReadWholeOrNotAtAll) {
    plant("userData.zelu", ZELQSavedLoginFile::write("lists@example.com", platform::runtime::Secret("pw-1")));
    restart();
    EXPECT_EQ(updater->savedUserLogin, "lists@example.com");
    ASSERT_TRUE(updater->savedUserPassword);
    EXPECT_TRUE(*updater->savedUserPassword == platform::runtime::Secret("pw-1"));

    plant("userData.zelu",
          "<root><user><![CDATA[lists@example.com]]></user><pass><![CDATA[bm90IGJsb2Nrcw==]]></pass></root>");
    restart();
    // The user name in this file is readable, but it is not kept without a password that belongs
    // to it.
    EXPECT_FALSE(updater->savedUserLogin) << "a password that does not decipher leaves neither field set";
    EXPECT_FALSE(updater->savedUserPassword);
    EXPECT_NE(sq::ui::errorConsole::ErrorConsole::log().find("saved list login cannot be read"), std::string::npos);
    EXPECT_EQ(sq::ui::errorConsole::ErrorConsole::log().find("bm90IGJsb2Nrcw"), std::string::npos)
        << "the cipher text is never shown";
}

TEST_F(ListStore, ASuccessfulListLoginSavesOrForgetsTheLoginAsTheUserChose) {
    using Login = sq::events::ZELQUpdateLoginEvent;
    std::vector<std::shared_ptr<platform::runtime::Event>> heard;
    // The handler gets only a reference for the time of the dispatch, so a clone is kept for the
    // checks below.
    updater->addEventListener(ZELQUserLoginManager::EVENT_CREDENTIAL_PASSED,
                              [&](platform::runtime::Event& e) { heard.push_back(e.clone()); });
    auto passed = [&](bool save) {
        // Returned to the caller so that the login heard by listeners can be compared by identity.
        auto login =
            std::make_shared<Login>(Login::LOGIN, "lists@example.com", platform::runtime::Secret("pw-2"), save);
        updater->userLoginClass->dispatchEvent(std::make_shared<sq::events::GeneralEvent>(
            ZELQUserLoginManager::EVENT_CREDENTIAL_PASSED, platform::runtime::Value(login), false, false));
        return login;
    };
    auto first = passed(true);
    // Nothing is settled between the event and this check, so the login file is written during the
    // dispatch itself.
    EXPECT_EQ(modeOf(userFolder() / "userData.zelu"), 0600u);
    EXPECT_EQ(readText(userFolder() / "userData.zelu").find("pw-2"), std::string::npos);
    ASSERT_EQ(heard.size(), 1u);
    // Compares pointers: the updater passes the same login object on, not a rebuilt one.
    EXPECT_EQ(dynamic_cast<sq::events::GeneralEvent&>(*heard[0]).data().asObjectOf<Login>(), first)
        << "the screens hear the same login";
    // Not remembering is more than not saving: the file stored a moment ago is deleted and the
    // login in memory is cleared.
    passed(false);
    EXPECT_FALSE(fs::exists(userFolder() / "userData.zelu"));
    EXPECT_FALSE(updater->savedUserLogin);
}

TEST_F(ListStore, TheAgeCheckMarksListsDueFromTheirCleanUpDay) {
    const auto today = ZELQDates::localDay(std::chrono::system_clock::now());
    auto daysAgo = [&](int days) {
        auto record = std::make_shared<ZELQFileVO>();
        // Counts back from today's midnight in steps of 24 hours and puts the record among the
        // rows, where checkZELQAges looks for it.
        record->releaseDateDateField = *ZELQDates::localMidnight(today) - std::chrono::hours(24 * days);
        updater->zelqFileListAC->add(record);
        return record;
    };
    struct Case {
        const char* story;
        double cleanOn;
        int age;
        bool due;
    };
    // The limit is inclusive: with a clean-up age of 60, a list 60 days old is due and one of 59
    // days is not. An age of 0 means due at once, not switched off.
    const std::vector<Case> cases = {
        {"released exactly the clean-up age ago", 60, 60, true},
        {"a day younger", 60, 59, false},
        {"an age of 0: everything released today is due", 0, 0, true},
    };
    for (const auto& c : cases) {
        // Leaves only the record of this case, as daysAgo adds a new one each time.
        updater->zelqFileListAC->removeAll();
        auto record = daysAgo(c.age);
        updater->updaterPrefVO->suggestedCleanOn = c.cleanOn;
        updater->checkZELQAges();
        EXPECT_EQ(record->isCleanRequires(), c.due) << c.story;
    }
}

TEST_F(ListStore, EveryListingMarksTheListsDueForCleanUp) {
    plant("Old-01-15-2020.zelq", LIST);
    const auto today = ZELQDates::localDay(std::chrono::system_clock::now());
    char fresh[32];
    // The name has 19 characters and a closing NUL, so it fits. Taking today's date keeps the list
    // younger than 60 days whenever the test is run.
    std::snprintf(fresh, sizeof fresh, "New-%02d-%02d-%04d.zelq", today.month, today.day, today.year);
    plant(fresh, LIST);
    updater->updaterPrefVO->suggestedCleanOn = 60;
    auto due = [this] {
        std::vector<std::string> out;
        for (const auto& r : updater->zelqFileListAC->source())
            if (r->isCleanRequires()) out.push_back(r->title.value_or(""));
        return out;
    };
    // Listing twice shows that the marks hold for the rows of a later listing and are not set just
    // once at the start.
    for (const char* story : {"the first listing of the run", "a later listing (the library opened again)"}) {
        list();
        EXPECT_EQ(due(), std::vector<std::string>{"Old-01-15-2020.zelq"})
            << story << ": the old list offers Clean, the list of today does not";
    }
}

TEST_F(ListStore, TheUpdateTimerRunsOnlyForARealInterval) {
    // A reference to the record in force, so what is set here is what the updater reads, and its
    // own changes can be seen through it.
    auto& prefs = *updater->updaterPrefVO;
    prefs.isAutoUpdatesOn = true;
    prefs.autoUpdateInEvery = 2;
    updater->initiateAutoUpdateTimer();
    ASSERT_TRUE(updater->updaterTimer);
    // Two hours of 3600000 milliseconds each.
    EXPECT_EQ(updater->updaterTimer->delay(), 7200000);
    // The first round starts with the timer of two hours running, so an interval that is no use
    // must also remove an existing timer. NaN needs care, as it compares false with everything and
    // passes a plain test for zero or less.
    for (double hours : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        prefs.autoUpdateInEvery = hours;
        updater->initiateAutoUpdateTimer();
        EXPECT_FALSE(updater->updaterTimer) << hours;
    }
    // Set to off first, so that the call below is a real change and not the same state again.
    prefs.isAutoUpdatesOn = false;
    prefs.autoUpdateInEvery = 0;
    updater->onAutoUpdaterChange(true);
    EXPECT_EQ(prefs.autoUpdateInEvery, 1) << "switched on without an interval: every hour";
    ASSERT_TRUE(updater->updaterTimer);
    // With the file gone, any write would bring it back, which makes a write that should not
    // happen visible.
    fs::remove(userFolder() / "preferences.zelu");
    updater->onAutoUpdaterChange(true);
    EXPECT_FALSE(fs::exists(userFolder() / "preferences.zelu")) << "the same state again writes nothing";
    // Switching off sets the interval back to 0 and drops the timer, so switching on later starts
    // again from one hour.
    updater->onAutoUpdaterChange(false);
    EXPECT_EQ(prefs.autoUpdateInEvery, 0);
    EXPECT_FALSE(updater->updaterTimer);
}

}  // namespace
}  // namespace korvel::testing

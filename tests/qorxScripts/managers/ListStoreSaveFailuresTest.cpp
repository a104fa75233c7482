// Saves the user asks for that cannot reach the disk, and stored files that cannot be read: the
// user is told, and nothing that was stored is lost.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/fs/AtomicFile.hpp"
#include "qorxScripts/managers/ListStoreFixture.hpp"
#include "qorxScripts/managers/ZELQPreferencesFile.hpp"
#include "qorxScripts/managers/ZELQSavedLoginFile.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"

namespace korvel::testing {
namespace {

namespace fs = std::filesystem;
using platform::fs::AtomicFile;
using qorxScripts::managers::ZELQPreferencesFile;
using qorxScripts::managers::ZELQSavedLoginFile;
using qorxScripts::managers::ZELQUserLoginManager;

// Every write of a small file fails as on a full disk, until the object goes.
class FullDisk {
public:
    // The switch is static in AtomicFile, so it reaches writes deep inside the updater without
    // passing anything in. Two of these objects must not overlap: the first to go would end the
    // failure for both.
    FullDisk() { AtomicFile::failWritesForTests(ENOSPC); }
    ~FullDisk() { AtomicFile::failWritesForTests(0); }
    // A copy would switch the failure off when it is destroyed, while the first object still
    // stands for a full disk.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};

// The system's own text for ENOSPC on Linux in the C locale. The alert has to carry it as the
// reason.
const std::string FULL = "No space left on device";

class ListStoreSaves : public ListStoreTest {
protected:
    // The first reads are settled before the file is planted. The listing then gives the updater
    // one row at index 0 and writes preferences.zelu, which the tests read, and the alerts are
    // emptied so that later counts start from zero.
    void SetUp() override {
        ListStoreTest::SetUp();
        settleFiles();
        plant("Kept-01-02-2024.zelq", "<root><connections/></root>");
        list();
        alerts.take();
    }
    void TearDown() override {
        // The switch outlives the fixture, so it is cleared before the base class tears down and
        // cannot leak into the next test.
        AtomicFile::failWritesForTests(0);
        ListStoreTest::TearDown();
    }
    // A list login of the user's own that succeeded, as the list login manager announces it.
    void signedIn(const std::string& user, bool remember) {
        auto login = std::make_shared<ZELQUserLoginManager::LoginEvent>(ZELQUserLoginManager::LoginEvent::LOGIN, user,
                                                                        platform::runtime::Secret("pw-2"), remember);
        // Sent from the login manager the updater holds, so the updater's own listener runs as
        // after a real login, without any server.
        updater->userLoginClass->dispatchEvent(std::make_shared<sq::events::GeneralEvent>(
            ZELQUserLoginManager::EVENT_CREDENTIAL_PASSED, platform::runtime::Value(login), false, false));
    }
    // Searches the whole storage folder, not just the user's, so a temporary left in another
    // directory counts too.
    std::vector<std::string> leftTemporaries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(storage.path()))
            if (AtomicFile::isTemporaryName(entry.path().filename().string())) names.push_back(entry.path());
        return names;
    }
};

// Each case makes one save on a full disk, then looks at the answer, the alert, the state in
// memory and the file. At the end the same edits must succeed, which shows that a failure leaves
// nothing blocked.
TEST_F(ListStoreSaves, AHandSaveThatCannotReachTheDiskChangesNothingAndSaysWhy) {
    struct Case {
        const char* story;
        std::string told;
        // Makes the save and says whether a reason came back.
        std::function<bool()> save;
        // What was in force and on disk before is still so.
        std::function<void()> unchanged;
    };
    const std::string preferencesBefore = readText(userFolder() / "preferences.zelu");
    // The login case needs an older login to protect. Planting it and starting a new run puts it
    // into savedUserLogin; the new updater has no rows yet, so the folder is listed again.
    plant("userData.zelu", ZELQSavedLoginFile::write("old@example.com", platform::runtime::Secret("pw-1")));
    restart();
    list();
    alerts.take();
    const std::vector<Case> cases{
        {"the preferences", ZELQUpdater::PREFERENCES_NOT_SAVED_TEXT,
         [&] {
             // A copy is edited and handed over, so the record in force can stay at 60 if the
             // write fails.
             auto edited = *updater->updaterPrefVO;
             edited.suggestedCleanOn = 30;
             return updater->onSetUpdaterPref(edited).has_value();
         },
         [&] {
             EXPECT_EQ(updater->updaterPrefVO->suggestedCleanOn, 60) << "the record in force keeps its value";
             EXPECT_EQ(readText(userFolder() / "preferences.zelu"), preferencesBefore);
         }},
        {"a list saved under a name", ZELQUpdater::LIST_NOT_SAVED_TEXT,
         [&] { return updater->saveUrbitaryFileSys("Lab").has_value(); },
         [&] {
             EXPECT_FALSE(fs::exists(userFolder() / "Lab.zelq"));
             EXPECT_EQ(titles(), std::vector<std::string>{"Kept-01-02-2024.zelq"}) << "no row for a list not stored";
         }},
        {"a favourite", ZELQUpdater::BOOKMARK_NOT_SAVED_TEXT,
         [&] {
             // The star is set on the shared record before the save, so the failed save has to
             // take it back there as well as in the bookmark map.
             auto record = updater->zelqFileListAC->get(0);
             record->setIsBookmarked(true);
             return updater->saveZELQBookmark(record).has_value();
         },
         [&] {
             EXPECT_FALSE(updater->zelqFileListAC->get(0)->isBookmarked()) << "the star goes back";
             EXPECT_FALSE(updater->zelqBookmarkMap.contains("Kept-01-02-2024.zelq"));
         }},
        {"the list login the user asked to remember", ZELQUpdater::LOGIN_NOT_SAVED_TEXT,
         [&] {
             signedIn("new@example.com", true);
             // The event gives no answer back, so this case only meets the form of the table; the
             // alert below is its real check.
             return true;
         },
         [&] {
             EXPECT_EQ(updater->savedUserLogin, std::optional<std::string>("old@example.com"));
             EXPECT_EQ(ZELQSavedLoginFile::read(readText(userFolder() / "userData.zelu")).user, "old@example.com");
         }},
    };
    for (const auto& c : cases) {
        {
            // Lives only for the save, so the checks below and the next case run with writes
            // working again.
            FullDisk full;
            EXPECT_TRUE(c.save()) << c.story << ": the failure is reported to the caller";
        }
        const auto told = alerts.take();
        // take() also empties the list, so one alert means one for this case. The assertion stops
        // the test before told[0] is read from an empty vector.
        ASSERT_EQ(told.size(), 1u) << c.story;
        // rfind from position 0 tests for a prefix: the title, the text of the case and a line
        // break, after which the reason follows.
        EXPECT_EQ(told[0].rfind("Error!: " + c.told + "\n", 0), 0u) << told[0];
        EXPECT_NE(told[0].find(FULL), std::string::npos) << c.story << ": the reason is given: " << told[0];
        c.unchanged();
        EXPECT_TRUE(leftTemporaries().empty()) << c.story;
    }

    // Once the disk has room again the same saves go through.
    auto edited = *updater->updaterPrefVO;
    edited.suggestedCleanOn = 30;
    // An empty optional means success; a value would be the reason for failing.
    EXPECT_FALSE(updater->onSetUpdaterPref(edited));
    EXPECT_EQ(updater->updaterPrefVO->suggestedCleanOn, 30);
    EXPECT_FALSE(updater->saveUrbitaryFileSys("Lab"));
    EXPECT_TRUE(fs::exists(userFolder() / "Lab.zelq"));
    EXPECT_TRUE(alerts.take().empty());
    // The new run has only the files to go by, so 30 here was really stored.
    restart();
    EXPECT_EQ(updater->updaterPrefVO->suggestedCleanOn, 30) << "stored";
}

// The same full disk as above, but neither the direct call nor the write a listing makes is an
// answer to the user, so no alert may appear.
TEST_F(ListStoreSaves, AWriteTheUserDidNotAskForFailsQuietly) {
    FullDisk full;
    updater->saveUpdaterPreferences();
    list();
    EXPECT_TRUE(alerts.take().empty()) << "the error console has it; nobody waits for an answer";
}

TEST_F(ListStoreSaves, ASaveByHandWinsOverAReadOfTheFileStillUnderWay) {
    sq::valueObjects::UpdaterPreferencesVO stored;
    stored.pingFrequency = qorxScripts::valueObjects::ConstantsKorvelVO::pingFrequencyCollection().front();
    // Three values tell the sources apart: 90 in the file, 60 by default and 30 saved by hand.
    stored.suggestedCleanOn = 90;
    plant("preferences.zelu", ZELQPreferencesFile::write(stored));
    // The fixture's restart() would settle the files and so deliver the read. The run is made by
    // hand to leave it pending.
    updater.reset();
    KorvelConnectionManager::resetForTests();
    manager = KorvelConnectionManager::getInstance();
    updater = ZELQUpdater::getInstance();
    // Without a pending read the rest would pass without testing anything.
    ASSERT_TRUE(updater->isReadingStoredSettings());
    auto edited = *updater->updaterPrefVO;
    edited.suggestedCleanOn = 30;
    EXPECT_FALSE(updater->onSetUpdaterPref(edited));
    // Delivers the late read with its 90. Both the record and the file must still say 30.
    settleFiles();
    EXPECT_EQ(updater->updaterPrefVO->suggestedCleanOn, 30) << "the read that came back later does not undo it";
    EXPECT_NE(readText(userFolder() / "preferences.zelu").find("suggestedCleanOn=\"30\""), std::string::npos);
    EXPECT_FALSE(updater->isReadingStoredSettings());
}

TEST_F(ListStoreSaves, APreferencesFileThatCannotBeReadIsKeptAsideBeforeItIsReplaced) {
    struct Case {
        const char* story;
        std::string text;
    };
    // The first text makes the reader throw and the other two make it report that nothing was
    // applied; both ways have to lead to the copy.
    const std::vector<Case> cases{
        {"not XML (a torn or edited file)", "<root><preferences suggestedCleanOn=\"30\""},
        {"XML without preferences", "<root><something/></root>"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        // Otherwise a copy from the case before could stand in for one that was not made.
        fs::remove(userFolder() / "preferences.zelu.bad");
        plant("preferences.zelu", c.text);
        restart();
        EXPECT_EQ(readText(userFolder() / "preferences.zelu.bad"), c.text) << c.story;
        EXPECT_EQ(updater->updaterPrefVO->suggestedCleanOn, 60) << c.story << ": the defaults stay in force";
        // A listing writes the preferences, so this replaces the unreadable file with a good one
        // while the copy must stay byte for byte.
        list();
        EXPECT_EQ(readText(userFolder() / "preferences.zelu.bad"), c.text) << c.story << ": the next write leaves it";
        EXPECT_NE(readText(userFolder() / "preferences.zelu").find("<preferences"), std::string::npos) << c.story;
    }
}

}  // namespace
}  // namespace korvel::testing

/*
 * Checks the start values of UpdaterPreferencesVO and ZELQFileVO and the few members that do more
 * than hold a value. For the preferences that is the interval setter, which also moves the public
 * isIPCheckEnabled switch. For the file record it is the flags, which must not affect one another,
 * and the parsed content, which must keep its document in memory.
 */
#include "shared/qorxScripts/valueObjects/UpdaterPreferencesVO.hpp"

#include <ctime>

#include <gtest/gtest.h>

#include "shared/qorxScripts/valueObjects/ZELQFileVO.hpp"

namespace vo = shared::qorxScripts::valueObjects;

namespace {

TEST(UpdaterPreferencesVOTest, Defaults) {
    vo::UpdaterPreferencesVO prefs;
    EXPECT_EQ(prefs.defaultIPCheckInterval(), 60);
    EXPECT_TRUE(prefs.isIPCheckEnabled);
    EXPECT_TRUE(prefs.isAutoCleanOff);
    EXPECT_TRUE(prefs.isPreventSystemSleep);
    EXPECT_TRUE(prefs.isReconnectIfIPChanges);
    EXPECT_FALSE(prefs.isPingDisabled || prefs.isAutoUpdatesOn || prefs.isManualUpdateRequested ||
                 prefs.isShowDebug || prefs.isAutoUpdateTimerChanged);
    EXPECT_EQ(prefs.autoLoadedFileListTitle, "");  // empty, not absent
    EXPECT_FALSE(prefs.ipToBind.has_value());
    EXPECT_FALSE(prefs.manualUpdateFrom.has_value());
    EXPECT_EQ(prefs.pingFrequency, nullptr);
    EXPECT_EQ(prefs.suggestedCleanOn, 60);
    EXPECT_EQ(prefs.suggestedAutoCleanOn, 90);
    EXPECT_EQ(prefs.autoUpdateInEvery, 0);
    EXPECT_EQ(prefs.pingConsecutiveFailureNumber, 5);
    EXPECT_EQ(prefs.defaultStartupIPCheckInterval, 120000);

    // The start date is midnight on 1 January 2000 in local time, hence localtime_r and not a UTC
    // conversion. The tm fields count years from 1900 and months from 0, so January is 0.
    std::time_t t = std::chrono::system_clock::to_time_t(prefs.lastUpdatedDate);
    std::tm local{};
    localtime_r(&t, &local);
    EXPECT_EQ(local.tm_year + 1900, 2000);
    EXPECT_EQ(local.tm_mon, 0);
    EXPECT_EQ(local.tm_mday, 1);
    EXPECT_EQ(local.tm_hour, 0);
}

TEST(UpdaterPreferencesVOTest, IntervalSetterKeepsTheCheckSwitch) {
    vo::UpdaterPreferencesVO prefs;
    struct Case {
        std::int32_t interval;
        bool enabled;
    };
    // One object goes through all four steps, so the switch has to follow each new interval in
    // both directions. Zero alone turns the check off; -5 is stored as given and leaves it on.
    for (auto c : {Case{0, false}, Case{30, true}, Case{0, false}, Case{-5, true}}) {
        prefs.setDefaultIPCheckInterval(c.interval);
        EXPECT_EQ(prefs.defaultIPCheckInterval(), c.interval);
        EXPECT_EQ(prefs.isIPCheckEnabled, c.enabled) << c.interval;
    }
}

TEST(ZELQFileVOTest, NewRecordAndFlags) {
    vo::ZELQFileVO file;
    EXPECT_EQ(file.releaseDateEpoch, 0);
    EXPECT_FALSE(file.type || file.releaseDate || file.releaseDateDateField || file.title || file.titleInUI ||
                 file.filePath || file.contentXML);
    EXPECT_FALSE(file.isDeleteRequires || file.isCleanRequires() || file.isPresentlyLoaded() || file.isBookmarked());
    file.setIsBookmarked(true);
    // Setting the same flag again must leave it set; a setter that toggled would fail here.
    file.setIsBookmarked(true);
    EXPECT_TRUE(file.isBookmarked());
    EXPECT_FALSE(file.isCleanRequires() || file.isPresentlyLoaded());
}

TEST(ZELQFileVOTest, ContentKeepsItsDocumentAlive) {
    vo::ZELQFileVO file;
    file.contentXML = platform::runtime::xml::parseRoot("<list><fw unid='A-1'/></list>");
    // No other holder of the document remains; the element must still be readable.
    EXPECT_STREQ(file.contentXML->child("fw").attribute("unid").value(), "A-1");
}

}  // namespace

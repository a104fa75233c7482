/*
 * Pins the start values, option tables and small text checks of the shared constants. Many of
 * these are static values that running code can change, reached through functions that return
 * references, so a test can assign to them directly. Each fixture holds a SharedContext for the
 * length of its test, and resetStaticsForTests puts changed values back to their start. The tables
 * are checked by position as well as by content.
 */
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

#include <gtest/gtest.h>

#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsSharedQorx.hpp"
#include "shared/qorxScripts/valueObjects/InstallerConstants.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"
#include "shared/qorxScripts/valueObjects/ViewTypes.hpp"

namespace vo = shared::qorxScripts::valueObjects;
using vo::ConstantsCoreVO;

namespace {

class ConstantsCoreVOTest : public ::testing::Test {
protected:
    shared::qorxScripts::SharedContext part;
};

TEST_F(ConstantsCoreVOTest, StartValuesThatOtherAreasRead) {
    EXPECT_EQ(ConstantsCoreVO::SRV_PORT_DEFAULT(), 22);
    EXPECT_EQ(ConstantsCoreVO::SRV_PORT_IPMI, 443);
    EXPECT_FALSE(ConstantsCoreVO::IS_DEBUG_MODE());
    EXPECT_FALSE(ConstantsCoreVO::IS_MACOS());  // this program runs on Linux
    EXPECT_TRUE(ConstantsCoreVO::IS_AIR());
    EXPECT_EQ(ConstantsCoreVO::BUILD_VERSION(), "5.6.0");
    EXPECT_EQ(ConstantsCoreVO::SESSION_UNAUTHENTICATED, "session-not-authenticated");
    EXPECT_EQ(ConstantsCoreVO::SESSION_AUTHLIMITEDACCESS, "authenticated-with-insufficient-access");
    EXPECT_EQ(ConstantsCoreVO::APP_TITLE, "WELCOME /LOGIN");
    // Values that start out unset are absent or null, so readers must test for that before use.
    EXPECT_FALSE(ConstantsCoreVO::APPLICATION_META().has_value());
    EXPECT_EQ(ConstantsCoreVO::KORVEL_DATA_DICT(), nullptr);
    EXPECT_EQ(ConstantsCoreVO::APPS_MACOS, nullptr);
    EXPECT_FALSE(ConstantsCoreVO::MSRDP_CONNECT_TEMPLATE().has_value());
    EXPECT_FALSE(ConstantsCoreVO::ASCRIPTLINES().has_value());
}

TEST_F(ConstantsCoreVOTest, ResetRestoresWhatATestChanged) {
    ConstantsCoreVO::SRV_PORT_DEFAULT() = 1;
    ConstantsCoreVO::IS_DEBUG_MODE() = true;
    // Indexing creates the entry, so the reset has to empty the whole map and not merely put known
    // values back.
    ConstantsCoreVO::TAB_OPEN_COUNT_DICT()["x"] = 1;
    vo::resetStaticsForTests();
    EXPECT_EQ(ConstantsCoreVO::SRV_PORT_DEFAULT(), 22);
    EXPECT_FALSE(ConstantsCoreVO::IS_DEBUG_MODE());
    EXPECT_TRUE(ConstantsCoreVO::TAB_OPEN_COUNT_DICT().empty());
}

TEST_F(ConstantsCoreVOTest, MacLabel) {
    // The match ignores case and position: "Mac" at the start and "MAC" at the end both count. An
    // absent label is simply not a Mac.
    EXPECT_TRUE(ConstantsCoreVO::labelIsMac("Mac OS 14.1"));
    EXPECT_TRUE(ConstantsCoreVO::labelIsMac("darwin-MAC"));
    EXPECT_FALSE(ConstantsCoreVO::labelIsMac("Linux 6.1.0"));
    EXPECT_FALSE(ConstantsCoreVO::labelIsMac(std::nullopt));
}

TEST_F(ConstantsCoreVOTest, ApplicationTypesInTheirTableOrder) {
    std::vector<std::string> names;
    for (const auto& row : ConstantsCoreVO::APPLICATION_TYPES()) {
        names.push_back(row.get("itemName").asString());
        // No row starts out selected.
        EXPECT_FALSE(row.get("isSelected").asBool());
    }
    // Vectors compare element by element, so a moved row fails just as a missing one does.
    EXPECT_EQ(names, (std::vector<std::string>{"SSH", "RDP", "FTP", "SCP", "VNC", "VRDP_RDP", "VMRC", "VRDP_VNC",
                                               "TELNET", "JAVA", "BROWSER"}));
}

TEST_F(ConstantsCoreVOTest, ScreenSizeTables) {
    struct Case {
        // A pointer, because the four tables share one layout and differ only in the text of their
        // values.
        const ConstantsCoreVO::RecordTable* table;
        const char* size1280x1024;
        const char* fullScreen;
    };
    // Each row gives one table's own way of writing the same screen size. An empty fullScreen
    // means that this table's full screen row carries no option text.
    const Case cases[] = {
        {&ConstantsCoreVO::SCRSIZE_STARTRDP(), "-r 1280x1024", ""},
        {&ConstantsCoreVO::SCRSIZE_ERICOMBLAZE(), "/size:1280x1024", "/f"},
        {&ConstantsCoreVO::SCRSIZE_CORD(), "\\&screenWidth=1280\\&screenHeight=1024", ""},
        {&ConstantsCoreVO::SCRSIZE_MSRDP(), "desktopwidth:i:1280\\&desktopheight:i:1024", "screen mode id:i:2"},
    };
    for (const auto& c : cases) {
        const auto& t = *c.table;
        // Stops the test if the count is wrong, so the fixed indexes up to 19 below cannot run
        // past the end.
        ASSERT_EQ(t.size(), 20u);
        EXPECT_EQ(t[0].get("itemName").asString(), "Use Default");
        // The default row carries the same value as row 9, the 1280x1024 entry, so a change to one
        // must be made to the other.
        EXPECT_EQ(t[0].get("value").asString(), c.size1280x1024);
        EXPECT_EQ(t[1].get("itemName").asString(), "Full Screen");
        EXPECT_EQ(t[1].get("value").asString(), c.fullScreen);
        EXPECT_EQ(t[2].get("itemName").asString(), "800x600");
        EXPECT_EQ(t[19].get("itemName").asString(), "2560x1600");
        EXPECT_EQ(t[9].get("itemName").asString(), "1280x1024");
        EXPECT_EQ(t[9].get("value").asString(), c.size1280x1024);
    }
}

TEST_F(ConstantsCoreVOTest, ViewTypesAndInstallerConstants) {
    EXPECT_FALSE(vo::ConstantsSharedQorx::viewType().has_value());
    // An absent optional is unequal to any text, so code that compares with NATIVE before a view
    // is chosen takes the "not native" path.
    EXPECT_NE(vo::ConstantsSharedQorx::viewType(), vo::ViewTypes::NATIVE);
    vo::ConstantsSharedQorx::viewType() = vo::ViewTypes::KORVEL;
    EXPECT_EQ(vo::ConstantsSharedQorx::viewType(), "Korvel");
    EXPECT_EQ(vo::ViewTypes::NATIVE, "Ferrowyn");
    // Both start out empty or false.
    EXPECT_FALSE(vo::InstallerConstants::applicationVersion || vo::InstallerConstants::applicationBuildVersion);
}

}  // namespace

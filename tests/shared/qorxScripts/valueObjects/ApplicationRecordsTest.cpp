/*
 * Checks the application record, the descriptor that proposes Windows installation paths, and the
 * side navigation types. An application record can be written to a plain object and read back,
 * with a few fields left out on purpose. The descriptor takes its program folder when it is
 * constructed but consults the shared, replaceable path functions on each call. The tests
 * therefore change those functions between calls on one descriptor to show which values are fixed
 * and which are current.
 */
#include <gtest/gtest.h>

#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/valueObjects/ApplicationDescriptorVO.hpp"
#include "shared/qorxScripts/valueObjects/ApplicationVO.hpp"
#include "shared/qorxScripts/valueObjects/SideNavDataVO.hpp"
#include "shared/qorxScripts/valueObjects/SideNavType.hpp"

namespace vo = shared::qorxScripts::valueObjects;
using platform::runtime::Value;
using vo::ApplicationVO;

namespace {

TEST(ApplicationVOTest, NewRecordDefaults) {
    ApplicationVO app;
    EXPECT_EQ(app.itemGUID, "");
    EXPECT_EQ(app.itemDownloadPage, "");
    EXPECT_EQ(app.itemExtraArgsOriginal, "");
    EXPECT_EQ(app.getItemDefaultScrSizeArg(), "");
    // These start absent, while the fields above start as empty text, so callers have to treat the
    // two groups differently.
    EXPECT_FALSE(app.itemName() || app.itemInternalPath() || app.itemNote || app.multiReferenceName);
    EXPECT_FALSE(app.isValid() || app.isDisabled() || app.isAvailableToHost() || app.isItemDefault);
}

TEST(ApplicationVOTest, InternalPathDecidesValidityOnlyWhenItChanges) {
    ApplicationVO app;
    // A new record has no path, so even empty text is a change. Validity follows the presence of a
    // path, not its content.
    app.setItemInternalPath("");
    EXPECT_TRUE(app.isValid());
    app.setItemInternalPath(std::nullopt);
    EXPECT_FALSE(app.isValid());
    app.setItemInternalPath("/opt/app");
    app.setIsValid(false);
    // Setting the same path again changes nothing, so the validity that was turned off by hand
    // stays off.
    app.setItemInternalPath("/opt/app");
    EXPECT_FALSE(app.isValid());
}

TEST(ApplicationVOTest, FromAnObject) {
    EXPECT_TRUE(ApplicationVO::getNewApplicationVO(Value::map({{"itemInternalPath", "/opt/a"}}))->isValid());
    // An explicit isValid has the last word over the validity that the path brings.
    EXPECT_FALSE(ApplicationVO::getNewApplicationVO(Value::map({{"itemInternalPath", "/opt/a"}, {"isValid", false}}))->isValid());
    // A null under a present key replaces the empty start value with an absent one, whereas the
    // null source further down leaves the start value in place.
    EXPECT_FALSE(ApplicationVO::getNewApplicationVO(Value::map({{"itemDownloadPage", nullptr}}))->itemDownloadPage.has_value());
    // Neither of these two fields is taken from the source, so the record keeps its start values.
    auto ignored = ApplicationVO::getNewApplicationVO(Value::map({{"itemGUID", "g"}, {"isItemNeedsForceUpdate", true}}));
    EXPECT_EQ(ignored->itemGUID, "");
    EXPECT_FALSE(ignored->isItemNeedsForceUpdate);
    auto fromNull = ApplicationVO::getNewApplicationVO(Value());
    EXPECT_EQ(fromNull->itemDownloadPage, "");
    EXPECT_EQ(ApplicationVO::getNewApplicationVO(Value::map({{"itemType", 3}}))->itemType, "3");
}

TEST(ApplicationVOTest, RoundTripKeepsEveryExchangedValue) {
    ApplicationVO app;
    app.setItemName("Term");
    app.itemExecutablePath = "/usr/bin/term";
    app.itemCommandFormat = "{host}";
    app.itemNote = std::nullopt;
    app.isItemVRDPApplication = true;
    app.setItemInternalPath("/usr/bin/term");
    app.setIsDisabled(true);
    app.isAvailableToVelmora = true;
    app.itemTypeOriginal = "SSH";
    app.multiReferenceName = "t";
    app.itemGUID = "guid";
    auto object = app.getAsAnonymousObject();
    // The object has 23 keys, including those of fields this test never set. Adding an exchanged
    // field to the record changes this number.
    EXPECT_EQ(object.size(), 23u);
    EXPECT_FALSE(object.has("itemGUID") || object.has("isItemNeedsForceUpdate"));
    auto back = ApplicationVO::getNewApplicationVO(object);
    // Compares the two exported objects, so a value lost or altered while reading back shows up as
    // a difference.
    EXPECT_EQ(back->getAsAnonymousObject(), object);
    EXPECT_EQ(back->itemGUID, "");
}

class ApplicationDescriptorVOTest : public ::testing::Test {
protected:
    shared::qorxScripts::SharedContext part;
};

TEST_F(ApplicationDescriptorVOTest, InstallationArea) {
    EXPECT_TRUE(vo::ApplicationDescriptorVO::is64BitSupport());
    vo::ApplicationDescriptorVO wide;
    EXPECT_EQ(wide.applicationArea, "Program Files");
    // Nothing exists on a Windows drive here: the default area's candidate, untested.
    EXPECT_EQ(wide.getValidOrPossibleWindowsInstallation("App/app.exe"), "C:/Program Files/App/app.exe");

    std::vector<std::string> probed;
    // Records each probed path and lets only the 32-bit folder's candidate exist, so both the
    // result and the number of attempts can be checked.
    vo::ApplicationDescriptorVO::windowsPathExists() = [&](const std::string& p) {
        probed.push_back(p);
        return p == "C:/Program Files (x86)/App/app.exe";
    };
    EXPECT_EQ(wide.getValidOrPossibleWindowsInstallation("App/app.exe"), "C:/Program Files (x86)/App/app.exe");
    // The record's own area is tried first and misses, and the other area is the second probe.
    EXPECT_EQ(probed.size(), 2u);

    // With 64-bit support off, the existing record keeps its area and returns its candidate
    // without probing, although the probe function is still installed. Only a record made
    // afterwards starts with the other area.
    vo::ApplicationDescriptorVO::is64BitSupport() = false;
    EXPECT_EQ(wide.applicationArea, "Program Files");  // taken once
    probed.clear();
    EXPECT_EQ(wide.getValidOrPossibleWindowsInstallation("App/app.exe"), "C:/Program Files/App/app.exe");
    EXPECT_TRUE(probed.empty());
    EXPECT_EQ(vo::ApplicationDescriptorVO().applicationArea, "Program Files (x86)");
}

TEST_F(ApplicationDescriptorVOTest, PathCheckIsTheSharedOne) {
    vo::ApplicationDescriptorVO d;
    EXPECT_FALSE(d.validatePath("/opt/x").has_value());
    // The check is installed after the descriptor was made and still applies, so it is looked up
    // at call time. Its result may differ from the path given: "/opt/x" becomes "/opt/x/bin/x".
    vo::ApplicationDescriptorVO::sharedPathCheck() =
        [](const std::optional<std::string>& p) -> std::optional<std::string> {
        return p == "/opt/x" ? std::optional<std::string>("/opt/x/bin/x") : std::nullopt;
    };
    EXPECT_EQ(d.validatePath("/opt/x"), "/opt/x/bin/x");
    EXPECT_FALSE(d.validatePath("/opt/y").has_value());
}

TEST(SideNavTest, FromTextAndNewNode) {
    using vo::SideNavType;
    struct Case {
        std::optional<std::string> text;
        SideNavType type;
    };
    // Matching respects case, so "Category" is not "category". Unknown, empty and absent texts
    // fall back to the entry type.
    const Case cases[] = {
        {"category", SideNavType::TYPE_CATEGORY},   {"entry", SideNavType::TYPE_ENTRY},
        {"InternalWebkit", SideNavType::TYPE_WEBKIT}, {"SystemDefault", SideNavType::TYPE_SYS_BROWSER},
        {"InternalAction", SideNavType::TYPE_INTERNAL}, {"Category", SideNavType::TYPE_ENTRY},
        {"", SideNavType::TYPE_ENTRY},               {std::nullopt, SideNavType::TYPE_ENTRY},
    };
    for (const auto& c : cases) EXPECT_EQ(vo::fromStr(c.text), c.type) << c.text.value_or("(null)");
    EXPECT_EQ(vo::toString(SideNavType::TYPE_SYS_BROWSER), "SystemDefault");

    vo::SideNavDataVO node;
    EXPECT_EQ(node.outlineIndex, 0);
    // A new node has no child list at all, so code that walks the tree must expect a null here
    // rather than an empty list.
    EXPECT_EQ(node.children, nullptr);
    EXPECT_FALSE(node.name || node.outlineInternalActionParams);
}

}  // namespace

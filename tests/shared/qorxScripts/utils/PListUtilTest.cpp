/*
 * Checks how PListUtil turns property-list XML into a list with a version and a dictionary of
 * values. The parsing tests hand it text directly; the file tests write into the fixture's folder
 * and read back by path, where a binary list must first pass through a converter. Unusable input
 * shows up as a null result, while well-formed XML without a usable plist gives an empty list, so
 * each test asserts the pointer before looking inside.
 */
#include "shared/qorxScripts/utils/PListUtil.hpp"

#include <gtest/gtest.h>

#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"
#include "UtilsTestSupport.hpp"

namespace {

using platform::runtime::Value;
using shared::qorxScripts::utils::PListUtil;
using shared::qorxScripts::utils::SharedQorxUtils;

// The attributes go straight after "<plist", so a non-empty value must begin with a blank. An
// empty one leaves out the version.
std::string plist(const std::string& dictBody, const std::string& attributes = " version=\"1.0\"") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist" + attributes + ">\n<dict>\n" + dictBody +
           "\n</dict>\n</plist>\n";
}

TEST(PListUtilParse, ReadsStringsBooleansAndNestedValues) {
    auto list = PListUtil::parse(plist(R"(
  <key>CFBundleExecutable</key><string>Tool</string>
  <key>Empty</key><string/>
  <key>Yes</key><true/>
  <key>No</key><FALSE/>
  <key>Count</key><integer>3</integer>
  <key>Ratio</key><real>1.5</real>
  <key>When</key><date>2020-01-01T00:00:00Z</date>
  <key>Blob</key><data>AAEC</data>
  <key>Nested</key><dict><key>inner</key><String>v</String></dict>
  <key>List</key><array><string>a</string><true/><array><string>b</string></array><dict><key>k</key><string>c</string></dict></array>
  <key>Flags</key><array><true/><false/><true/></array>
  <key>Twice</key><string>first</string>
  <key>Twice</key><string>second</string>
  <key>Amp</key><string>a &amp; b</string>
  <key>Last</key>)"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->version, std::optional<std::string>("1.0"));
    EXPECT_TRUE(list->exist("CFBundleExecutable"));
    EXPECT_EQ(list->get("CFBundleExecutable")->value(), Value("Tool"));
    EXPECT_EQ(list->getValue("Empty"), Value(""));
    EXPECT_EQ(list->getValue("Yes"), Value(true));
    // The element is written <FALSE/> above, so element names are matched without regard to case;
    // <String> in the nested dict relies on the same rule.
    EXPECT_EQ(list->getValue("No"), Value(false));
    // Numbers, dates and data leave no entry at all, and neither does a key with nothing after it.
    for (const char* absent : {"Count", "Ratio", "When", "Blob", "Last"}) EXPECT_FALSE(list->exist(absent)) << absent;
    EXPECT_EQ(list->getValue("Nested").get("inner"), Value("v"));
    const Value& items = list->getValue("List");
    // Four elements go in and three come out: the boolean is dropped, so the inner array moves up
    // to index 1 and the dict to index 2.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items.at(0), Value("a"));
    EXPECT_EQ(items.at(1).at(0), Value("b"));
    EXPECT_EQ(items.at(2).get("k"), Value("c"));
    // With its three booleans dropped the array is empty, yet its key still exists.
    EXPECT_EQ(list->getValue("Flags").size(), 0u);
    EXPECT_EQ(list->getValue("Twice"), Value("second"));
    EXPECT_EQ(list->getValue("Amp"), Value("a & b"));
    // An unknown key gives null from get but an exception from getValue.
    EXPECT_EQ(list->get("nothing"), nullptr);
    EXPECT_THROW(list->getValue("nothing"), std::out_of_range);
}

TEST(PListUtilParse, DocumentsWithoutAVersionedPlistGiveAnEmptyList) {
    // One plist without a version, one foreign root and one plist holding an array instead of a
    // dict: all are well-formed, so the result is empty, not null.
    for (const std::string& text : {plist("<key>a</key><string>b</string>", ""), std::string("<other/>"),
                                    std::string("<plist version=\"1.0\"><array/></plist>")}) {
        auto list = PListUtil::parse(text);
        ASSERT_TRUE(list) << text;
        EXPECT_TRUE(list->_dict.empty());
    }
    EXPECT_FALSE(PListUtil::parse("<plist version=\"1.0\"><dict>")) << "not well-formed";
    EXPECT_FALSE(PListUtil::parse(std::string("bplist00\x01\x02", 10)));
    // A later dict replaces an earlier one.
    auto list = PListUtil::parse("<plist version=\"1.0\"><dict><key>a</key><string>1</string></dict>"
                                 "<dict><key>b</key><string>2</string></dict></plist>");
    EXPECT_FALSE(list->exist("a"));
    EXPECT_TRUE(list->exist("b"));
}

// The 5000 arrays are properly closed, so the XML itself is valid. Only the depth is cut, and the
// key keeps an entry.
TEST(PListUtilParse, HostileNestingIsCutOffNotFollowed) {
    std::string deep = "<plist version=\"1.0\"><dict><key>k</key>";
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    for (int i = 0; i < 5000; ++i) deep += "</array>";
    deep += "</dict></plist>";
    auto list = PListUtil::parse(deep);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->exist("k"));
}

class PListUtilFile : public korvel::testing::UtilsTest {};

TEST_F(PListUtilFile, ReadsXmlDirectlyAndBinaryThroughTheConverter) {
    const std::string xml = plist("<key>CFBundleExecutable</key><string>Tool</string>");
    writeText(path("Info.plist"), xml);
    auto direct = PListUtil::readFromFile(path("Info.plist"));
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->getValue("CFBundleExecutable"), Value("Tool"));

    // A binary list, made by the converter itself, at a path no shell would take whole.
    const std::string binary = path("it's a $(bundle) ;.plist");
    ASSERT_TRUE(SharedQorxUtils::getProcessResult({"plistutil", "-i", path("Info.plist"), "-o", binary, "-f", "bin"}));
    // Proves the converter wrote the binary form; otherwise the next read could succeed as plain
    // XML.
    ASSERT_EQ(readText(binary).rfind("bplist", 0), 0u);
    auto converted = PListUtil::readFromFile(binary);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->getValue("CFBundleExecutable"), Value("Tool"));
}

TEST_F(PListUtilFile, MissingOrUnreadableFilesGiveNull) {
    EXPECT_EQ(PListUtil::readFromFile(path("missing.plist")), nullptr);
    writeText(path("junk.plist"), "neither xml nor a property list");
    EXPECT_EQ(PListUtil::readFromFile(path("junk.plist")), nullptr);
}

}  // namespace

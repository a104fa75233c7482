/*
 * Checks how release notes are cut out of a changelog and when they are due to be shown. The
 * changelog text and the running version are set by the fixture, and the record of displayed
 * versions is a JSON file in the temporary storage folder. The availability check reads that file
 * and leaves the chosen notes in extractedNotes; getWhatsNewWrapper then hands them to the view
 * factory and records the version. Tests of the flow must therefore make the check before they
 * look at the notes or ask for the wrapper.
 */
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/utils/WhatsNewChecker.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "UtilsTestSupport.hpp"
#include "platform/sys/ApplicationInfo.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

namespace {

namespace fs = std::filesystem;
using platform::runtime::Value;
using shared::qorxScripts::utils::WhatsNewChecker;
using shared::qorxScripts::valueObjects::ConstantsCoreVO;
using Text = WhatsNewChecker::Text;

// The text holds traps for the section search: a three-hash heading with the wanted version before
// the real one, a second section for 3.6.0, and a last section with no heading after it. The
// entries differ in what stands before the link: nothing, a colon or a semicolon.
const std::string kChangelog =
    "# Changelog\n"
    "Preamble.\n"
    "### Conventions [3.6.0]\n"
    "\n"
    "## Korvel [3.6.0]\n"
    "### Added\n"
    "* Faster start ([#12](https://issues.example/12))\n"
    "- Colon form: ([#13](https://issues.example/13))\n"
    "* Semicolon form; ([#14](https://issues.example/14))\n"
    "\n"
    "## Korvel [3.5.9]\n"
    "* Older entry ([#11](https://issues.example/11))\n"
    "## Korvel [3.6.0]\n"
    "* Duplicate heading\n"
    "## Tablet [1.0]\n"
    "* Last section runs to the end\n";

// Gives each test version 3.6.0 and a changelog it can replace. The record file does not exist
// until a test writes it or the checker does.
class WhatsNewCheckerTest : public korvel::testing::UtilsTest {
protected:
    // The base SetUp has to run first, because it puts the configuration statics back to their
    // start values and would wipe a version set earlier. The source function reads the member on
    // each call, so a test can change the changelog after SetUp.
    void SetUp() override {
        UtilsTest::SetUp();
        setVersion("3.6.0");
        WhatsNewChecker::setChangelogSourceForTests([this] { return changelog; });
    }
    void TearDown() override { UtilsTest::TearDown(); }
    shared::qorxScripts::SharedContext part;
    // Replaces the whole metadata map, so the version is its only entry afterwards.
    static void setVersion(const std::string& v) {
        ConstantsCoreVO::APPLICATION_META() = std::map<std::string, std::string>{{"version", v}};
    }
    std::string recordPath() const { return (dir.path() / "storage" / "release-notes.json").string(); }

    Text changelog = kChangelog;
};

TEST_F(WhatsNewCheckerTest, StripsIssueLinksPerLine) {
    EXPECT_EQ(WhatsNewChecker::stripIssueLinks(std::nullopt), std::nullopt);
    EXPECT_EQ(WhatsNewChecker::stripIssueLinks("* Faster start ([#12](https://x/12))"), Text("* Faster start"));
    // A colon before the link goes with it, along with the blanks around it, while the semicolon
    // in the next case stays.
    EXPECT_EQ(WhatsNewChecker::stripIssueLinks("- Colon form : ([#13](https://x/13))"), Text("- Colon form"));
    EXPECT_EQ(WhatsNewChecker::stripIssueLinks("* Semicolon; ([#14](https://x/14))"), Text("* Semicolon;"));
    // Parentheses without a link are ordinary text and stay. The line break after the stripped
    // link also stays, so "d" keeps its own line.
    EXPECT_EQ(WhatsNewChecker::stripIssueLinks("a (plain) b\nc ([#1](u))\nd"), Text("a (plain) b\nc\nd"));
    // A line holding only a link goes together with the line breaks before it.
    EXPECT_EQ(WhatsNewChecker::stripIssueLinks("a\n\n([#1](u))\nb"), Text("a\nb"));
    // Text that is not UTF-8 comes back as it is instead of failing.
    const std::string broken = "x \xC3 ([#1](u))";
    EXPECT_EQ(WhatsNewChecker::stripIssueLinks(broken), Text(broken));
}

TEST_F(WhatsNewCheckerTest, ExtractsTheFirstSectionOfTheVersion) {
    const auto notes = WhatsNewChecker::extractReleaseNotes(WhatsNewChecker::getFullNotes(), "3.6.0");
    // The section starts at the two-hash heading, not at the earlier "### Conventions [3.6.0]",
    // and ends before the heading of 3.5.9. Its inner "### Added" does not end it, the blank line
    // at its end is dropped, and the later duplicate section adds nothing.
    EXPECT_EQ(notes, Text("## Korvel [3.6.0]\n### Added\n* Faster start\n- Colon form\n* Semicolon form;"));
    EXPECT_EQ(WhatsNewChecker::extractReleaseNotes(kChangelog, "1.0"),
              Text("## Tablet [1.0]\n* Last section runs to the end"));
    // The version must fill the brackets: "3.6" is only the beginning of "3.6.0" and finds
    // nothing.
    EXPECT_EQ(WhatsNewChecker::extractReleaseNotes(kChangelog, "3.6"), std::nullopt);
    EXPECT_EQ(WhatsNewChecker::extractReleaseNotes(kChangelog, std::nullopt), std::nullopt);
    EXPECT_EQ(WhatsNewChecker::extractReleaseNotes(std::nullopt, "3.6.0"), std::nullopt);
    // Windows line breaks inside a section are kept, and the one before the next heading is cut
    // off with the section's end.
    EXPECT_EQ(WhatsNewChecker::extractReleaseNotes("## A [2]\r\nx\r\n## B [3]", "2"), Text("## A [2]\r\nx"));
}

TEST_F(WhatsNewCheckerTest, FindsTheFirstRecordOfTheVersion) {
    // Null, a number and an object without a version are passed over. Only the first of the two
    // matching records has "displayed", so reading that field shows which one was found.
    Value list =
        Value::parseJson(R"([null, 5, {"other":1}, {"version":"3.6.0","displayed":false}, {"version":"3.6.0","n":2}])");
    const Value* found = WhatsNewChecker::findVersionEntry(&list, "3.6.0");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->get("displayed"), Value(false));
    EXPECT_EQ(WhatsNewChecker::findVersionEntry(&list, "3.6"), nullptr);
    EXPECT_EQ(WhatsNewChecker::findVersionEntry(static_cast<Value*>(nullptr), "3.6.0"), nullptr);
}

// Follows one full round: the check finds no record and sets the notes, the wrapper shows them and
// writes the record, and the second check finds that record.
TEST_F(WhatsNewCheckerTest, DueWithoutARecordFileThenNotAfterTheViewWasBuilt) {
    std::vector<Text> shown;
    WhatsNewChecker::viewFactory() = [&](const Text& notes) {
        shown.push_back(notes);
        return std::make_shared<platform::runtime::Object>();
    };
    EXPECT_TRUE(WhatsNewChecker::isWhatsNewUpdateAvailable());
    ASSERT_TRUE(WhatsNewChecker::extractedNotes());
    EXPECT_EQ(WhatsNewChecker::extractedNotes()->rfind("## Korvel [3.6.0]", 0), 0u);
    EXPECT_TRUE(WhatsNewChecker::getWhatsNewWrapper());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], WhatsNewChecker::extractedNotes());
    // Compares the exact file text, so the compact form and the key order, "displayed" before
    // "version", are part of what is checked.
    EXPECT_EQ(readText(recordPath()), R"([{"displayed":true,"version":"3.6.0"}])");
    EXPECT_FALSE(WhatsNewChecker::isWhatsNewUpdateAvailable());
}

// No section matches 9.9.9, so the outcome rests on the record file alone: without one the whole
// changelog is the fallback, but an empty, readable list gives nothing to show and also clears the
// earlier notes.
TEST_F(WhatsNewCheckerTest, WithoutASectionTheWholeChangelogShowsWhenNoRecordFileExists) {
    setVersion("9.9.9");
    EXPECT_TRUE(WhatsNewChecker::isWhatsNewUpdateAvailable());
    EXPECT_EQ(WhatsNewChecker::extractedNotes(), WhatsNewChecker::getFullNotes());
    // With a valid record file that lacks the version, no section means not due.
    writeText(recordPath(), "[]");
    EXPECT_FALSE(WhatsNewChecker::isWhatsNewUpdateAvailable());
    EXPECT_EQ(WhatsNewChecker::extractedNotes(), std::nullopt);
}

// One content of the record file and whether the notes are due with it.
struct RecordCase {
    const char* file;
    bool due;
};

// The changelog has a section for 3.6.0, so only the file decides. Nothing but a boolean true in
// the version's own record stops the notes: null, a missing field and the number 1 do not count. A
// file that is not a list, or not JSON, counts as having no record.
TEST_F(WhatsNewCheckerTest, RecordFileCases) {
    const RecordCase cases[] = {
        {R"([{"version":"3.5.9","displayed":true}])", true},
        {R"([{"version":"3.6.0","displayed":true}])", false},
        {R"([{"version":"3.6.0","displayed":false}])", true},
        {R"([{"version":"3.6.0","displayed":null}])", true},
        {R"([{"version":"3.6.0"}])", true},
        {R"([{"version":"3.6.0","displayed":1}])", true},
        {R"({"version":"3.6.0","displayed":true})", true},
        {"not json", true},
    };
    for (const auto& c : cases) {
        // Each round overwrites the file, and the check has to read it afresh, since the expected
        // answer changes between rounds.
        writeText(recordPath(), c.file);
        EXPECT_EQ(WhatsNewChecker::isWhatsNewUpdateAvailable(), c.due) << c.file;
    }
}

TEST_F(WhatsNewCheckerTest, UpdateKeepsOtherRecordsAndReplacesADamagedFile) {
    writeText(recordPath(), R"([{"version":"3.5.9","displayed":true,"extra":"kept"},7])");
    WhatsNewChecker::updateDisplayedAppVersion();
    // The new record goes to the end, and entries the checker has no use for, such as the extra
    // field and the bare 7, survive. Comparing parsed values leaves the key order out of it.
    EXPECT_EQ(Value::parseJson(readText(recordPath())),
              Value::parseJson(
                  R"([{"version":"3.5.9","displayed":true,"extra":"kept"},7,{"displayed":true,"version":"3.6.0"}])"));
    writeText(recordPath(), R"([{"version":"3.6.0","displayed":false}])");
    WhatsNewChecker::updateDisplayedAppVersion();
    // A record that already has the version is changed in place, so the list still holds one
    // entry.
    EXPECT_EQ(readText(recordPath()), R"([{"displayed":true,"version":"3.6.0"}])");
    writeText(recordPath(), "{broken");
    WhatsNewChecker::updateDisplayedAppVersion();
    EXPECT_EQ(readText(recordPath()), R"([{"displayed":true,"version":"3.6.0"}])");
}

TEST_F(WhatsNewCheckerTest, TheEmbeddedChangelogHasNotesForTheBuiltVersion) {
    // SetUp installed the test changelog, so it has to be removed before the embedded text can be
    // read.
    WhatsNewChecker::resetForTests();  // the changelog compiled into the program
    const std::string version = platform::sys::ApplicationInfo::version();
    setVersion(version);
    const Text notes = WhatsNewChecker::extractReleaseNotes(WhatsNewChecker::getFullNotes(), version);
    ASSERT_TRUE(notes) << "a release needs its section in resources/CHANGELOG: ## Korvel 3 [" << version << "]";
    // Searching backwards from position 0 can match only at the very start, so the notes must open
    // with this heading and nothing else on its line.
    EXPECT_EQ(notes->rfind("## Korvel 3 [" + version + "]\n", 0), 0u) << *notes;
    EXPECT_NE(notes->find("\n* "), std::string::npos) << "the section lists its entries: " << *notes;
    EXPECT_EQ(notes->find("]("), std::string::npos) << "issue links are stripped: " << *notes;
    EXPECT_TRUE(WhatsNewChecker::isWhatsNewUpdateAvailable());
    EXPECT_EQ(WhatsNewChecker::extractedNotes(), notes) << "the first start shows the running version's notes";
}

TEST_F(WhatsNewCheckerTest, MissingChangelogGivesNoNotes) {
    changelog = std::nullopt;
    EXPECT_EQ(WhatsNewChecker::getFullNotes(), std::nullopt);
    // The missing record file alone makes the notes due, even though there is no text to show.
    EXPECT_TRUE(WhatsNewChecker::isWhatsNewUpdateAvailable());
    EXPECT_EQ(WhatsNewChecker::extractedNotes(), std::nullopt);
    // No view factory installed: the version is still recorded.
    EXPECT_EQ(WhatsNewChecker::getWhatsNewWrapper(), nullptr);
    EXPECT_TRUE(fs::exists(recordPath()));
}

}  // namespace

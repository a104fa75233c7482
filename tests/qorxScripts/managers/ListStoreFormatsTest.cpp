// The two small files of the list store, byte for byte, and how their readers take what other
// versions and hands wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/runtime/Xml.hpp"
#include "qorxScripts/managers/ZELQDates.hpp"
#include "qorxScripts/managers/ZELQPreferencesFile.hpp"
#include "qorxScripts/managers/ZELQSavedLoginFile.hpp"
#include "qorxScripts/utils/Encryptions.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"

namespace {

using qorxScripts::managers::ZELQDates;
using qorxScripts::managers::ZELQPreferencesFile;
using qorxScripts::managers::ZELQSavedLoginFile;
using Prefs = shared::qorxScripts::valueObjects::UpdaterPreferencesVO;
using platform::runtime::Secret;

// Checks the writers of the two small files against literal documents, then gives their readers
// hand-made text and looks at what comes back. The preferences reader fills a record the caller
// hands in, so those tests start from a record of defaults and can tell a value taken from the
// file from one left alone. The login reader returns a new record or throws. The tables run one
// body over many cases, and a case's story names it in a failure. The calendar checks at the end
// cover the date helper that the preferences tests also use.
class ListStoreFormats : public ::testing::Test {
protected:
    // defaults() takes front() of the ping choices and one case takes index 2, which is defined
    // only on a filled collection, so the constants are set up before each test body runs.
    void SetUp() override { qorxScripts::valueObjects::ConstantsKorvelVO::initialise(); }
    // A new record has its own values for everything but the ping frequency, which is filled in
    // here with the first choice. That choice is 60 seconds, labelled "1 Minute", as the first
    // case below spells out.
    static Prefs defaults() {
        Prefs p;
        p.pingFrequency = qorxScripts::valueObjects::ConstantsKorvelVO::pingFrequencyCollection().front();
        return p;
    }
    // Serves both as the expected output and as reader input, so its CRLF line ends, tabs and
    // missing final line break are part of the format under test. The attributes go in unescaped:
    // a caller that wants a quote or an ampersand in a value must write the entity itself.
    static std::string file(const std::string& attributes) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n\t<preferences " + attributes + "/>\r\n</root>";
    }
};

// The whole text is compared, so the order of the attributes, the spaces between them and the form
// of each number count as much as the values. A new attribute or a changed number format fails
// here.
TEST_F(ListStoreFormats, PreferencesAreWrittenExactlyAsEarlierVersionsWroteThem) {
    struct Case {
        const char* story;
        std::function<void(Prefs&)> change;
        const char* attributes;
    };
    // Each change works on its own fresh record, so a case states only how it differs from the
    // defaults. The first case also fixes how absent values look: no bind address is an empty
    // attribute, and a list never updated has the date 2000-01-01 00:00:00.
    const std::vector<Case> cases = {
        {"a new user's defaults", [](Prefs&) {},
         "suggestedCleanOn=\"60\" suggestedAutoCleanOn=\"90\" autoUpdateInEvery=\"0\" isAutoCleanOff=\"true\" "
         "isAutoUpdatesOn=\"false\" isShowDebug=\"false\" isPingDisabled=\"false\" isPreventSystemSleep=\"true\" "
         "pingConsecutiveFailureCount=\"5\" pingFrequencyLabel=\"1 Minute\" pingFrequencyValue=\"60\" "
         "defaultIPCheckInterval=\"60\" isReconnectIfIPChanges=\"true\" ipToBind=\"\" autoLoadedFileListTitle=\"\" "
         "lastUpdatedDate=\"2000-01-01 00:00:00\""},
        {"every switch turned and fractions kept to 15 digits",
         [](Prefs& p) {
             p.suggestedCleanOn = 0.5;
             // One third has no exact binary or decimal form. It is cut to 15 significant digits,
             // 0.333333333333333, while 0.5 stays short and 2 gets no decimal point.
             p.suggestedAutoCleanOn = 1.0 / 3.0;
             p.autoUpdateInEvery = 2;
             p.isAutoCleanOff = false;
             p.isAutoUpdatesOn = true;
             p.isShowDebug = true;
             p.isPingDisabled = true;
             p.isPreventSystemSleep = false;
             p.pingConsecutiveFailureNumber = 12;
             // Index 2 is the third choice, 300 seconds. Its label and its seconds are written as
             // two separate attributes, so both must follow the choice.
             p.pingFrequency = qorxScripts::valueObjects::ConstantsKorvelVO::pingFrequencyCollection()[2];
             p.setDefaultIPCheckInterval(0);
             p.isReconnectIfIPChanges = false;
             p.ipToBind = "192.168.1.20";
             // parseLocal returns an optional, and dereferencing it relies on the text being a
             // real date. Parsing and writing both use local time, so the expected text is the
             // same in any time zone.
             p.lastUpdatedDate = *ZELQDates::parseLocal("2024-03-07 13:05:09");
         },
         "suggestedCleanOn=\"0.5\" suggestedAutoCleanOn=\"0.333333333333333\" autoUpdateInEvery=\"2\" "
         "isAutoCleanOff=\"false\" isAutoUpdatesOn=\"true\" isShowDebug=\"true\" isPingDisabled=\"true\" "
         "isPreventSystemSleep=\"false\" pingConsecutiveFailureCount=\"12\" pingFrequencyLabel=\"5 Minutes\" "
         "pingFrequencyValue=\"300\" defaultIPCheckInterval=\"0\" isReconnectIfIPChanges=\"false\" "
         "ipToBind=\"192.168.1.20\" autoLoadedFileListTitle=\"\" lastUpdatedDate=\"2024-03-07 13:05:09\""},
        {"a list title with markup characters is escaped as attribute text",
         [](Prefs& p) { p.autoLoadedFileListTitle = "R&D \"<lab>\""; },
         "suggestedCleanOn=\"60\" suggestedAutoCleanOn=\"90\" autoUpdateInEvery=\"0\" isAutoCleanOff=\"true\" "
         "isAutoUpdatesOn=\"false\" isShowDebug=\"false\" isPingDisabled=\"false\" isPreventSystemSleep=\"true\" "
         "pingConsecutiveFailureCount=\"5\" pingFrequencyLabel=\"1 Minute\" pingFrequencyValue=\"60\" "
         "defaultIPCheckInterval=\"60\" isReconnectIfIPChanges=\"true\" ipToBind=\"\" "
         "autoLoadedFileListTitle=\"R&amp;D &quot;&lt;lab&gt;&quot;\" lastUpdatedDate=\"2000-01-01 00:00:00\""},
    };
    for (const auto& c : cases) {
        // Made inside the loop so that no change of one case reaches the next.
        Prefs p = defaults();
        c.change(p);
        EXPECT_EQ(ZELQPreferencesFile::write(p), file(c.attributes)) << c.story;
    }
}

// Writes one record, reads it into a second one that starts from the defaults, and compares the
// two. The values differ from the defaults, so a field the reader skipped would show.
TEST_F(ListStoreFormats, PreferencesReadBackAsTheyWereWritten) {
    Prefs written = defaults();
    // One seventh loses its digits beyond the fifteenth when written, so the value read back need
    // not equal this double. That is why it is compared below through number(), as
    // 0.142857142857143.
    written.suggestedCleanOn = 1.0 / 7.0;
    // XML lets a parser turn a raw tab or line break in an attribute value into a space. This
    // title comes back whole only if the writer and the reader treat such characters alike, as
    // well as the quotes and the ampersand.
    written.autoLoadedFileListTitle = "Tabs\tand \"quotes\" & lines\r\n";
    written.ipToBind = "10.0.0.2";
    written.isShowDebug = true;
    written.lastUpdatedDate = *ZELQDates::parseLocal("2023-12-31 23:59:58");
    Prefs read = defaults();
    ASSERT_TRUE(ZELQPreferencesFile::read(ZELQPreferencesFile::write(written), read).applied);
    EXPECT_EQ(ZELQPreferencesFile::number(read.suggestedCleanOn), "0.142857142857143");
    EXPECT_EQ(read.autoLoadedFileListTitle, written.autoLoadedFileListTitle);
    EXPECT_EQ(read.ipToBind, written.ipToBind);
    EXPECT_TRUE(read.isShowDebug);
    EXPECT_EQ(read.lastUpdatedDate, written.lastUpdatedDate);
    // The loss of digits happens once: the text 0.142857142857143 is read and written again as the
    // same 15 digits, so repeated runs do not let a value drift.
    EXPECT_EQ(ZELQPreferencesFile::write(read), ZELQPreferencesFile::write(written))
        << "a second write of what was read changes nothing";

    written.ipToBind.reset();
    ASSERT_TRUE(ZELQPreferencesFile::read(ZELQPreferencesFile::write(written), read).applied);
    EXPECT_FALSE(read.ipToBind.has_value()) << "an empty bind address reads back as none";
}

// Each case gives the reader only the attributes it is about, over a record of defaults. The check
// then tells whether a value came from the file, from a fallback of the reader or from the record.
TEST_F(ListStoreFormats, PreferencesTakeWhatOtherHandsWroteTheWayEarlierVersionsDid) {
    struct Case {
        const char* story;
        const char* attributes;
        std::function<void(const Prefs&)> check;
        // Handed to read() as its third argument. Only the native client case sets it, and there
        // it wins over an isPingDisabled of false in the file.
        bool native = false;
    };
    const std::vector<Case> cases = {
        {"an interval once offered in hours reads as a minute", "defaultIPCheckInterval=\"12\"",
         [](const Prefs& p) { EXPECT_EQ(p.defaultIPCheckInterval(), 60); }},
        {"an interval of 0 switches the address check off", "defaultIPCheckInterval=\"0\"",
         [](const Prefs& p) { EXPECT_FALSE(p.isIPCheckEnabled); }},
        {"an interval that is no number reads as 0", "defaultIPCheckInterval=\"soon\"",
         [](const Prefs& p) { EXPECT_EQ(p.defaultIPCheckInterval(), 0); }},
        {"without isPingDisabled the ping attributes are not read",
         "pingConsecutiveFailureCount=\"9\" pingFrequencyLabel=\"3 Minutes\" pingFrequencyValue=\"180\"",
         [](const Prefs& p) {
             // 9 failures and 180 seconds would both be acceptable values, yet the record keeps 5
             // and 60: isPingDisabled must be present for the reader to look at the other ping
             // attributes.
             EXPECT_EQ(p.pingConsecutiveFailureNumber, 5);
             EXPECT_EQ(p.pingFrequency->seconds, 60);
         }},
        {"a ping interval that is no choice falls back to the first",
         "isPingDisabled=\"false\" pingFrequencyLabel=\"4 Minutes\" pingFrequencyValue=\"240\"",
         [](const Prefs& p) {
             // 240 seconds matches none of the choices, so seconds and label are replaced
             // together. Keeping the label would show "4 Minutes" beside an interval of 60
             // seconds.
             EXPECT_EQ(p.pingFrequency->seconds, 60);
             EXPECT_EQ(p.pingFrequency->label, "1 Minute");
         }},
        {"a ping interval that is a choice keeps the label as read",
         "isPingDisabled=\"false\" pingFrequencyLabel=\"three\" pingFrequencyValue=\"180\"",
         [](const Prefs& p) {
             // The match is made on the seconds alone. A label in the file that differs from the
             // choice's own is kept, so code must not look a choice up by its label.
             EXPECT_EQ(p.pingFrequency->seconds, 180);
             EXPECT_EQ(p.pingFrequency->label, "three");
         }},
        {"the native client never pings", "isPingDisabled=\"false\"",
         [](const Prefs& p) { EXPECT_TRUE(p.isPingDisabled); }, true},
        {"only exactly false turns a default-on switch off",
         "isPreventSystemSleep=\"False\" isReconnectIfIPChanges=\"false\"",
         [](const Prefs& p) {
             // The comparison is exact: "False" with a capital is not "false", so the switch stays
             // at its default of on.
             EXPECT_TRUE(p.isPreventSystemSleep);
             EXPECT_FALSE(p.isReconnectIfIPChanges);
         }},
        {"only exactly true turns a default-off switch on", "isAutoUpdatesOn=\"TRUE\" isShowDebug=\"true\"",
         [](const Prefs& p) {
             // The mirror of the case above: "TRUE" is not "true", so a switch that is off by
             // default stays off.
             EXPECT_FALSE(p.isAutoUpdatesOn);
             EXPECT_TRUE(p.isShowDebug);
         }},
        {"absent switches take their file defaults, not the record's", "",
         [](const Prefs& p) { EXPECT_FALSE(p.isAutoCleanOff) << "absent isAutoCleanOff reads as false"; }},
        {"a date alone is midnight", "lastUpdatedDate=\"2024-03-07\"",
         [](const Prefs& p) { EXPECT_EQ(p.lastUpdatedDate, *ZELQDates::parseLocal("2024-03-07 00:00:00")); }},
    };
    for (const auto& c : cases) {
        Prefs p = defaults();
        ASSERT_TRUE(ZELQPreferencesFile::read(file(c.attributes), p, c.native).applied) << c.story;
        // The checks run inside lambdas and carry no story of their own; the trace adds it to
        // whatever fails there.
        SCOPED_TRACE(c.story);
        c.check(p);
    }
}

// A refused value does not fail the read. The rest of the file still applies, and the name of the
// attribute is handed back in the ignored list.
TEST_F(ListStoreFormats, ValuesThatCannotBeMeantAreIgnoredAndTheRecordKeepsItsOwn) {
    struct Case {
        const char* story;
        const char* attributes;
        const char* ignored;
    };
    // Each case has one bad attribute. The address-check interval draws a finer line than the
    // others: "soon" reads as 0 in the test above, while -5 is a number out of range and is
    // ignored here.
    const std::vector<Case> cases = {
        {"an age that is no number", "suggestedCleanOn=\"sixty\"", "suggestedCleanOn"},
        {"an endless interval would make a timer that never fires", "autoUpdateInEvery=\"inf\"", "autoUpdateInEvery"},
        {"a negative interval", "autoUpdateInEvery=\"-2\"", "autoUpdateInEvery"},
        {"not a number spelled out", "suggestedAutoCleanOn=\"nan\"", "suggestedAutoCleanOn"},
        {"a day that does not exist", "lastUpdatedDate=\"2024-02-31 00:00:00\"", "lastUpdatedDate"},
        {"a date in no accepted form", "lastUpdatedDate=\"7 March 2024\"", "lastUpdatedDate"},
        {"a negative address-check interval", "defaultIPCheckInterval=\"-5\"", "defaultIPCheckInterval"},
    };
    for (const auto& c : cases) {
        Prefs p = defaults();
        const std::string before = ZELQPreferencesFile::write(p);
        auto result = ZELQPreferencesFile::read(file(c.attributes), p);
        ASSERT_TRUE(result.applied) << c.story;
        // The whole list is compared, so attributes that are merely absent must not be reported as
        // ignored.
        EXPECT_EQ(result.ignored, std::vector<std::string>{c.ignored}) << c.story;
        Prefs fresh = defaults();
        fresh.isAutoCleanOff = false;  // what an absent isAutoCleanOff reads as
        // Comparing the full written text, not just the attribute in question, shows that no other
        // field moved either.
        EXPECT_EQ(ZELQPreferencesFile::write(p), ZELQPreferencesFile::write(fresh)) << c.story;
        (void)before;
    }
}

// A reader has two ways to say no: applied is false for an empty text or one without the
// preferences element, and broken XML throws. A caller has to handle both.
TEST_F(ListStoreFormats, APreferencesFileThatIsNoneChangesNothing) {
    Prefs p = defaults();
    // 7 is neither the default of 60 nor the 1 in the cut file, so any write to the record would
    // show at the end.
    p.suggestedCleanOn = 7;
    EXPECT_FALSE(ZELQPreferencesFile::read("<root/>", p).applied) << "no preferences element";
    EXPECT_FALSE(ZELQPreferencesFile::read("", p).applied) << "an empty file";
    // The first 49 characters are the declaration, the root tag, their line breaks and the tab; 60
    // therefore ends inside the name of the preferences tag, before any attribute.
    EXPECT_THROW(ZELQPreferencesFile::read(file("suggestedCleanOn=\"1\"").substr(0, 60), p),
                 platform::runtime::XmlParseError)
        << "a file cut short";
    EXPECT_EQ(p.suggestedCleanOn, 7);
}

// The user name is stored in the clear and takes part in enciphering the password, so the two
// elements belong together: a changed name makes the stored password unreadable.
TEST_F(ListStoreFormats, TheSavedLoginIsWrittenExactlyWithThePasswordEnciphered) {
    struct Case {
        const char* story;
        std::string user;
        std::string password;
        std::string userElement;
    };
    // The last name contains the three characters that close a CDATA section. Put into one, it
    // would end the section early, so that element is written as escaped text instead.
    const std::vector<Case> cases = {
        {"a plain e-mail address", "lists@example.com", "pa55word", "<![CDATA[lists@example.com]]>"},
        {"a name shorter than the key, which pads it", "bob", "", "<![CDATA[bob]]>"},
        {"letters outside ASCII", "jürgen@beispiel.de", "grüße", "<![CDATA[jürgen@beispiel.de]]>"},
        {"a name that would end a CDATA section is written as text", "odd]]>name", "pass-word-3", "odd]]&gt;name"},
    };
    for (const auto& c : cases) {
        const std::string text = ZELQSavedLoginFile::write(c.user, Secret(c.password));
        // The expected cipher text comes from a second call with the same arguments, so the
        // comparison holds only while enciphering is deterministic.
        const std::string cipher = qorxScripts::utils::Encryptions::encryptString(c.user, Secret(c.password));
        EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n\t<user>" + c.userElement +
                            "</user>\r\n\t<pass><![CDATA[" + cipher + "]]></pass>\r\n</root>")
            << c.story;
        // Searching for an empty string succeeds at position 0, so the case without a password
        // would fail this check for no reason.
        if (!c.password.empty()) {
            EXPECT_EQ(text.find(c.password), std::string::npos) << c.story;
        }
        auto login = ZELQSavedLoginFile::read(text);
        EXPECT_EQ(login.user, c.user) << c.story;
        EXPECT_TRUE(login.password == Secret(c.password)) << c.story;
    }
}

// A refusal is an exception, so the caller never gets a user name without its password.
TEST_F(ListStoreFormats, ASavedLoginThatDoesNotDecipherIsRefusedWhole) {
    // The starting point of the cases: a password rightly enciphered for "ann", which each case
    // then spoils in one way.
    const std::string good = qorxScripts::utils::Encryptions::encryptString("ann", Secret("secret-1"));
    auto with = [](const std::string& user, const std::string& pass) {
        return "<root>\r\n\t<user><![CDATA[" + user + "]]></user>\r\n\t<pass><![CDATA[" + pass +
               "]]></pass>\r\n</root>";
    };
    struct Case {
        const char* story;
        std::string text;
    };
    // The padding case needs the cipher text to end in an equals sign; without one, find() would
    // return npos and leave the text whole. The case after it keeps 8 Base64 characters, which are
    // 6 bytes. The last one deciphers well and fails only on its two bytes, which never occur in
    // UTF-8.
    const std::vector<Case> cases = {
        {"the password enciphered under another name", with("bea", good)},
        {"Base64 with white space inside is not strict", with("ann", good.substr(0, 4) + " " + good.substr(4))},
        {"Base64 without its padding", with("ann", good.substr(0, good.find('=')))},
        {"cut to a length that is not whole blocks", with("ann", good.substr(0, 8))},
        {"bytes that are not UTF-8 after deciphering",
         with("ann", qorxScripts::utils::Encryptions::encryptString("ann", Secret(std::string("\xff\xfe", 2))))},
    };
    for (const auto& c : cases) {
        // The cases fail at different stages, from Base64 to text decoding, so only the common
        // base class is asked for.
        EXPECT_THROW(ZELQSavedLoginFile::read(c.text), std::exception) << c.story;
    }
    EXPECT_THROW(ZELQSavedLoginFile::read("<root><user>"), platform::runtime::XmlParseError);
    // Well-formed XML without the elements is no error. A caller that needs a login must look for
    // an empty user itself.
    auto empty = ZELQSavedLoginFile::read("<root/>");
    EXPECT_EQ(empty.user, "") << "missing elements read as the empty text";
}

TEST_F(ListStoreFormats, DatesFromOutsideAreCheckedAgainstTheCalendar) {
    struct Case {
        const char* story;
        ZELQDates::Day day;
        bool exists;
    };
    // 2024 is a leap year and 2023 is not, so the same day and month give both answers. A system
    // clock that counts nanoseconds in 64 bits, as in libstdc++, ends in 2262, so the year 9999
    // would overflow it.
    const std::vector<Case> cases = {
        {"a leap day", {2024, 2, 29}, true},
        {"no leap day in a common year", {2023, 2, 29}, false},
        {"the 31st of a short month", {2024, 4, 31}, false},
        {"month 13", {2024, 13, 1}, false},
        {"day 0", {2024, 1, 0}, false},
        {"year 0", {0, 1, 1}, false},
        {"a year the system clock cannot hold", {9999, 1, 1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZELQDates::localMidnight(c.day).has_value(), c.exists) << c.story;
    }
    // 15 March 2024 is day 19797 since 1970, and 19797 times 86400000 is this number. It does not
    // depend on the machine's time zone, unlike localMidnight.
    EXPECT_EQ(ZELQDates::utcMidnightMs({2024, 3, 15}), 1710460800000.0) << "midnight UTC on 15 March 2024";
    EXPECT_EQ(ZELQDates::format(*ZELQDates::localMidnight({2024, 1, 5}), "%m / %d / %Y"), "01 / 05 / 2024");
}

}  // namespace

/*
 * Pins down the answers of the Regex, XML and resource helpers. Many Regex tests put the same
 * subject through several entry points, since the shortcuts behind some of them must not change
 * the outcome. Errors come at two moments: a bad pattern or flag throws RegexError on
 * construction, while a match that cannot be decided throws RegexMatchError, except from
 * matchesWithinLimits(), which answers false. The XML tests cover text collection, escaping and
 * how long a node reference keeps its document.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Regex.hpp"
#include "platform/runtime/Resources.hpp"
#include "platform/runtime/Xml.hpp"

using namespace platform::runtime;

TEST(Regex, MatchesWithCodePointAndByteOffsets) {
    Regex re("(b+)(x)?");
    // Each ä is one code point but two bytes in UTF-8, so the match starts at code point 2 and
    // byte 4. Group 0 is the whole match.
    auto m = re.exec("ääbb");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->group(1), "bb");
    EXPECT_EQ((*m)[0].start, 2u);
    EXPECT_EQ((*m)[0].byteStart, 4u);
    EXPECT_FALSE((*m)[2].matched);
    EXPECT_FALSE(re.test("aaa"));
}

TEST(Regex, ReplaceSplitAndFlags) {
    EXPECT_EQ(Regex("o", "g").replace("foo boo", "0"), "f00 b00");
    // Without the g flag only the first match is replaced, and $0 stands for the whole match.
    EXPECT_EQ(Regex("o").replace("foo", "[$0]"), "f[o]o");
    EXPECT_EQ(Regex("(\\w+)@(\\w+)", "g").replace("a@b c@d", "$2@$1"), "b@a d@c");
    EXPECT_EQ(Regex("\\s*,\\s*").split("a , b,c"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(Regex("KORVEL", "i").test("korvel"));
    EXPECT_THROW(Regex("(unclosed"), RegexError);
    EXPECT_THROW(Regex("a", "q"), RegexError);
}

TEST(Regex, EscapedTextMatchesOnlyItself) {
    const std::string stem = "current(1).+[x]";
    Regex re("^" + Regex::escape(stem) + "-\\d+\\.txt$");
    EXPECT_TRUE(re.test(stem + "-20261218.txt"));
    // Unescaped, the stem would match this subject: (1) takes the first 1, .+ takes "1x" and [x]
    // the last x.
    EXPECT_FALSE(re.test("current11xx-20261218.txt"));
    // Every character that means something, on its own and inside a class.
    const std::string every = "\\^$.|?*+()[]{}-/#";
    EXPECT_TRUE(Regex("^" + Regex::escape(every) + "$").test(every));
    // The subject lacks only the final #, which shows that the escaped # is still demanded as a
    // character.
    EXPECT_FALSE(Regex("^" + Regex::escape(every) + "$").test("\\^$.|?*+()[]{}-/"));
    EXPECT_TRUE(Regex("^[" + Regex::escape("a-]") + "]+$").test("-]a"));
    // Escaping turns the hyphen into a plain member of the class; left as it stands, a-c would be
    // a range and take in b.
    EXPECT_FALSE(Regex("^[" + Regex::escape("a-c") + "]$").test("b"));
    EXPECT_TRUE(Regex(Regex::escape("a#b"), "x").test("a#b"));
}

TEST(Regex, PathologicalPatternHitsTheLimitInsteadOfHanging) {
    // The nested repeats can divide 40 letters in 2^39 ways, and each fails at the "!". The limit
    // has to surface as an exception, because "no match" would claim an answer that was not
    // reached.
    Regex re("(a+)+$");
    std::string subject(40, 'a');
    subject += "!";
    EXPECT_THROW(re.test(subject), RegexMatchError);
}

// test() answers some cases without building a match (a pattern without pattern characters on
// an ASCII subject is searched for as text); every case must answer as the full match does.
TEST(Regex, TestAnswersAsTheFullMatchDoes) {
    struct Case {
        const char* story;
        std::string pattern, flags, subject;
        bool matches;
    };
    // The rows sit on both sides of the plain-text shortcut. The Kelvin sign and the long s take
    // several bytes yet fold to ASCII letters, so a caseless search comparing only ASCII bytes
    // would miss them. In "ABCABD" the search has to give up on "ABC" and still find "ABD" at
    // offset 3.
    const std::vector<Case> cases = {
        {"a typed word, caseless", "OFFICE", "im", "Firewall List 7 Office-Berlin", true},
        {"a typed word, case kept", "Office", "", "office", false},
        {"a word at the very end", "site", "i", "Remote-SITE", true},
        {"a word longer than the subject", "abcd", "i", "abc", false},
        {"a near miss before the match", "abd", "i", "ABCABD", true},
        {"the Kelvin sign is a k whatever the case", "K", "i", "\xE2\x84\xAA", true},
        {"the long s is an s whatever the case", "s", "i", "x\xC5\xBFy", true},
        {"the Kelvin sign is no k with case kept", "k", "", "\xE2\x84\xAA", false},
        {"letters beyond ASCII fold", "\xC3\xA9t\xC3\xA9", "i", "un \xC3\x89T\xC3\x89", true},
        {"an empty pattern matches any text", "", "", "x", true},
        {"an empty pattern matches an empty text", "", "i", "", true},
        {"blanks are text without x", "a b", "i", "A B", true},
        {"blanks are left out with x", "a b", "ix", "AB", true},
        {"a hash is text without x", "#1", "", "no #1", true},
        {"a dot is a pattern character", "a.c", "", "abc", true},
        {"a brace is a pattern character", "a{2}", "", "aa", true},
        {"a caret is a pattern character", "^b", "m", "a\nb", true},
    };
    for (const auto& c : cases) {
        Regex re(c.pattern, c.flags);
        EXPECT_EQ(re.test(c.subject), c.matches) << c.story;
        EXPECT_EQ(re.exec(c.subject).has_value(), c.matches) << c.story;
        EXPECT_EQ(re.searchBytes(c.subject, 0).has_value(), c.matches) << c.story;
    }
}

TEST(Regex, InvalidUtf8SubjectIsUndecidedOnEveryPath) {
    // The byte FF cannot occur in UTF-8. The literal is split because a hex escape takes in every
    // hex digit that follows, and the c would otherwise become part of it.
    const std::string broken =
        "ab\xFF"
        "c";
    // Plain text, a pattern character and an empty pattern cover the different ways of searching.
    // Even the empty pattern, which matches any valid text, has to refuse this subject.
    for (const char* pattern : {"abc", "a.c", ""}) {
        Regex re(pattern, "i");
        EXPECT_THROW(re.test(broken), RegexMatchError) << pattern;
        EXPECT_THROW(re.exec(broken), RegexMatchError) << pattern;
        EXPECT_THROW(re.searchBytes(broken, 0), RegexMatchError) << pattern;
    }
}

// The machine code may only ever turn a subject away: where the interpreter gives up within its
// limits the answer stays "no match", even when the machine code would have found one.
TEST(Regex, QuickRejectionAnswersAsTheInterpreterWithinItsLimits) {
    struct Case {
        const char* story;
        std::string pattern, subject;
        bool matches;
    };
    // Many rows guard against taking too much as leading text. For "ab*c" only the a is certain,
    // so looking for "ab" would wrongly turn "ac" away. In "a-x a-b c" the text "a-b" first occurs
    // at offset 4, where the rest of the pattern fits too.
    const std::vector<Case> cases = {
        {"a match", "office-b.r", "Firewall List 7 Office-Berlin", true},
        {"no match", "office-b.r", "Firewall List 8 Remote-Site", false},
        {"a repeat the interpreter follows to the end", "(a|b)*c", std::string(100, 'a') + "c", true},
        {"a repeat deeper than the depth limit, which the machine code would match", "(a|b)*c",
         std::string(1000, 'a') + "c", false},
        {"a runaway pattern", "(a+)+$", std::string(40, 'a') + "!", false},
        {"letters beyond ASCII", "\xC3\xA9.\xC3\xA9", "\xC3\x89T\xC3\x89", true},
        {"a subject that is not UTF-8", "a.c",
         "a\xFF"
         "c",
         false},
        {"a typed word and the Kelvin sign", "k", "\xE2\x84\xAA", true},
        // A subject without the text a pattern starts with is turned away before any matcher
        // runs: only text that every match must start with may count.
        {"the leading text in another case", "OFFICE-b.r", "Firewall List 7 office-BAR", true},
        {"the leading text at the very end, too short for the rest", "site-.", "Remote-site-", false},
        {"the leading text found on its second occurrence", "a-b.c", "a-x a-b c", true},
        {"a letter a quantifier makes optional", "ab?c", "xacx", true},
        {"a letter a quantifier may leave out", "ab*c", "ac", true},
        {"a letter repeated no times", "ab{0}c", "ac", true},
        {"an alternative that starts elsewhere", "abc|x", "x", true},
        {"an alternative inside a group", "a(b|c)d", "acd", true},
        {"an escape ends the leading text", "ab\\d", "ab7", true},
        {"a look-ahead after the leading text", "ab(?=c)", "xabc", true},
        {"the Kelvin sign as a leading letter", "k-x", "\xE2\x84\xAA-X", true},
        {"the leading text absent", "office-b.r", "Firewall List 8 Office-Site", false},
    };
    for (const auto& c : cases) {
        Regex re(c.pattern, "im");
        // The limits must let (a|b)*c finish over 100 letters and give up over 1000; changing them
        // can turn the expected answers of those rows.
        re.setLimits(200'000, 2'000);
        bool interpreted = false;
        try {
            // test() throws where matchesWithinLimits() answers false, so the exception is folded
            // into false to make the two comparable.
            interpreted = re.test(c.subject);
        } catch (const RegexMatchError&) {
            interpreted = false;
        }
        EXPECT_EQ(interpreted, c.matches) << c.story;
        EXPECT_EQ(re.matchesWithinLimits(c.subject), c.matches) << c.story << " (interpreter only)";
        // Switched on only after the check above, so that the same Regex is asked once without
        // quick rejection and once with it.
        re.enableQuickRejection();
        EXPECT_EQ(re.matchesWithinLimits(c.subject), c.matches) << c.story;
    }
    // With case kept, the leading text is searched for as it stands.
    Regex kept("Ab.c", "m");
    kept.enableQuickRejection();
    EXPECT_FALSE(kept.matchesWithinLimits("ab-c"));
    EXPECT_TRUE(kept.matchesWithinLimits("xAb-c"));
    // The other calls stay with the interpreter and its limits.
    Regex deep("(a|b)*c", "im");
    deep.setLimits(200'000, 2'000);
    deep.enableQuickRejection();
    EXPECT_THROW(deep.test(std::string(1000, 'a') + "c"), RegexMatchError);
}

// Matches of every pattern on a thread go through one match block; what one pattern left in it
// must never show in another's match.
TEST(Regex, PatternsSharingAThreadsMatchBlockSeeOnlyTheirOwnGroups) {
    Regex many("(a)(b)(c)(d)(e)");
    Regex few("(x)?(y)");
    ASSERT_TRUE(many.exec("abcde"));
    auto m = few.exec("y");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->groups.size(), 3u);
    // If the block kept its old content, this group would still hold the "a" from the match of the
    // larger pattern.
    EXPECT_FALSE((*m)[1].matched) << "group 1 of the larger pattern must not leak in";
    EXPECT_EQ(m->group(2), "y");
    Regex optionalTail("(q)(r)?");
    ASSERT_TRUE(many.exec("abcde"));
    auto tail = optionalTail.exec("q");
    ASSERT_TRUE(tail);
    EXPECT_FALSE((*tail)[2].matched) << "a trailing group that took no part is unmatched";

    // A match that gave up leaves the block fit for the next one.
    Regex hostile("(a+)+$");
    EXPECT_THROW(hostile.test(std::string(40, 'a') + "!"), RegexMatchError);
    EXPECT_EQ(few.exec("xy")->group(1), "x");
}

TEST(Regex, ThreadsMatchAtTheSameTimeWithoutSeeingEachOther) {
    Regex pattern("(\\d+)-(\\w+)");
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread writes only its own element, so no lock is
    // needed. The elements are read after every thread has been joined.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // The ranges do not overlap: thread 2 uses 200000 to 201999, so a group taken from
                // another thread's match shows up as a wrong number.
                const std::string number = std::to_string(t * 100000 + i);
                auto m = pattern.exec("id " + number + "-thread" + std::to_string(t));
                if (!m || m->group(1) != number || m->group(2) != "thread" + std::to_string(t)) ++wrong[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(Xml, KeepsTextExactlyAndOwnsItsDocument) {
    XmlRef item;
    {
        auto root = xml::parseRoot("<?xml version=\"1.0\"?><root><item> <![CDATA[a<b]]> </item><!-- c --></root>");
        // root goes out of scope at the end of this block. The reference made by with() has to
        // keep the whole document alive, or item would point into freed nodes.
        item = root.with(root->child("item"));
    }
    ASSERT_TRUE(item);
    // The blanks on both sides of the CDATA section belong to the text and are not trimmed.
    EXPECT_EQ(xml::textContent(item.node()), " a<b ");
    EXPECT_THROW(xml::parse("<root><open></root>"), XmlParseError);
    // The ampersands that escaping itself adds must not be escaped again: < gives &lt;, not
    // &amp;lt;.
    EXPECT_EQ(xml::escape("a<b & \"c\""), "a&lt;b &amp; &quot;c&quot;");
}

TEST(Xml, TextContentInDocumentOrderAtAnyDepth) {
    struct Case {
        const char* story;
        std::string xml;
        std::string text;
    };
    std::string deep;
    // At 200000 levels, a walk using one stack frame per element could exhaust the stack, and this
    // holds for parsing and for freeing the document as well as for collecting its text.
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    deep += "x";
    for (int i = 0; i < 200000; ++i) deep += "</a>";
    for (const Case& row : {
             Case{"siblings and their children in order", "<r>1<a>2<b>3</b>4</a>5<c/>6</r>", "123456"},
             Case{"comments and instructions hold no text", "<r>a<!-- b --><?pi c?>d</r>", "ad"},
             Case{"an element without text", "<r><a/><b></b></r>", ""},
             Case{"nested as deep as an answer may be, without recursion", deep, "x"},
         }) {
        auto root = xml::parseRoot(row.xml);
        EXPECT_EQ(xml::textContent(root.node()), row.text) << row.story;
    }
    // Only below the node asked for, never its following siblings.
    auto root = xml::parseRoot("<r><a>in<b>side</b></a><c>out</c></r>");
    EXPECT_EQ(xml::textContent(root->child("a")), "inside");
}

TEST(Resources, AbsentNameIsNull) { EXPECT_FALSE(Resources::get("no/such/resource").has_value()); }

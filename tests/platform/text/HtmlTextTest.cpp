/*
 * Checks the path from HTML text to formatted runs and back. HtmlText::parse takes the markup and
 * a base format and gives a FormattedText, whose characters and formats the tests read by code
 * point index through two small helpers. Markup that is not understood stays visible as text,
 * while known tags change the format of what they enclose. Serialising goes the other way, and
 * parsing its output must give equal runs.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Utf8.hpp"
#include "platform/text/HtmlText.hpp"

using namespace platform::text;
using platform::runtime::decodeUtf8;
using platform::runtime::encodeUtf8;

namespace {

const TextFormat& base() {
    // Resolved, so attributes such as size and colour have values to compare with; parse and
    // serialize are given the same format.
    static const TextFormat f = TextFormat().resolved();
    return f;
}

std::string plain(const FormattedText& t) { return encodeUtf8(t.text()); }

// value() throws when the index has no character, so a wrong index fails the test instead of
// comparing an empty format.
TextFormat at(const FormattedText& t, int i) { return t.formatOf(i).value(); }

}  // namespace

TEST(HtmlText, TextThatIsNoMarkupShowsAsWritten) {
    struct Case {
        const char* html;
        const char* shown;
    } cases[] = {
        {"a < b & c", "a < b & c"},
        {"1<2 && 3>2", "1<2 && 3>2"},
        {"<unknown>x</unknown>", "<unknown>x</unknown>"},
        {"Site <prod> &copy; &#0; &#xD800; &foo", "Site <prod> &copy; &#0; &#xD800; &foo"},
        {"<b", "<b"},
        {"<font color=\"#fff>x", "<font color=\"#fff>x"},
        {"</>", "</>"},
        {"&lt;b&gt; &amp; &quot;&apos;&#65;&#x42;&nbsp;", "<b> & \"'AB\u00a0"},
        {"line1<br>line2<BR/>line3<br />", "line1\nline2\nline3\n"},
        {"a\r\nb\rc", "a\nb\nc"},
        {"</b>stray close", "stray close"},
    };
    // An unknown tag or entity is kept as written, but a stray closing tag of a known kind is
    // dropped.
    for (const auto& c : cases) EXPECT_EQ(plain(HtmlText::parse(c.html, base())), c.shown) << c.html;
}

TEST(HtmlText, TagsOfTheScreensFormatTheirRuns) {
    // "NYC (" fills 0 to 4 and "Connected:" 5 to 14, so 14 is the last green character and 15 the
    // space after it.
    const auto t = HtmlText::parse("NYC (<font color=\"#008000\">Connected:</font> 3/5)", base());
    EXPECT_EQ(plain(t), "NYC (Connected: 3/5)");
    EXPECT_EQ(at(t, 0).color, 0x000000u);
    EXPECT_EQ(at(t, 5).color, 0x008000u);
    EXPECT_EQ(at(t, 14).color, 0x008000u);
    EXPECT_EQ(at(t, 15).color, 0x000000u);
    ASSERT_EQ(t.runs().size(), 3u);

    const auto link = HtmlText::parse("<font color='#3399ff'><u>10.0.0.1</u></font>)", base());
    EXPECT_EQ(at(link, 0).color, 0x3399FFu);
    EXPECT_EQ(at(link, 0).underline, true);
    // The address has eight characters, 0 to 7, so 8 is the bracket after both tags have closed.
    EXPECT_EQ(at(link, 8).underline, false);

    // Tag names match in any case. "bold " is 0 to 4, "both" 5 to 8, the space 9 and "m" 10; size
    // "+2" counts from the base, 12 + 2 = 14, and "#f00" doubles each digit.
    const auto styled = HtmlText::parse("<B>bold <I>both</I></b> <font face=\"_typewriter\" size=\"+2\" color=\"#f00\">m</font>", base());
    EXPECT_EQ(at(styled, 0).bold, true);
    EXPECT_EQ(at(styled, 0).italic, false);
    EXPECT_EQ(at(styled, 5).italic, true);
    EXPECT_EQ(at(styled, 9).bold, false);
    EXPECT_EQ(at(styled, 10).font, "_typewriter");
    EXPECT_EQ(at(styled, 10).size, 14.0);
    EXPECT_EQ(at(styled, 10).color, 0xFF0000u);

    // A bad attribute value is ignored, the rest of the tag applies.
    const auto bad = HtmlText::parse("<font color=\"green\" size=\"x\" face=\"Mono\">g</font>", base());
    EXPECT_EQ(at(bad, 0).color, 0x000000u);
    EXPECT_EQ(at(bad, 0).size, 12.0);
    EXPECT_EQ(at(bad, 0).font, "Mono");
}

TEST(HtmlText, ClosingATagClosesWhatWasOpenedInsideIt) {
    const auto t = HtmlText::parse("<b>a<u>b</b>c", base());
    EXPECT_EQ(plain(t), "abc");
    EXPECT_EQ(at(t, 1).underline, true);
    EXPECT_EQ(at(t, 2).bold, false);
    EXPECT_EQ(at(t, 2).underline, false);
}

TEST(HtmlText, ParagraphsAndListItemsBreakLines) {
    const auto t = HtmlText::parse("<p align=\"center\">Title</p><p>body</p>tail<li>item</li>", base());
    EXPECT_EQ(plain(t), "Title\nbody\ntail\n\u2022 item");
    EXPECT_EQ(at(t, 0).align, TextFormatAlign::Center);
    // "Title" and its line break take 0 to 5, so 6 is the "b" of "body", where the centring has
    // ended.
    EXPECT_EQ(at(t, 6).align, TextFormatAlign::Left);
    // Three paragraphs have two breaks between them, and the empty ones still count as lines.
    EXPECT_EQ(plain(HtmlText::parse("<p></p><p>x</p><p></p>", base())), "\nx\n");
}

TEST(HtmlText, SerialisedTextParsesBackToTheSameRuns) {
    const char* cases[] = {
        "plain <b>bold</b> <i><u>both</u></i> <font color=\"#ff7171\">red &lt;&amp;&gt;</font><br>next",
        "<p align=\"right\">r</p><p align=\"center\"><b>c</b></p><p></p>",
        "<font face=\"A &quot;quoted&quot; face\" size=\"20\">big</font>",
        "\u00fcnic\u00f6de \U0001F600 <b>\u2022</b>",
    };
    for (const char* html : cases) {
        const auto parsed = HtmlText::parse(html, base());
        const std::string written = HtmlText::serialize(parsed, base());
        // The parsed forms are compared, not the strings, because the same runs can be written
        // with different markup.
        EXPECT_EQ(HtmlText::parse(written, base()), parsed) << html << " -> " << written;
    }
    TextFormat f = base();
    FormattedText t(U"x<y&z", f);
    EXPECT_EQ(HtmlText::serialize(t, base()), "x&lt;y&amp;z");
}

TEST(HtmlText, BrokenUtf8ShowsReplacementCharacters) {
    // 0xFF is never valid in UTF-8, and 0xC3 lacks its second byte. Each becomes one U+FFFD, and
    // the "<" after 0xC3 is not swallowed, so the bold tag still closes before "z".
    const auto t = HtmlText::parse(std::string("a\xff<b>\xc3</b>z"), base());
    EXPECT_EQ(t.text(), std::u32string(U"a\uFFFD\uFFFDz"));
    EXPECT_EQ(at(t, 2).bold, true);
}

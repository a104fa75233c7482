#include <gtest/gtest.h>

#include "platform/runtime/Regex.hpp"
#include "platform/runtime/Resources.hpp"
#include "platform/runtime/Xml.hpp"

using namespace platform::runtime;

TEST(Regex, MatchesWithCodePointAndByteOffsets) {
    Regex re("(b+)(x)?");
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
    EXPECT_FALSE(re.test("current11xx-20261218.txt"));
}

TEST(Regex, PathologicalPatternHitsTheLimitInsteadOfHanging) {
    Regex re("(a+)+$");
    std::string subject(40, 'a');
    subject += "!";
    EXPECT_THROW(re.test(subject), RegexMatchError);
}

TEST(Xml, KeepsTextExactlyAndOwnsItsDocument) {
    XmlRef item;
    {
        auto root = xml::parseRoot("<?xml version=\"1.0\"?><root><item> <![CDATA[a<b]]> </item><!-- c --></root>");
        item = root.with(root->child("item"));
    }
    ASSERT_TRUE(item);
    EXPECT_EQ(xml::textContent(item.node()), " a<b ");
    EXPECT_THROW(xml::parse("<root><open></root>"), XmlParseError);
    EXPECT_EQ(xml::escape("a<b & \"c\""), "a&lt;b &amp; &quot;c&quot;");
}

TEST(Xml, TextContentInDocumentOrderAtAnyDepth) {
    struct Case {
        const char* story;
        std::string xml;
        std::string text;
    };
    std::string deep;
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

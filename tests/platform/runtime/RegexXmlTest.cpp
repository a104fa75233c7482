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

TEST(Resources, AbsentNameIsNull) {
    EXPECT_FALSE(Resources::get("no/such/resource").has_value());
}

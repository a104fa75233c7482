/*
 * Pins down what HalvoricAccess does when an XML reply lacks what a caller asks for: which lookups
 * give an empty value, which write a trace line, which raise a critical alert and which throw. A
 * table drives the plain reads, with every row parsing its own text and comparing the result,
 * traces and alerts in full. Separate tests then cover the throwing calls, attribute writes, the
 * rule of one open alert at a time, and the ParseXMLUtil searches. Traces and alerts pile up until
 * take() empties them, and CriticalAlert keeps static state, so a check of either depends on what
 * earlier steps left behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/utils/CriticalAlert.hpp"
#include "shared/qorxScripts/utils/HalvoricAccess.hpp"
#include "shared/qorxScripts/utils/ParseXMLUtil.hpp"
#include "support/Observed.hpp"

namespace shared::qorxScripts::utils {
namespace {

using korvel::testing::Alerts;
using korvel::testing::TraceLines;

class HalvoricAccessTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the context exists before both
    // observers and outlives them.
    shared::qorxScripts::SharedContext part;
    TraceLines traces;
    Alerts alerts;
};

// One row of the table: xml is parsed, read runs on the resulting document, and the other fields
// are what must come out. An empty traces or alerts list is a claim of silence, because the loop
// compares whole lists; an unexpected extra line fails the row.
struct TextCase {
    std::string story;
    std::string xml;
    // Receives the document rather than the root element, so a row can also test lookups on the
    // document itself, such as has() or a missing root.
    std::function<std::string(const HalvoricAccess&)> read;
    std::string expected;
    std::vector<std::string> traces;
    std::vector<std::string> alerts;
};

TEST_F(HalvoricAccessTest, TextContentAndChainsOfLookupsOverAwkwardReplies) {
    // The rows capture this lambda by reference, so it must stay in scope until the loop has run.
    // Its own lookup happens inside read, which is why a missing root shows up in that row's
    // traces.
    auto root = [](const HalvoricAccess& d) { return d.node("root"); };
    const std::vector<TextCase> cases = {
        {"plain chain",
         "<root><status>authenticated</status></root>",
         [&](const HalvoricAccess& d) { return root(d).node("status").innerData(); },
         "authenticated",
         {},
         {}},
        {"missing root: one trace, then silence",
         "<html/>",
         [&](const HalvoricAccess& d) { return root(d).node("status").innerData(); },
         "",
         {"HalvoricAccess error: Document is missing element root"},
         {}},
        {"a lookup on the empty document names it",
         "<html/>",
         [&](const HalvoricAccess& d) { return root(d).node("a").node("b").isNull() ? "null" : "held"; },
         "null",
         {"HalvoricAccess error: Document is missing element root",
          "HalvoricAccess error: Document is missing element b"},
         {}},
        {"missing leaf in a chain",
         "<root/>",
         [&](const HalvoricAccess& d) { return root(d).node("status").innerData(); },
         "",
         {"HalvoricAccess error: root is missing element status", "HalvoricAccess error: Cannot access innerData"},
         {}},
        {"whitespace-only text is kept",
         "<root><m>  \n </m></root>",
         [&](const HalvoricAccess& d) { return root(d).node("m").innerData(); },
         "  \n ",
         {},
         {}},
        {"CDATA between whitespace, untrimmed",
         "<root><m>\n  <![CDATA[ a<b ]]>\n</m></root>",
         [&](const HalvoricAccess& d) { return root(d).node("m").innerData(); },
         " a<b ",
         {},
         {}},
        {"CDATA directly",
         "<root><m><![CDATA[x]]></m></root>",
         [&](const HalvoricAccess& d) { return root(d).node("m").innerData(); },
         "x",
         {},
         {}},
        {"a fourth child: the first child's text wins",
         "<root><m> <![CDATA[x]]> <i/></m></root>",
         [&](const HalvoricAccess& d) { return root(d).node("m").innerData(); },
         " ",
         {},
         {}},
        {"text followed by an element",
         "<root><m>lead<b>bold</b></m></root>",
         [&](const HalvoricAccess& d) { return root(d).node("m").innerData(); },
         "lead",
         {},
         {}},
        {"nested element only: no data",
         "<root><m><b>bold</b></m></root>",
         [&](const HalvoricAccess& d) { return root(d).node("m").innerData(); },
         "",
         {"HalvoricAccess error: m does not have data"},
         {"CRITICAL!: m does not have data"}},
        {"a comment first: no data",
         "<root><m><!-- note -->x</m></root>",
         [&](const HalvoricAccess& d) { return root(d).node("m").innerData(); },
         "",
         {"HalvoricAccess error: m does not have data"},
         {"CRITICAL!: m does not have data"}},
        {"empty element",
         "<root><m/></root>",
         [&](const HalvoricAccess& d) { return root(d).node("m").innerData(); },
         "",
         {},
         {}},
        {"entities decoded",
         "<root><m>a &amp; b</m></root>",
         [&](const HalvoricAccess& d) { return root(d).node("m").innerData(); },
         "a & b",
         {},
         {}},
        {"the empty reply is an empty document",
         "",
         [](const HalvoricAccess& d) { return d.hasNode("root") ? "root" : "none"; },
         "none",
         {},
         {}},
        {"names are exact",
         "<root><Status>x</Status></root>",
         [&](const HalvoricAccess& d) { return root(d).node("status").isNull() ? "null" : "held"; },
         "null",
         {"HalvoricAccess error: root is missing element status"},
         {}},
        {"missing attribute",
         "<root a=\"1\"/>",
         [&](const HalvoricAccess& d) { return root(d).att("b").value_or("(null)"); },
         "(null)",
         {"HalvoricAccess error: root is missing attribute b"},
         {"CRITICAL!: root is missing attribute b"}},
        {"empty attribute, silently",
         "<root a=\"\"/>",
         [&](const HalvoricAccess& d) { return "[" + root(d).att("a").value_or("(null)") + "]"; },
         "[]",
         {},
         {}},
        {"an attribute of the document",
         "<root/>",
         [](const HalvoricAccess& d) { return d.has("a") ? "yes" : "no"; },
         "no",
         {"HalvoricAccess error: Cannot access document attribute a"},
         {"CRITICAL!: Cannot access document attribute a"}},
        {"nodes of a missing name",
         "<root/>",
         [&](const HalvoricAccess& d) {
             // Adds two counts, one from an element without such children and one from a
             // default-constructed object that holds no node. The sum is 0 only if both lists are
             // empty.
             return std::to_string(root(d).nodes("x").size() + HalvoricAccess().nodes("x").size());
         },
         "0",
         {},
         {}},
        {"nodes in document order",
         "<root><i>1</i><j/><i>2</i></root>",
         [&](const HalvoricAccess& d) {
             std::string out;
             // Joining the texts makes the order visible: walking the children backwards would
             // give "21" instead of "12".
             for (const auto& i : root(d).nodes("i")) out += i.innerData();
             return out;
         },
         "12",
         {},
         {}},
        {"compact inner XML",
         "<root><a x=\"1\">t</a><!--c--></root>",
         [&](const HalvoricAccess& d) { return root(d).innerHTML(); },
         "<a x=\"1\">t</a><!--c-->",
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        // An alert left open by one row would suppress the next row's alert. The rows "nested
        // element only" and "a comment first" follow each other and each expects its own alert, so
        // the state is reset and both observers are emptied before parsing.
        CriticalAlert::resetForTests();
        alerts.take();
        traces.take();
        auto document = HalvoricAccess::parse(c.xml);
        // The read has to run before the two take() calls below, since the lookups inside it
        // produce the traces and alerts they collect.
        EXPECT_EQ(c.read(document), c.expected);
        EXPECT_EQ(traces.take(), c.traces);
        EXPECT_EQ(alerts.take(), c.alerts);
    }
}

TEST_F(HalvoricAccessTest, MisusesThrowWhereCallersMustGuard) {
    const HalvoricAccess nothing;
    // The parsed document is a temporary here, so the element has to keep the tree alive by itself
    // for the lines that follow.
    auto text = HalvoricAccess::parse("<root>t</root>").node("root");
    // Wraps the text node "t" directly, a kind of node that the named lookups do not hand out.
    // Construction succeeds and raises only an alert, which the next line takes; the exceptions
    // come later, when the object is used.
    auto pcdata = HalvoricAccess(text.document(), text.x().first_child());
    EXPECT_EQ(alerts.take(), std::vector<std::string>{"CRITICAL!: Invalid nodeType PCData"});
    // Each call is wrapped in a function so that it runs inside EXPECT_THROW, and its label tells
    // which of them did not throw.
    const std::vector<std::pair<std::string, std::function<void()>>> nullAccess = {
        {"hasNode", [&] { nothing.hasNode("root"); }},
        {"att", [&] { nothing.att("a"); }},
        {"has", [&] { nothing.has("a"); }},
        {"setAtt", [&] { nothing.setAtt("a", "b"); }},
        {"name", [&] { (void)nothing.name(); }},
        {"elements", [&] { nothing.elements(); }},
    };
    for (const auto& [story, call] : nullAccess) EXPECT_THROW(call(), NullAccessError) << story;
    EXPECT_NO_THROW(nothing.node("root")) << "a child lookup on nothing yields an empty document";
    // A node of the wrong kind throws XmlNodeTypeError, whereas holding no node throws
    // NullAccessError, so a caller can tell the two apart. Even node(), which tolerates an empty
    // object, throws on a text node.
    EXPECT_THROW(pcdata.att("a"), XmlNodeTypeError);
    EXPECT_THROW(pcdata.innerData(), XmlNodeTypeError);
    EXPECT_THROW(pcdata.node("x"), XmlNodeTypeError);
    EXPECT_TRUE(pcdata.nodes("x").empty()) << "nodes never throws";
    // Mismatched tags throw during parsing, unlike the empty reply, which the table above shows to
    // parse into an empty document.
    EXPECT_THROW(HalvoricAccess::parse("<root><a></root>"), platform::runtime::XmlParseError);
}

TEST_F(HalvoricAccessTest, AttributesAreWrittenOnElementsButNotOnTheDocument) {
    auto document = HalvoricAccess::parse("<root/>");
    auto root = document.node("root");
    // setAtt returns the value it wrote; on the document it writes nothing and returns nullopt, as
    // checked below.
    EXPECT_EQ(root.setAtt("a", "1"), "1");
    EXPECT_EQ(root.att("a"), "1");
    EXPECT_EQ(document.node("root").att("a"), "1") << "copies share the node";
    EXPECT_EQ(document.setAtt("a", "1"), std::nullopt);
    EXPECT_EQ(root.name(), "root");
    EXPECT_EQ(document.name(), "Document");
}

TEST_F(HalvoricAccessTest, CriticalAlertsDoNotStack) {
    auto root = HalvoricAccess::parse("<root/>").node("root");
    // Nothing answers the first alert, so it stays open: the misses of b and c are counted as
    // suppressed, which gives 2, while all three still leave a trace.
    root.att("a");
    root.att("b");
    root.att("c");
    EXPECT_EQ(alerts.take(), std::vector<std::string>{"CRITICAL!: root is missing attribute a"})
        << "one open at a time";
    EXPECT_EQ(CriticalAlert::suppressedCount(), 2u);
    EXPECT_EQ(traces.take().size(), 3u) << "every trace line stays";
    // Answering closes the open alert, and only then can the miss of d raise a new one.
    alerts.answer();
    root.att("d");
    EXPECT_EQ(alerts.take(), std::vector<std::string>{"CRITICAL!: root is missing attribute d"})
        << "closed, the next shows";
}

TEST_F(HalvoricAccessTest, TagSearchByNameAndId) {
    auto root =
        HalvoricAccess::parse(R"(<root><form id="LOGIN_USER">1</form><form>2</form><form id="LOGIN_USER">3</form>
        <form id="">4</form><item name="a">5</item></root>)")
            .node("root");
    // In document order the four forms have the ids LOGIN_USER, none, LOGIN_USER and the empty
    // string. The form without an id stands before the one with an empty id, so the searches below
    // show that absent and empty are kept apart.
    auto forms = root.nodes("form");
    EXPECT_EQ(ParseXMLUtil::getTagByAttributeID(forms, "LOGIN_USER").innerData(), "1") << "the first of two";
    EXPECT_EQ(ParseXMLUtil::getTagsByAttributeID(forms, "LOGIN_USER").size(), 2u);
    EXPECT_TRUE(ParseXMLUtil::getTagByAttributeID(forms, "login_user").isNull()) << "letter case counts";
    EXPECT_EQ(ParseXMLUtil::getTagByAttributeID(forms, "").innerData(), "4") << "an empty value matches only empty";
    // Drops whatever the searches above left, so that the trace check below sees only the search
    // for an absent id.
    CriticalAlert::resetForTests();
    alerts.take();
    traces.take();
    EXPECT_EQ(ParseXMLUtil::getTagByAttributeID(forms, std::nullopt).innerData(), "2")
        << "absent matches the element without the attribute";
    // Only the second form lacks the attribute, so reading the ids leaves exactly one trace line.
    EXPECT_EQ(traces.take(), std::vector<std::string>{"HalvoricAccess error: form is missing attribute id"});
    EXPECT_EQ(ParseXMLUtil::getTagByAttributeName(root.nodes("item"), "a").innerData(), "5");
    // An empty list gives a null object rather than an exception, so the caller has to test
    // isNull().
    EXPECT_TRUE(ParseXMLUtil::getTagByAttributeName({}, "a").isNull());
}

}  // namespace
}  // namespace shared::qorxScripts::utils

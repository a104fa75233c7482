/*
 * Checks which lines the colouring parses, in what order and when. A recording wrapper logs the
 * calls while the wrapped parser does its normal work, and it can move the virtual clock to use up
 * time. Setting a parser runs a first slice at once; an edit queues the lines it changed, and
 * parsing continues below them while the context at a line's end differs from before. What does
 * not fit in a slice waits for the next frame(). The results are read from the styleRanges of the
 * line models.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/text/EditorTestSupport.hpp"
#include "editor/text/syntax/parser/PlainTextLineParser.hpp"
#include "platform/runtime/Clock.hpp"
#include "support/ThrownMessage.hpp"

using namespace editor::text;
using korvel::testing::EditorTest;
using korvel::testing::thrownMessage;
using syntax::parser::ILineParser;

namespace {

// Counts what the colour manager asks of a parser: the lines parsed and the contexts set.
template <class Base>
class Recording : public Base {
public:
    std::vector<int> parsed;
    std::vector<int> contexts;
    // Milliseconds the virtual clock moves on at each parse, to make slices run out of time.
    double costMs = 0;
    // While this is null, parsing takes no virtual time and no slice runs out because of it.
    std::shared_ptr<platform::runtime::VirtualClock> clock;

    void setContext(int context) override {
        contexts.push_back(context);
        Base::setContext(context);
    }
    std::vector<int> parse(const std::string& text, int startLine, int startChar, int endLine, int endChar) override {
        parsed.push_back(startLine);
        if (clock) clock->set(clock->nowMs() + costMs);
        return Base::parse(text, startLine, startChar, endLine, endChar);
    }
};

// A parser with a context that carries over lines: inside braces everything is context 1. A line
// that changes the context ends its list with the context at its end.
class BraceParser : public ILineParser {
public:
    int defaultContext() const override { return 0; }
    void setContext(int context) override { context_ = context; }
    // Starts with the context carried in from the line before and adds a pair at each change. The
    // brace itself keeps the old context, since the new run starts one character after it: "{" in
    // context 0 gives 0, 0, 1, 1.
    std::vector<int> parse(const std::string& text, int, int, int, int) override {
        std::vector<int> out{0, context_};
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int next = text[i] == '{' ? 1 : text[i] == '}' ? 0 : context_;
            // Depth is not counted: a second "{" inside braces changes nothing, and the first "}"
            // leads back to context 0.
            if (next == context_) continue;
            context_ = next;
            out.push_back(static_cast<int>(i) + 1);
            out.push_back(context_);
        }
        return out;
    }

private:
    int context_ = 0;
};

}  // namespace

class ColorTest : public EditorTest {
protected:
    static std::optional<std::vector<int>> rangesOf(const TextEditor& editor, std::size_t line) {
        return editor.lines()->get(line)->styleRanges;
    }
    // Gives null when the loop runs on another kind of clock.
    std::shared_ptr<platform::runtime::VirtualClock> virtualClock() {
        return std::dynamic_pointer_cast<platform::runtime::VirtualClock>(loop().clock());
    }
};

TEST_F(ColorTest, ThePlainParserPutsEveryLineInOneContextAndNeverCarriesOn) {
    auto editor = makeEditor("ab\nc");
    auto parser = std::make_shared<Recording<syntax::parser::PlainTextLineParser>>();
    editor->setParser(parser);
    // The closing 3 is a start index without a context, placed after the two letters and the line
    // feed. The last line is counted with a line feed as well, so "c" ends at 2.
    EXPECT_EQ(rangesOf(*editor, 0), (std::vector<int>{0, 0, 3})) << "the line's text with its line feed";
    EXPECT_EQ(rangesOf(*editor, 1), (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(parser->parsed, (std::vector<int>{0, 1})) << "the first slice runs at once";

    editor->setParser(parser);
    EXPECT_EQ(parser->parsed.size(), 2u) << "the same parser again does nothing";

    std::string text = "line 0";
    for (int i = 1; i < 1000; ++i) text += "\nline " + std::to_string(i);
    editor->setText(text);
    // Forgets the calls that setText led to, so that what is logged from here on comes from the
    // typing.
    parser->parsed.clear();
    editor->setSelection(3, 2, 3, 2);
    type(*editor, "x");
    frame();
    EXPECT_EQ(parser->parsed, (std::vector<int>{3}))
        << "a list that ends in a lone start index ends in the default context, so an edit colours its line only";
}

TEST_F(ColorTest, AChangeOfContextAtALinesEndCarriesOnUntilTheContextsAgree) {
    auto editor = makeEditor("a\n{\nb\nc\n}\nd");
    auto parser = std::make_shared<Recording<BraceParser>>();
    editor->setParser(parser);
    EXPECT_EQ(rangesOf(*editor, 2), (std::vector<int>{0, 1})) << "inside the braces";
    EXPECT_EQ(rangesOf(*editor, 5), (std::vector<int>{0, 0}));

    parser->parsed.clear();
    dispatchChanges(*editor, {{1, 0, 1, 1}});
    EXPECT_EQ(parser->parsed, (std::vector<int>{1, 2, 3, 4})) << "from the edit down to where the contexts meet again";
    EXPECT_EQ(rangesOf(*editor, 3), (std::vector<int>{0, 0}));

    parser->parsed.clear();
    dispatchChanges(*editor, {{3, 0, 3, 0, "x\r\ny\rz"}});
    EXPECT_EQ(parser->parsed, (std::vector<int>{3, 4, 5})) << "an insertion of three lines queues all three";
}

TEST_F(ColorTest, ParsingRunsInSlicesOfTimeOnePerFrame) {
    auto clock = virtualClock();
    ASSERT_TRUE(clock);
    auto editor = makeEditor("{\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    auto parser = std::make_shared<Recording<BraceParser>>();
    parser->clock = clock;
    // The slice of 16 ms is measured between lines: 5, 10 and 15 are still within it, so a fourth
    // line starts and ends at 20. Ten lines therefore take three slices, of 4, 4 and 2.
    parser->costMs = 5;
    editor->setParser(parser);
    EXPECT_EQ(parser->parsed, (std::vector<int>{0, 1, 2, 3})) << "16 ms of 5 ms lines, and the line that ran over";
    frame();
    EXPECT_EQ(parser->parsed.size(), 8u) << "the next frame goes on from the next line";
    EXPECT_EQ(parser->contexts.back(), 1) << "in the context the last parsed line ended in";
    frame();
    EXPECT_EQ(parser->parsed.size(), 10u);
    parser->parsed.clear();
    frame();
    EXPECT_TRUE(parser->parsed.empty()) << "idle once everything is parsed";
}

TEST_F(ColorTest, LinesTakenAwayBehindItsBackAreNoLongerParsed) {
    auto clock = virtualClock();
    auto editor = makeEditor("0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    auto parser = std::make_shared<Recording<syntax::parser::PlainTextLineParser>>();
    parser->clock = clock;
    parser->costMs = 5;
    editor->setParser(parser);
    ASSERT_EQ(parser->parsed.size(), 4u);
    for (int i = 0; i < 5; ++i) editor->lines()->removeAt(5);
    EXPECT_EQ(thrownMessage([&] { frame(); }), "(no error)") << "the waiting lines past the text are cut off";
    EXPECT_EQ(parser->parsed.back(), 4);
}

TEST_F(ColorTest, WithoutAParserTheLinesTakeTheDefaultContext) {
    auto editor = makeEditor("ab\ncd");
    // Put in by hand, so that the edit has ranges to take away.
    editor->lines()->get(1)->styleRanges = std::vector<int>{0, 7};
    int announced = 0;
    editor->lines()->addEventListener(platform::collections::CollectionEvent::UPDATE_ITEM,
                                      [&](platform::runtime::Event&) { ++announced; });
    dispatchChanges(*editor, {{1, 0, 1, 0, "x"}});
    EXPECT_FALSE(rangesOf(*editor, 1)) << "the plain fallback of the view does not reach the colour manager";
    EXPECT_EQ(announced, 2) << "the edit's own announcement, then the colouring's";
}

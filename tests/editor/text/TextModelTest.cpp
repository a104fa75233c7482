/*
 * Checks the small data types of the text editor without opening a window: positions, line models,
 * events, search results, style runs, and the colour and font settings. Several tests walk a table
 * whose story text names the failing case, so a new case is one more row. The event tests follow
 * one shared change list from its sender through clones and listeners. The last test follows a
 * settings object from the builder into the formats it makes. Each test creates its own objects,
 * so their order does not matter.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/text/TextEditorPosition.hpp"
#include "editor/text/TextEditorSearchResult.hpp"
#include "editor/text/changes/TextEditorChange.hpp"
#include "editor/text/events/TextEditorChangeEvent.hpp"
#include "editor/text/events/TextEditorEvent.hpp"
#include "editor/text/events/TextEditorLineEvent.hpp"
#include "editor/text/lines/TextLineModel.hpp"
#include "editor/text/syntax/format/PlainTextFormatBuilder.hpp"
#include "editor/text/syntax/parser/StyleRanges.hpp"
#include "platform/runtime/EventDispatcher.hpp"

using namespace editor::text;
using changes::TextEditorChange;
using changes::TextEditorChanges;
using events::TextEditorChangeEvent;
using events::TextEditorEvent;
using events::TextEditorLineEvent;
using syntax::parser::StyleRanges;
using syntax::parser::StyleRun;

TEST(TextModelTest, PositionsAndLineModelsKeepWhatTheyAreGiven) {
    struct Case {
        const char* story;
        TextEditorPosition position;
        int line, character;
    };
    const std::vector<Case> cases{
        {"no arguments is the start of the text", TextEditorPosition(), 0, 0},
        {"an absent line counts as 0", TextEditorPosition(std::nullopt, 5), 0, 5},
        {"none is checked: -1 stays -1 for the operations that read it as none", TextEditorPosition(-1, -1), -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.position.line, c.line) << c.story;
        EXPECT_EQ(c.position.character, c.character) << c.story;
    }

    lines::TextLineModel model("x", 3);
    EXPECT_EQ(model.lineIndex, 3);
    EXPECT_EQ(model.text, "x");
    EXPECT_EQ(model.caretIndex, -1) << "a new line has no caret of its own";
    EXPECT_FALSE(model.debuggerStoppedAtLine);
    EXPECT_FALSE(model.styleRanges) << "a new line is not coloured yet";
}

// A line keeps up to three numbers of its colouring inside itself and longer lists apart; every
// way of making, copying and moving one must keep the numbers and the difference between "not
// coloured" and "coloured with an empty list".
TEST(TextModelTest, LineStyleRangesKeepTheirNumbersInsideOrApart) {
    using lines::LineStyleRanges;
    // The lengths lie on both sides of the limit of three: 0, 1 and 3 numbers fit inside, 4 and 11
    // do not, and nullopt stands for a line not coloured.
    const std::vector<std::optional<std::vector<int>>> lists{std::nullopt,
                                                             std::vector<int>{},
                                                             std::vector<int>{0},
                                                             std::vector<int>{0, 0, 12},
                                                             std::vector<int>{0, 1, 4, 2},
                                                             std::vector<int>{0, 1, 4, 2, 9, 0, 11, 3, 20, 1, 30}};
    for (const auto& list : lists) {
        const std::string story = list ? std::to_string(list->size()) + " numbers" : "not coloured";
        const LineStyleRanges ranges(list);
        EXPECT_EQ(ranges.toOptional(), list) << story;
        // The conversion to bool tells whether there is a list, not whether it has numbers: an
        // empty list is true.
        EXPECT_EQ(static_cast<bool>(ranges), list.has_value()) << story;
        if (list) {
            EXPECT_TRUE(ranges == *list) << story;
        }
        // Every kind replaces every other, 36 pairs in all, so a long list is also overwritten by
        // a short one and the reverse. Those are the cases where separate storage must be given up
        // or taken.
        for (const auto& other : lists) {
            // Assigned over every other kind, copied and moved.
            LineStyleRanges target(other);
            target = ranges;
            EXPECT_EQ(target.toOptional(), list) << story << ", copied over another list";
            LineStyleRanges moved(other);
            LineStyleRanges source(list);
            moved = std::move(source);
            EXPECT_EQ(moved.toOptional(), list) << story << ", moved over another list";
            // This promises more than a standard container does after a move: the source must read
            // as not coloured, not merely hold some valid value.
            EXPECT_FALSE(source) << story << ", a list moved away leaves nothing";
            EXPECT_EQ(target == moved, true) << story;
            // Equality must agree with that of the optionals, where nullopt and an empty vector
            // differ.
            EXPECT_EQ(LineStyleRanges(other) == ranges, other == list) << story;
        }
        LineStyleRanges self(list);
        // The reference makes this a plain self-assignment that compilers do not warn about. A
        // copy that released its old list before reading the source would lose the numbers here,
        // which matters for the lists of 4 and 11.
        const LineStyleRanges& alias = self;
        self = alias;
        EXPECT_EQ(self.toOptional(), list) << story << ", assigned to itself";
    }
}

// A clone is no snapshot: it has its own event object but the same list, so a listener that needs
// the old order must copy the list itself.
TEST(TextModelTest, ChangeEventsShareTheirListWithClonesAndKeepTheirOrigin) {
    struct Case {
        const char* story;
        std::optional<std::string> origin;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"no origin is a local edit", std::nullopt, "local"},
        {"an empty origin is not absent and stays empty", std::string(), ""},
        {"an owner's own edit", std::string("remote"), "remote"},
    };
    for (const auto& c : cases) {
        auto list = std::make_shared<TextEditorChanges>(TextEditorChanges{{0, 0, 0, 0, "a"}, {2, 1, 2, 4, ""}});
        TextEditorChangeEvent event(TextEditorChangeEvent::TEXT_CHANGE, list, c.origin);
        EXPECT_EQ(event.origin(), c.expected) << c.story;
        // Addresses are compared, because an equal copy would pass a comparison by value.
        EXPECT_EQ(&event.changes(), list.get()) << c.story << ": the list itself, not a copy";
        auto clone = std::dynamic_pointer_cast<TextEditorChangeEvent>(event.clone());
        ASSERT_TRUE(clone) << c.story;
        EXPECT_EQ(clone->origin(), c.expected) << c.story;
        std::swap(clone->changes()[0], clone->changes()[1]);
        EXPECT_EQ(event.changes()[0].startLine(), 2)
            << c.story << ": a reordering through the clone shows in the original";
    }
    TextEditorChangeEvent noList(TextEditorChangeEvent::TEXT_CHANGE, nullptr);
    EXPECT_TRUE(noList.changes().empty()) << "an absent list is an empty one, never a null to trip over";
}

TEST(TextModelTest, ListenersOfOneDispatchSeeTheListAsEarlierListenersLeftIt) {
    // The edit manager sorts the changes in place at a high priority; the listeners after it
    // must read the sorted list, also when the event is dispatched again (and thus cloned).
    platform::runtime::EventDispatcher editor;
    std::vector<int> seen;
    // Priority 100 puts this listener ahead of the one below, which is added with the default
    // priority.
    editor.addEventListener(
        TextEditorChangeEvent::TEXT_CHANGE,
        [](platform::runtime::Event& e) {
            // The cast to a reference throws if a cloned event lost its class, so a wrong clone
            // cannot pass unnoticed.
            auto& changes = dynamic_cast<TextEditorChangeEvent&>(e).changes();
            // Sorts by falling start line: the list sent as 1, 4 becomes 4, 1.
            std::sort(changes.begin(), changes.end(), [](const TextEditorChange& a, const TextEditorChange& b) {
                return a.startLine() > b.startLine();
            });
        },
        false, 100);
    editor.addEventListener(TextEditorChangeEvent::TEXT_CHANGE, [&](platform::runtime::Event& e) {
        for (const auto& c : dynamic_cast<TextEditorChangeEvent&>(e).changes()) seen.push_back(c.startLine());
    });
    auto list = std::make_shared<TextEditorChanges>(TextEditorChanges{{1, 0, 1, 0, "x"}, {4, 0, 4, 0, "y"}});
    auto event = std::make_shared<TextEditorChangeEvent>(TextEditorChangeEvent::TEXT_CHANGE, list);
    editor.dispatchEvent(event);
    editor.dispatchEvent(event);
    // Two dispatches give the pair twice. The second finds the list already sorted, and sorting it
    // again changes nothing.
    EXPECT_EQ(seen, (std::vector<int>{4, 1, 4, 1}));
    EXPECT_EQ((*list)[0].startLine(), 4) << "the sender's own list holds the order the listeners gave it";
}

TEST(TextModelTest, EditorEventsNeitherBubbleNorCancelAndCloneWhatTheyCarry) {
    TextEditorChangeEvent change(TextEditorChangeEvent::TEXT_CHANGE, nullptr);
    TextEditorEvent selection(TextEditorEvent::SELECTION_CHANGE);
    TextEditorLineEvent line(TextEditorLineEvent::TOGGLE_BREAKPOINT, 7);
    // Going through base pointers makes clone() and className() run as the dispatcher would see
    // them. A subclass that did not override clone() would come back as its base class with the
    // right type string, which the class name check catches.
    for (const platform::runtime::Event* e :
         std::initializer_list<const platform::runtime::Event*>{&change, &selection, &line}) {
        EXPECT_FALSE(e->bubbles()) << e->type() << ": a container of the editor must not receive it";
        EXPECT_FALSE(e->cancelable()) << e->type();
        auto clone = e->clone();
        EXPECT_EQ(clone->type(), e->type());
        EXPECT_EQ(clone->className(), e->className()) << e->type() << ": a clone keeps its class";
    }
    // The base interface cannot show what an event carries, so the line index is checked after a
    // cast to the real class.
    auto lineClone = std::dynamic_pointer_cast<TextEditorLineEvent>(line.clone());
    ASSERT_TRUE(lineClone);
    EXPECT_EQ(lineClone->lineIndex(), 7);
    EXPECT_EQ(TextEditorLineEvent(TextEditorLineEvent::SELECT_LINE, -3).lineIndex(), -3)
        << "carried without a range check";
}

// Having matches and having one chosen are separate: selectedIndex starts at -1 and current is
// unset until something picks a match.
TEST(TextModelTest, ANewSearchResultHasNoMatchChosen) {
    TextEditorSearchResult empty(nullptr, false, true);
    EXPECT_EQ(empty.selectedIndex, -1);
    EXPECT_FALSE(empty.current);
    EXPECT_TRUE(empty.results.empty());
    EXPECT_TRUE(empty.replaced.empty());
    EXPECT_FALSE(empty.didWrap);
    EXPECT_FALSE(empty.search);
    EXPECT_TRUE(empty.allowWrap);

    auto pattern = std::make_shared<const platform::runtime::Regex>("ab");
    // The second match has startChar 1, and the two flags are given in the order backwards,
    // allowWrap.
    TextEditorSearchResult found(pattern, true, false, {{0, 2, 0, 0, 0, 2}, {5, 2, 1, 1, 1, 3}});
    EXPECT_EQ(found.results.size(), 2u);
    EXPECT_EQ(found.results[1].startChar(), 1);
    // Pointers are compared: the result shares the pattern it was given and does not compile its
    // own.
    EXPECT_EQ(found.search, pattern);
    EXPECT_TRUE(found.backwards);
}

// The input is a flat list of start and context pairs; a run lasts until the next accepted start,
// or to the end of the line. So 0, 5, 3, 7 over 6 characters gives 0 to 3 in context 5 and 3 to 6
// in context 7.
TEST(TextModelTest, StyleRangesBecomeOrderedRunsWithinTheText) {
    struct Case {
        const char* story;
        std::optional<std::vector<int>> ranges;
        int length;
        std::vector<StyleRun> runs;
    };
    // No input list uses 9 as a context, so a run holding it can only have taken the default.
    constexpr int D = 9;  // the default context
    // Two rows need tracing. In 0, 1, 12, 2, 3, 4 with length 9, the start 12 ends the reading, so
    // the pair 3, 4 is never used and context 1 covers the whole line. In 0, 1, 5, 2, 3, 3, 8, 4
    // the start 3 lies below 5 and just that pair is dropped, so context 2 runs on from 5 to 8.
    const std::vector<Case> cases{
        {"two pairs split the line", std::vector<int>{0, 5, 3, 7}, 6, {{0, 3, 5}, {3, 6, 7}}},
        {"a lone trailing start takes the default context", std::vector<int>{0, 5, 3}, 6, {{0, 3, 5}, {3, 6, D}}},
        {"a lone start at the end makes nothing", std::vector<int>{0, 0, 7}, 6, {{0, 6, 0}}},
        {"no ranges: the whole line in the default context", std::nullopt, 4, {{0, 4, D}}},
        {"an empty list: the same", std::vector<int>{}, 4, {{0, 4, D}}},
        {"an empty line has no run", std::nullopt, 0, {}},
        {"a start past the end ends the list", std::vector<int>{0, 1, 12, 2, 3, 4}, 9, {{0, 9, 1}}},
        {"a run starting late leaves the first characters unstyled", std::vector<int>{2, 4}, 5, {{2, 5, 4}}},
        {"equal starts give no empty run", std::vector<int>{0, 1, 0, 2, 4, 3}, 6, {{0, 4, 2}, {4, 6, 3}}},
        {"a negative start is skipped, never a run before the text", std::vector<int>{-3, 1, 2, 2}, 5, {{2, 5, 2}}},
        {"a start below the one before is skipped, never an inverted range",
         std::vector<int>{0, 1, 5, 2, 3, 3, 8, 4},
         10,
         {{0, 5, 1}, {5, 8, 2}, {8, 10, 4}}},
    };
    for (const auto& c : cases) EXPECT_EQ(StyleRanges::runs(c.ranges, c.length, D), c.runs) << c.story;
}

TEST(TextModelTest, ColourPresetsDifferWhereTheyShould) {
    using syntax::format::SyntaxColorSettings;
    const auto light = SyntaxColorSettings::defaultLight();
    EXPECT_EQ(light, SyntaxColorSettings()) << "a new instance holds the light values";
    EXPECT_EQ(light.backgroundColor, 0xFFFFFEu) << "off-white, not white";
    EXPECT_EQ(light.foregroundColor, 0x131313u);
    const auto dark = SyntaxColorSettings::defaultDark();
    EXPECT_EQ(dark.foregroundColor, 0xBBBBBBu);
    EXPECT_EQ(dark.selectionBackgroundAlpha, 1.0);
    EXPECT_EQ(dark.selectionUnfocusedBackgroundAlpha, 0.5);
    const auto monokai = SyntaxColorSettings::monokai();
    // Both sides do the same division, so exact equality of doubles holds here; the value is about
    // 0.50196.
    EXPECT_EQ(monokai.selectionBackgroundAlpha, 128.0 / 255.0) << "128 of 255 exactly, not 0.5";
    EXPECT_NE(monokai.selectionBackgroundAlpha, 0.5);
    EXPECT_EQ(monokai.backgroundColor, 0x272822u);
}

TEST(TextModelTest, PlainBuilderMakesOneFormatFromItsSettings) {
    using namespace syntax::format;
    SyntaxFontSettings defaults;
    EXPECT_EQ(defaults.fontFamily, "_typewriter");
    EXPECT_EQ(defaults.fontSize, 14);
    ASSERT_EQ(defaults.tabStops.size(), 100u);
    EXPECT_EQ(defaults.tabStops.front(), 32);
    // The ends fit a stop every 32 units: 100 times 32 is 3200.
    EXPECT_EQ(defaults.tabStops.back(), 3200);
    SyntaxFontSettings other("Serif", 20);
    EXPECT_EQ(other.fontFamily, "Serif");
    EXPECT_EQ(other.tabStops, defaults.tabStops) << "every font has the same stops";

    PlainTextFormatBuilder builder;
    auto first = builder.build();
    ASSERT_EQ(first->size(), 1u) << "the plain parser has one context";
    const platform::text::TextFormat& f = first->at(PlainTextFormatBuilder::TEXT_CONTEXT);
    EXPECT_EQ(f.font, "_typewriter");
    EXPECT_EQ(f.size, 14);
    EXPECT_EQ(f.color, 0x131313u);
    EXPECT_FALSE(f.bold) << "nothing beyond font, size and colour is set";
    // No settings were given, so the first build had to create them. The pointer is kept to show
    // that the next build does not replace them.
    auto colors = builder.colorSettings();
    ASSERT_TRUE(colors) << "the builder keeps the defaults it made";
    auto second = builder.build();
    // The maps are compared by pointer, so a caller holding one does not share it with the next
    // build.
    EXPECT_NE(first, second) << "each build is a new map";
    EXPECT_EQ(builder.colorSettings(), colors) << "a second build reuses the settings";

    auto dark = std::make_shared<SyntaxColorSettings>(SyntaxColorSettings::defaultDark());
    EXPECT_EQ(builder.setColorSettings(dark).build()->at(0).color, 0xBBBBBBu);
    // Changed after it was handed over: the builder holds the shared object and reads it at each
    // build, so no second call to the setter is needed.
    dark->foregroundColor = 0x123456;
    EXPECT_EQ(builder.build()->at(0).color, 0x123456u) << "the builder reads the settings object it was given";
    // Null does not keep the dark settings; the colour returns to the light default 0x131313.
    EXPECT_EQ(builder.setColorSettings(nullptr).build()->at(0).color, 0x131313u)
        << "absent settings are the defaults again";
}

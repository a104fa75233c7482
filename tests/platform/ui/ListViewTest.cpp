/*
 * Tests a list that makes renderers for the rows in its window alone, using a probe that counts
 * how often renderers are created, bound, reset and destroyed. The fixture shows the numbers 0 to
 * 999 and runs a first frame, so a test starts with a laid-out window at the top. It then scrolls,
 * changes the data or sends input, and runs a frame before it looks at renderers that this should
 * have changed. Changes to the data, selection and scroll position take effect without waiting for
 * a frame.
 */
#include <gtest/gtest.h>

#include "RendererProbe.hpp"
#include "UiTestSupport.hpp"
#include "platform/collections/ArrayCollection.hpp"
#include "platform/display/FocusEvent.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/ui/controls/ListView.hpp"
#include "platform/ui/renderers/ItemRenderer.hpp"

using namespace platform::ui;
using korvel::testing::ProbeRenderer;
using korvel::testing::RecyclerProbe;
using platform::collections::ArrayCollection;
using platform::display::Keyboard;
using platform::runtime::Event;
using platform::runtime::Value;

namespace {

// Rows 20, 30 and 40 high in turn.
double rowHeight(const Value& v) { return 20 + double(v.toInt() % 3) * 10; }

// Item i has the value i, so until a test changes the data a row number can stand for its item.
std::shared_ptr<ArrayCollection<int>> numbers(int count) {
    std::vector<int> v(count);
    for (int i = 0; i < count; ++i) v[std::size_t(i)] = i;
    return std::make_shared<ArrayCollection<int>>(v);
}

}  // namespace

class ListViewTest : public korvel::testing::UiTest {
protected:
    std::shared_ptr<ArrayCollection<int>> data = numbers(1000);
    RecyclerProbe<ListViewItemState> probe{rowHeight};
    std::shared_ptr<ListView> list;

    void SetUp() override {
        UiTest::SetUp();
        list = std::make_shared<ListView>(data);
        // Set before the first frame, so that the probe's counts begin with the first renderers
        // made.
        list->setItemRendererRecycler(probe.recycler);
        list->setSize(200, 200);
        // The view is the list's whole size, so that the window is 200 pixels high.
        list->setPadding(0);
        stage->addChild(list);
        frame();
    }

    // Every renderer meets the visible window, their rows follow one another, they cover the
    // window, each is as high as its item asks and shows (and watches) its own item.
    void expectRenderersCoverOnlyTheWindow(const std::string& story) {
        // Renderer positions share scrollY's coordinates: at scrollY 400 the window runs from 400
        // to 600. The 200 repeats the height set in SetUp.
        const double top = list->scrollY(), bottom = top + 200;
        const auto renderers = list->listViewPort()->renderers();
        ASSERT_FALSE(renderers.empty()) << story;
        for (std::size_t k = 0; k < renderers.size(); ++k) {
            const auto& [row, r] = renderers[k];
            auto* probeRenderer = dynamic_cast<ProbeRenderer*>(r.get());
            ASSERT_TRUE(probeRenderer) << story;
            EXPECT_LT(r->y(), bottom) << story << ": row " << row << " lies below the window";
            EXPECT_GT(r->y() + r->height(), top) << story << ": row " << row << " lies above the window";
            // Looked up by row rather than assumed equal to it, so the helper also works after
            // inserts and removals.
            const Value item = data->valueAt(row);
            EXPECT_EQ(probeRenderer->data(), item) << story;
            EXPECT_TRUE(probeRenderer->watching == item) << story << ": a recycled renderer still watches another item";
            EXPECT_EQ(r->height(), rowHeight(item)) << story;
            if (k > 0) {
                EXPECT_EQ(row, renderers[k - 1].first + 1) << story;
            }
        }
        EXPECT_LE(renderers.front().second->y(), top) << story;
        const auto& last = renderers.back().second;
        // Content that ends above the window's bottom cannot fill it, so the last row has to reach
        // the smaller of the two.
        EXPECT_GE(last->y() + last->height(), std::min(bottom, list->viewPort()->contentHeight())) << story;
    }
};

TEST_F(ListViewTest, OnlyRowsInViewHaveRenderersAndTheyAreRecycledWhileScrolling) {
    expectRenderersCoverOnlyTheWindow("first display");
    // Seven rows fill the first window exactly: 20+30+40+20+30+40+20 = 200. The limit of 10 is
    // what rows of the least height, 20 pixels, would need.
    const int firstCount = int(list->itemRendererCount());
    EXPECT_LE(firstCount, 10) << "200 pixels of 20 to 40 pixel rows";
    EXPECT_NEAR(list->viewPort()->contentHeight(), 1000 * 30, 2000) << "rows not shown count with the average height";

    // A page at a time to the end, as a user scrolls: every row above was measured on the way,
    // so the positions are the rows' own.
    probe.clearCounts();
    int pages = 0;
    // The limit is read again in each turn, because measuring more rows can change the content's
    // height. The loop ends because setScrollY stops at the limit.
    while (list->scrollY() < list->maxScrollY()) {
        list->setScrollY(list->scrollY() + 200);
        frame();
        expectRenderersCoverOnlyTheWindow("page " + std::to_string(++pages));
        EXPECT_LE(int(list->itemRendererCount()), 11) << "renderers follow the window, not the data";
    }
    // 999 is divisible by 3, so the remainder 0 comes up 334 times and the others 333 times each:
    // 6680 + 9990 + 13320 = 29990.
    EXPECT_EQ(list->viewPort()->contentHeight(), 334 * 20 + 333 * 30 + 333 * 40) << "every row measured";
    EXPECT_EQ(list->indexToItemRenderer(999)->y() + rowHeight(999), list->viewPort()->contentHeight());
    EXPECT_LT(probe.creates * 10, probe.updates) << "scrolling binds renderers it has instead of making new ones";
    // The counts were cleared while firstCount renderers were alive, so these are added back:
    // alive before, plus made, minus destroyed.
    EXPECT_EQ(firstCount + probe.creates - probe.destroys, int(list->itemRendererCount()))
        << "renderers no row needs are destroyed";
    // A bind adds one bound renderer and a reset takes one away, so the difference is the growth
    // since the counts were cleared. A renderer reused without a reset would make it too high.
    EXPECT_EQ(probe.updates - probe.resets, int(list->itemRendererCount()) - firstCount)
        << "every bind but those of the renderers shown now was undone by a reset";

    // A jump back to the top, and one into the middle.
    for (double y : {0.0, 12345.0}) {
        list->setScrollY(y);
        frame();
        expectRenderersCoverOnlyTheWindow("jump to " + std::to_string(int(y)));
    }
}

TEST_F(ListViewTest, ManyUpdatesInOneFrameRebindOnlyTheVisibleRenderers) {
    const int visible = int(list->itemRendererCount());
    probe.clearCounts();
    // One frame handles all thousand updates. If each of them bound the whole window again, the
    // count would be a thousand times too high.
    for (std::size_t i = 0; i < 1000; ++i) data->updateAt(i);
    frame();
    EXPECT_EQ(probe.updates, visible) << "each visible row is bound again once, the others not at all";
    EXPECT_EQ(probe.resets, visible) << "and unbound from its old state before";
    EXPECT_EQ(probe.creates, 0);
    // At scroll position 0 the visible rows are 0 to visible - 1, and the key is the item as text.
    // The total alone could hide one row bound twice and another missed.
    for (int i = 0; i < visible; ++i) EXPECT_EQ(probe.updatedItems.count(std::to_string(i)), 1u);

    probe.clearCounts();
    data->updateAt(500);
    frame();
    EXPECT_EQ(probe.updates, 0) << "an item out of view costs no binding";
}

TEST_F(ListViewTest, ChangesOfSomeRowsBindOnlyThoseWhileInvalidDataBindsEveryVisibleRow) {
    const int visible = int(list->itemRendererCount());
    probe.clearCounts();
    // The item comes first, then the index. Both positions are far below the window, and the two
    // changes bring the list back to 1000 items.
    data->addAt(5000, 500);
    data->removeAt(600);
    frame();
    EXPECT_EQ(probe.updates, 0) << "rows coming and going out of view bind no visible row";

    // An owner that changed how renderers show their items marks the data invalid.
    probe.clearCounts();
    list->setInvalid(InvalidationFlag::Data);
    frame();
    EXPECT_EQ(probe.updates, int(list->itemRendererCount())) << "every visible row is bound again";
    EXPECT_EQ(probe.creates, 0);
    // The equality above would also hold with no renderers and no binds; this rules that out.
    EXPECT_GE(probe.updates, visible - 1);
}

TEST_F(ListViewTest, RenderersFollowTheirItemsWhenItemsComeAndGo) {
    auto before = list->indexToItemRenderer(3);
    data->removeAt(0);
    frame();
    EXPECT_EQ(list->indexToItemRenderer(2), before) << "the renderer of item 3 moved up with it";
    EXPECT_EQ(std::dynamic_pointer_cast<ProbeRenderer>(before)->data(), Value(3));
    // 3000 % 3 is 0, as for the removed item 0, so the new first row is also 20 pixels high and
    // the rows below it return to their old positions.
    data->addAt(3000, 0);
    frame();
    EXPECT_EQ(list->indexToItemRenderer(3), before) << "and down again";
    expectRenderersCoverOnlyTheWindow("after an insert");
    data->removeAll();
    frame();
    EXPECT_EQ(list->itemRendererCount(), 0u);
    // The counts were not cleared in this test, so they reach back to the first frame and must
    // cancel out.
    EXPECT_EQ(probe.creates, probe.destroys) << "an empty list keeps no renderer";
}

TEST_F(ListViewTest, ClicksSelectOneOrSeveralItems) {
    list->setAllowMultipleSelection(true);
    struct Step {
        const char* story;
        int row;
        platform::display::InputModifiers mods;
        std::vector<int> selected;
    };
    // The steps build on one another, and the indices stand in the order of selection, not sorted:
    // ctrl on row 0 puts it last, so selectedIndex, the front entry, is still 2.
    const std::vector<Step> steps{
        {"a plain click selects one", 2, {}, {2}},
        {"shift selects the range from the last click", 5, {.shift = true}, {2, 3, 4, 5}},
        {"ctrl adds one", 0, {.ctrl = true}, {2, 3, 4, 5, 0}},
        {"ctrl on a selected item removes it", 3, {.ctrl = true}, {2, 4, 5, 0}},
        {"a plain click selects only that one again", 4, {}, {4}},
    };
    int changes = 0, triggers = 0;
    list->addEventListener(Event::CHANGE, [&](Event&) { ++changes; });
    list->addEventListener(ListViewEvent::ITEM_TRIGGER, [&](ListViewEvent& e) {
        ++triggers;
        EXPECT_EQ(e.state.data, Value(e.state.index));
    });
    for (const auto& s : steps) {
        auto r = list->indexToItemRenderer(s.row);
        // The rows clicked, 0 to 5, are in the first window and so have renderers. Five pixels
        // down is inside a row of any height used here.
        const auto p = r->localToGlobal({5, 5});
        stage->handleMouseDown(p.x, p.y, platform::display::MouseButton::Left, s.mods);
        stage->handleMouseUp(p.x, p.y, platform::display::MouseButton::Left, s.mods);
        EXPECT_EQ(list->selectedIndices(), s.selected) << s.story;
        EXPECT_EQ(list->selectedIndex(), s.selected.front()) << s.story;
    }
    EXPECT_EQ(changes, int(steps.size()));
    EXPECT_EQ(triggers, int(steps.size())) << "every click is an item trigger";
    // Lets the renderers take up the final selection. Row 2 was selected in earlier steps, so it
    // shows that a renderer also drops the state.
    frame();
    EXPECT_TRUE(std::dynamic_pointer_cast<ProbeRenderer>(list->indexToItemRenderer(4))->selected());
    EXPECT_FALSE(std::dynamic_pointer_cast<ProbeRenderer>(list->indexToItemRenderer(2))->selected());
    EXPECT_EQ(stage->focus(), list) << "a click on a row gives the list the focus";
}

TEST_F(ListViewTest, KeysMoveTheSelectionAndBringItIntoView) {
    list->setAllowMultipleSelection(true);
    stage->setFocus(list);
    struct Step {
        const char* story;
        std::uint32_t key;
        bool shift;
        int selectedIndex;
        std::size_t selectedCount;
    };
    // The selection carries over between steps. Shift and down from row 1 selects {1, 2} but
    // leaves selectedIndex at 1; end replaces both with 999, and page up lands on 989.
    const std::vector<Step> steps{
        {"down from nothing selects the first", Keyboard::DOWN, false, 0, 1},
        {"down moves one", Keyboard::DOWN, false, 1, 1},
        {"shift down extends", Keyboard::DOWN, true, 1, 2},
        {"end goes to the last", Keyboard::END, false, 999, 1},
        {"page up goes back a page of first rows", Keyboard::PAGE_UP, false, 999 - 10, 1},
        {"home goes to the first", Keyboard::HOME, false, 0, 1},
        {"up at the first stays", Keyboard::UP, false, 0, 1},
    };
    for (const auto& s : steps) {
        stage->handleKeyDown(s.key, 0, {.shift = s.shift});
        frame();
        EXPECT_EQ(list->selectedIndex(), s.selectedIndex) << s.story;
        EXPECT_EQ(list->selectedIndices().size(), s.selectedCount) << s.story;
        // With shift, the row that moved is the newest entry and not selectedIndex: for {1, 2} it
        // is row 2 that must be in view.
        const int caret = s.shift ? list->selectedIndices().back() : s.selectedIndex;
        auto r = list->indexToItemRenderer(caret);
        ASSERT_TRUE(r) << s.story << ": the selected row is in view";
        EXPECT_GE(r->y(), list->scrollY()) << s.story;
        EXPECT_LE(r->y() + r->height(), list->scrollY() + 200) << s.story;
    }
}

TEST_F(ListViewTest, SelectionFollowsItsItemsThroughChangesOfTheData) {
    int changes = 0;
    list->addEventListener(Event::CHANGE, [&](Event&) { ++changes; });
    list->setSelectedIndex(10);
    struct Step {
        const char* story;
        std::function<void()> change;
        int selectedIndex;
        Value selectedItem;
        int changes;
    };
    // The steps build on one another. With -1 in front, item 10 is at 11, and removeAt(500) takes
    // out the item 499. In descending order 11 to 999 without 499 come before 10, which makes 988.
    // Of the even numbers, 12 to 998 come before it, which makes 494.
    const std::vector<Step> steps{
        {"an item added before moves the selection with its item", [&] { data->addAt(-1, 0); }, 11, 10, 1},
        {"an item removed after changes nothing", [&] { data->removeAt(500); }, 11, 10, 0},
        {"an order keeps the item selected", [&] { data->setSortCompareFunction([](int a, int b) { return b - a; }); },
         988, 10, 1},
        {"a filter that keeps it keeps it", [&] { data->setFilterFunction([](int v) { return v % 2 == 0; }); }, 494, 10,
         1},
        {"a filter that hides it clears the selection",
         [&] { data->setFilterFunction([](int v) { return v % 2 == 1; }); }, -1, Value(), 1},
    };
    for (const auto& s : steps) {
        // Cleared for each step, so an event from the setSelectedIndex call above is not counted.
        changes = 0;
        s.change();
        EXPECT_EQ(list->selectedIndex(), s.selectedIndex) << s.story;
        EXPECT_EQ(list->selectedItem(), s.selectedItem) << s.story;
        EXPECT_EQ(changes, s.changes) << s.story;
    }
}

TEST_F(ListViewTest, ScrollingRaisesScrollWithinItsLimitsAndFocusEventsReachTheList) {
    int scrolls = 0, focusIns = 0, focusOuts = 0;
    list->addEventListener(Event::SCROLL, [&](Event&) { ++scrolls; });
    list->addEventListener(platform::display::FocusEvent::FOCUS_IN, [&](Event&) { ++focusIns; });
    list->addEventListener(platform::display::FocusEvent::FOCUS_OUT, [&](Event&) { ++focusOuts; });
    EXPECT_EQ(list->minScrollY(), 0);
    // The position is held at the limit of 0, where it already is, so there is no change to
    // report.
    list->setScrollY(-50);
    EXPECT_EQ(scrolls, 0) << "already at the top";
    list->setScrollY(1e9);
    EXPECT_EQ(list->scrollY(), list->maxScrollY());
    EXPECT_EQ(scrolls, 1);
    stage->setFocus(list);
    stage->setFocus(nullptr);
    EXPECT_EQ(focusIns, 1);
    EXPECT_EQ(focusOuts, 1);
}

TEST_F(ListViewTest, ContentJustifyMakesEveryRowAsWideAsTheWidestOne) {
    // Rows of the kit's ItemRenderer, as wide as their text (10 pixels a character).
    auto words =
        std::make_shared<ArrayCollection<std::string>>(std::vector<std::string>{"a", std::string(40, 'w'), "bb"});
    auto wide = std::make_shared<ListView>(words);
    // Kept in a variable, so that contentJustify can be switched on after the first frame and both
    // results seen on the same list.
    auto layout = std::make_shared<VerticalListLayout>();
    wide->setLayout(layout);
    wide->setSize(200, 100);
    stage->addChild(wide);
    frame();
    // The fallback theme's frame takes a pixel on each side.
    const double view = 200 - 2;
    EXPECT_EQ(wide->indexToItemRenderer(0)->width(), view) << "without it, rows are as wide as the view";
    EXPECT_EQ(wide->maxScrollX(), 0);
    layout->setContentJustify(true);
    frame();
    // 40 characters of 10 pixels, the text field's 2-pixel gutters and the renderer's paddings.
    const double widest = 40 * 10 + 4 + 2 * 10;
    // Rows 0 and 2 hold short texts, so their 424 pixels must come from the 40-character row
    // between them. That leaves 424 - 198 = 226 to scroll.
    EXPECT_EQ(wide->indexToItemRenderer(0)->width(), widest);
    EXPECT_EQ(wide->indexToItemRenderer(2)->width(), widest);
    EXPECT_EQ(wide->maxScrollX(), widest - view) << "the widest row scrolls sideways";
}

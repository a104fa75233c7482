/*
 * Checks the positions and sizes that the layouts give to plain blocks of known natural size. Most
 * tests are tables: each case names a layout, an optional group size, the blocks and the expected
 * rectangles, and one function builds a new group for it, validates it at once and compares. The
 * last two tests put a group on the stage instead and let frames lay it out again after a change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "UiTestSupport.hpp"

using namespace platform::ui;
using korvel::testing::Block;
namespace display = platform::display;

namespace {

// Compared exactly, without a tolerance. The expected numbers in the tables are whole, so a case
// that gives thirds of a pixel would need another comparison.
struct Rect {
    double x, y, w, h;
    bool operator==(const Rect&) const = default;
};

// Lets a failed expectation print the rectangle as "(3,3 30x10)", position first and then size.
std::ostream& operator<<(std::ostream& o, const Rect& r) {
    return o << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}

Rect rectOf(const display::DisplayObjectPtr& o) { return {o->x(), o->y(), o->width(), o->height()}; }

// One row of a table. The naturals, the data and the expected rectangles belong together by index.
struct Case {
    const char* story;
    // A function that makes the layout, so every run gets a new one and no setting carries over
    // from another case.
    std::function<LayoutPtr()> layout;
    // An empty value leaves that side unset, so the group measures it from its items. A number
    // fixes it, and only then is there spare room to align in or share out.
    std::optional<double> groupWidth, groupHeight;
    std::vector<std::pair<double, double>> naturals;
    // Layout data per item (null: none).
    std::vector<LayoutDataPtr> data;
    // Needs one entry for each natural size, because the comparison indexes it by item without
    // checking its length.
    std::vector<Rect> expected;
    Rect expectedGroup;
};

// Builds the group without a stage and compares every item before the group itself. Failures do
// not stop it, so one run reports all wrong rectangles of a case, each with its story and item
// number.
void run(const Case& c) {
    auto group = std::make_shared<LayoutGroup>();
    group->setLayout(c.layout());
    if (c.groupWidth) group->setWidth(*c.groupWidth);
    if (c.groupHeight) group->setHeight(*c.groupHeight);
    std::vector<std::shared_ptr<Block>> blocks;
    for (std::size_t i = 0; i < c.naturals.size(); ++i) {
        auto b = std::make_shared<Block>(c.naturals[i].first, c.naturals[i].second);
        // The list may be shorter than the items, or empty. Items past its end are treated like
        // those with a null entry.
        if (i < c.data.size() && c.data[i]) b->setLayoutData(c.data[i]);
        group->addChild(b);
        blocks.push_back(b);
    }
    // Lays the group out at once, since without a stage there is no frame to do it.
    group->validateNow();
    for (std::size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(rectOf(blocks[i]), c.expected[i]) << c.story << " (item " << i << ")";
    EXPECT_EQ(rectOf(group), c.expectedGroup) << c.story << " (the group)";
}

// Returns a maker for either linear layout. The settings are captured by value, because the maker
// is called later, after this function has returned.
template <class L>
std::function<LayoutPtr()> linear(double gap, double padding, HorizontalAlign h, VerticalAlign v) {
    return [=] {
        auto l = std::make_shared<L>();
        l->setGap(gap);
        l->setPadding(padding);
        l->setHorizontalAlign(h);
        l->setVerticalAlign(v);
        return l;
    };
}

using H = HorizontalAlign;
using V = VerticalAlign;

}  // namespace

class LayoutTest : public korvel::testing::UiTest {};

TEST_F(LayoutTest, HorizontalLayoutGeometry) {
    auto hl = [](double gap, double pad, H h, V v) { return linear<HorizontalLayout>(gap, pad, h, v); };
    // Expected numbers follow from the sums. The first case is 3 + 30 + 5 + 20 + 3 = 61 wide and 3
    // + 20 + 3 = 26 high. Centring in 100 leaves 100 - 60 = 40 free, so the items start at 20. A
    // full share beside a 50 wide item and a gap of 10 gets 200 - 50 - 10 = 140, and two full
    // shares of 100 get 50 each.
    const std::vector<Case> cases{
        {"measures itself from gap, paddings and the tallest item", hl(5, 3, H::Left, V::Top), {}, {},
         {{30, 10}, {20, 20}}, {}, {{3, 3, 30, 10}, {38, 3, 20, 20}}, {0, 0, 61, 26}},
        {"centred in a wider group", hl(10, 0, H::Center, V::Top), 100, {}, {{30, 10}, {20, 10}}, {},
         {{20, 0, 30, 10}, {60, 0, 20, 10}}, {0, 0, 100, 10}},
        {"right-aligned", hl(10, 0, H::Right, V::Top), 100, {}, {{30, 10}, {20, 10}}, {},
         {{40, 0, 30, 10}, {80, 0, 20, 10}}, {0, 0, 100, 10}},
        {"middle across", hl(0, 0, H::Left, V::Middle), {}, 40, {{10, 10}, {10, 20}}, {},
         {{0, 15, 10, 10}, {10, 10, 10, 20}}, {0, 0, 20, 40}},
        {"bottom across", hl(0, 0, H::Left, V::Bottom), {}, 40, {{10, 10}, {10, 20}}, {},
         {{0, 30, 10, 10}, {10, 20, 10, 20}}, {0, 0, 20, 40}},
        {"justify fills the inner height", hl(0, 5, H::Left, V::Justify), {}, 40, {{10, 10}, {10, 20}}, {},
         {{5, 5, 10, 30}, {15, 5, 10, 30}}, {0, 0, 30, 40}},
        {"justify while measuring takes the tallest item", hl(0, 0, H::Left, V::Justify), {}, {},
         {{10, 10}, {10, 20}}, {}, {{0, 0, 10, 20}, {10, 0, 10, 20}}, {0, 0, 20, 20}},
        {"a negative gap overlaps the items", hl(-6, 0, H::Left, V::Top), {}, {}, {{30, 10}, {20, 10}}, {},
         {{0, 0, 30, 10}, {24, 0, 20, 10}}, {0, 0, 44, 10}},
        {"a percent width takes what the others and the gaps leave", hl(10, 0, H::Left, V::Top), 200, {},
         {{50, 10}, {5, 10}}, {nullptr, HorizontalLayoutData::fillHorizontal()}, {{0, 0, 50, 10}, {60, 0, 140, 10}},
         {0, 0, 200, 10}},
        {"shares above 100 % are scaled down to fit", hl(0, 0, H::Left, V::Top), 100, {}, {{5, 10}, {5, 10}},
         {HorizontalLayoutData::fillHorizontal(), HorizontalLayoutData::fillHorizontal()},
         {{0, 0, 50, 10}, {50, 0, 50, 10}}, {0, 0, 100, 10}},
        {"a percent height is a share of the inner height", hl(0, 0, H::Left, V::Top), {}, 50, {{10, 10}},
         {HorizontalLayoutData::fillVertical(50)}, {{0, 0, 10, 25}}, {0, 0, 10, 50}},
        {"a percent width while measuring keeps the natural width", hl(0, 0, H::Left, V::Top), {}, {}, {{30, 10}},
         {HorizontalLayoutData::fillHorizontal()}, {{0, 0, 30, 10}}, {0, 0, 30, 10}},
    };
    for (const auto& c : cases) run(c);
}

TEST_F(LayoutTest, VerticalLayoutGeometry) {
    auto vl = [](double gap, double pad, H h, V v) { return linear<VerticalLayout>(gap, pad, h, v); };
    // The same sums turned upright: 2 + 10 + 4 + 20 + 2 = 38 high. Centred along, the two items
    // are 30 together and leave 70 of 100, so the first starts at 35 and the second at 45. The
    // percent height gets 100 - 30 = 70.
    const std::vector<Case> cases{
        {"stacks top-down with gap and paddings", vl(4, 2, H::Left, V::Top), {}, {}, {{30, 10}, {20, 20}}, {},
         {{2, 2, 30, 10}, {2, 16, 20, 20}}, {0, 0, 34, 38}},
        {"centred across and along", vl(0, 0, H::Center, V::Middle), 100, 100, {{30, 10}, {20, 20}}, {},
         {{35, 35, 30, 10}, {40, 45, 20, 20}}, {0, 0, 100, 100}},
        {"justify makes every item as wide as the group", vl(0, 10, H::Justify, V::Top), 100, {}, {{30, 10}}, {},
         {{10, 10, 80, 10}}, {0, 0, 100, 30}},
        {"a percent height shares the free height", vl(0, 0, H::Left, V::Top), {}, 100, {{10, 30}, {10, 5}},
         {nullptr, VerticalLayoutData::fillVertical()}, {{0, 0, 10, 30}, {0, 30, 10, 70}}, {0, 0, 10, 100}},
    };
    for (const auto& c : cases) run(c);
}

TEST_F(LayoutTest, AnchorLayoutGeometry) {
    auto anchor = [] { return std::make_shared<AnchorLayout>(); };
    // The anchors go in the order top, right, bottom, left, then the two centre offsets. An empty
    // one leaves that side free, unlike 0, which pins the item to the edge.
    auto d = [](std::optional<double> t, std::optional<double> r, std::optional<double> b, std::optional<double> l,
                std::optional<double> hc = {}, std::optional<double> vc = {}) {
        return std::make_shared<AnchorLayoutData>(t, r, b, l, hc, vc);
    };
    // An item pinned right and bottom lands at 100 - 20 - 10 = 70 and 80 - 10 - 5 = 65. In a group
    // without a size, the anchors count towards the measurement: 10 + 20 + 5 = 35 wide and 2 + 10
    // = 12 high. An item pinned to all sides does not set that size but takes it, so the 5 by 5
    // filler becomes 60 by 30.
    const std::vector<Case> cases{
        {"fill with padding", anchor, 100, 80, {{10, 10}}, {AnchorLayoutData::fill(5)}, {{5, 5, 90, 70}}, {0, 0, 100, 80}},
        {"right and bottom keep the size", anchor, 100, 80, {{20, 10}}, {d({}, 10, 5, {})}, {{70, 65, 20, 10}},
         {0, 0, 100, 80}},
        {"centre lines with an offset", anchor, 100, 80, {{20, 10}, {20, 10}},
         {AnchorLayoutData::center(), AnchorLayoutData::center(10, -5)}, {{40, 35, 20, 10}, {50, 30, 20, 10}},
         {0, 0, 100, 80}},
        {"measured from the anchors", anchor, {}, {}, {{20, 10}}, {d(2, 5, {}, 10)}, {{10, 2, 20, 10}}, {0, 0, 35, 12}},
        {"a filler stretches to what the others measured", anchor, {}, {}, {{60, 30}, {5, 5}},
         {d(0, {}, {}, 0), AnchorLayoutData::fill()}, {{0, 0, 60, 30}, {0, 0, 60, 30}}, {0, 0, 60, 30}},
    };
    for (const auto& c : cases) run(c);
}

TEST_F(LayoutTest, HorizontalDistributedLayoutGeometry) {
    // The default of infinity means that nothing caps an item's share of the width.
    auto dist = [](double gap, double maxItem = std::numeric_limits<double>::infinity()) {
        return [=]() -> LayoutPtr {
            auto l = std::make_shared<HorizontalDistributedLayout>();
            l->setGap(gap);
            l->setMaxItemWidth(maxItem);
            return l;
        };
    };
    // Natural widths do not matter once the group has a width: (230 - 2 * 10) / 3 = 70 for each.
    // When measuring, the widest item sets them all, so 50 + 10 + 50 = 110. With a cap of 40, the
    // share of 150 is cut and the room left over stays empty at the right.
    const std::vector<Case> cases{
        {"equal shares of the width", dist(10), 230, {}, {{5, 10}, {50, 10}, {5, 20}}, {},
         {{0, 0, 70, 10}, {80, 0, 70, 10}, {160, 0, 70, 20}}, {0, 0, 230, 20}},
        {"measuring: the widest item's width for all", dist(10), {}, {}, {{30, 10}, {50, 10}}, {},
         {{0, 0, 50, 10}, {60, 0, 50, 10}}, {0, 0, 110, 10}},
        {"the maximum item width caps the share", dist(0, 40), 300, {}, {{5, 10}, {5, 10}}, {},
         {{0, 0, 40, 10}, {40, 0, 40, 10}}, {0, 0, 300, 10}},
    };
    for (const auto& c : cases) run(c);
}

// Each step builds on the one before, so the expected positions add up: the gap of 5 comes on top
// of the 30 that a has grown to.
TEST_F(LayoutTest, GroupLaysOutAgainWhenItsChildrenOrSettingsChange) {
    auto group = std::make_shared<LayoutGroup>();
    auto layout = std::make_shared<HorizontalLayout>();
    group->setLayout(layout);
    auto a = std::make_shared<Block>(10, 10), b = std::make_shared<Block>(10, 10);
    group->addChild(a);
    group->addChild(b);
    stage->addChild(group);
    frame();
    ASSERT_EQ(b->x(), 10);
    a->setNatural(30, 10);
    frame();
    EXPECT_EQ(b->x(), 30) << "a child that resizes moves its neighbours";
    layout->setGap(5);
    frame();
    EXPECT_EQ(b->x(), 35) << "a layout setting changes the placement";
    // The gap after a goes with it, so b moves to 0 and not to 5, and the group shrinks to b's own
    // width.
    a->setIncludeInLayout(false);
    frame();
    EXPECT_EQ(b->x(), 0) << "a child out of the layout leaves its place";
    EXPECT_EQ(group->width(), 10);
    auto c = std::make_shared<Block>(7, 7);
    group->addChild(c);
    frame();
    // The excluded a still takes no room, so c follows b directly: 10 for b and 5 for the gap.
    EXPECT_EQ(c->x(), 15) << "a new child joins the layout";
}

TEST_F(LayoutTest, StageSizedGroupFollowsTheStage) {
    auto root = std::make_shared<LayoutGroup>();
    root->setAutoSizeMode(AutoSizeMode::Stage);
    // Only 1 by 1 by nature, so any larger size it shows comes from its anchors to the root, and
    // through them from the stage.
    auto filler = std::make_shared<Block>(1, 1);
    filler->setLayoutData(AnchorLayoutData::fill());
    root->setLayout(std::make_shared<AnchorLayout>());
    root->addChild(filler);
    stage->addChild(root);
    frame();
    EXPECT_EQ(rectOf(filler), (Rect{0, 0, 800, 600}));
    // Nothing is set on the root itself. It has to notice the new stage size, and the filler
    // inside has to follow in the same frame.
    stage->setSize(640, 480);
    frame();
    EXPECT_EQ(rectOf(root), (Rect{0, 0, 640, 480})) << "a resized window lays the root out again";
    EXPECT_EQ(rectOf(filler), (Rect{0, 0, 640, 480}));
}

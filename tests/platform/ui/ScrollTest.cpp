/*
 * Checks how a scroll container derives its range from its content and how the different ways of
 * scrolling move its position. The containers hold columns of blocks 50 high in a view of 200 by
 * 100, so expected values follow from simple sums: five blocks make 250, which leaves a range of
 * 150. Mouse input goes through the stage, so that hit testing and the passing on of events are
 * covered too. A frame runs after setup because ranges and bars are read from the laid-out
 * content.
 */
#include <gtest/gtest.h>

#include "platform/ui/controls/ScrollContainer.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "UiTestSupport.hpp"

using namespace platform::ui;
using korvel::testing::Block;
using platform::runtime::Event;

class ScrollTest : public korvel::testing::UiTest {
protected:
    // A 200 x 100 container holding a column of `rows` blocks 50 high and `width` wide.
    std::shared_ptr<ScrollContainer> column(int rows, double width = 100, bool fixed = false) {
        auto c = std::make_shared<ScrollContainer>();
        c->setLayout(std::make_shared<VerticalLayout>());
        c->setSize(200, 100);
        c->setFixedScrollBars(fixed);
        for (int i = 0; i < rows; ++i) c->addChild(std::make_shared<Block>(width, 50));
        stage->addChild(c);
        frame();
        return c;
    }
};

TEST_F(ScrollTest, RangeBarsAndVisibleAreaFollowTheContent) {
    struct Case {
        const char* story;
        int rows;
        double width;
        bool fixed;
        ScrollPolicy policyY;
        double maxScrollY, maxScrollX;
        bool vBar;
        double visibleWidth;
    };
    // A fixed bar is 8 wide, so 200 becomes 192. In the fourth case blocks of 196 then overflow by
    // 4, which brings in a horizontal bar that takes 8 from the height: 250 less 92 gives 158
    // instead of 150. With the policy off the range remains and just the bar is missing.
    const std::vector<Case> cases{
        {"content that fits: no range, no bar", 2, 100, false, ScrollPolicy::Auto, 0, 0, false, 200},
        {"taller content: a vertical range and a floating bar over it", 5, 100, false, ScrollPolicy::Auto, 150, 0, true, 200},
        {"a fixed bar takes room from the view", 5, 100, true, ScrollPolicy::Auto, 150, 0, true, 192},
        {"a fixed bar that narrows the view can make it scroll sideways", 5, 196, true, ScrollPolicy::Auto, 158, 4, true, 192},
        {"policy off: never a bar", 5, 100, false, ScrollPolicy::Off, 150, 0, false, 200},
        {"policy on: a bar although everything fits", 1, 100, true, ScrollPolicy::On, 0, 0, true, 192},
    };
    for (const auto& c : cases) {
        auto box = std::make_shared<ScrollContainer>();
        box->setLayout(std::make_shared<VerticalLayout>());
        box->setSize(200, 100);
        box->setFixedScrollBars(c.fixed);
        box->setScrollPolicyY(c.policyY);
        for (int i = 0; i < c.rows; ++i) box->addChild(std::make_shared<Block>(c.width, 50));
        stage->addChild(box);
        frame();
        EXPECT_EQ(box->maxScrollY(), c.maxScrollY) << c.story;
        EXPECT_EQ(box->maxScrollX(), c.maxScrollX) << c.story;
        EXPECT_EQ(box->verticalScrollBar()->visible(), c.vBar) << c.story;
        EXPECT_EQ(box->getViewPortVisibleBounds().width, c.visibleWidth) << c.story;
        // Takes the box off the stage again, so the next case is laid out without the boxes before
        // it.
        stage->removeChild(box);
    }
}

TEST_F(ScrollTest, WheelScrollsTheInnermostContainerAndRaisesOneScroll) {
    auto outer = std::make_shared<ScrollContainer>();
    outer->setSize(300, 150);
    outer->setLayout(std::make_shared<VerticalLayout>());
    auto inner = std::make_shared<ScrollContainer>();
    inner->setLayout(std::make_shared<VerticalLayout>());
    inner->setSize(200, 100);
    for (int i = 0; i < 5; ++i) inner->addChild(std::make_shared<Block>(100, 50));
    outer->addChild(inner);
    outer->addChild(std::make_shared<Block>(100, 400));
    stage->addChild(outer);
    frame();
    int innerScrolls = 0, outerScrolls = 0, bubbled = 0;
    inner->addEventListener(Event::SCROLL, [&](Event&) { ++innerScrolls; });
    // The outer listener would also receive the inner container's event if it bubbled, so it sorts
    // by target: its own scrolls and bubbled ones are counted apart.
    outer->addEventListener(Event::SCROLL, [&](Event& e) {
        if (e.target() == outer.get()) ++outerScrolls;
        else ++bubbled;
    });
    stage->handleMouseWheel(50, 50, -1);
    EXPECT_EQ(inner->scrollY(), Scroller::WHEEL_STEP) << "one step down";
    EXPECT_EQ(innerScrolls, 1);
    EXPECT_EQ(outerScrolls, 0) << "the outer container does not scroll as well";
    EXPECT_EQ(bubbled, 0) << "scroll does not bubble";
    // More steps than the inner range needs. Those left over once the end is reached may already
    // move the outer container, so the last check asks for a position above 0 and not for an exact
    // one.
    for (int i = 0; i < 20; ++i) stage->handleMouseWheel(50, 50, -1);
    EXPECT_EQ(inner->scrollY(), 150) << "the position stops at the end of the range";
    frame();
    EXPECT_EQ(inner->viewPort()->scrollRect()->y, 150) << "the view port shows the scrolled part";
    stage->handleMouseWheel(50, 50, -1);
    EXPECT_GT(outer->scrollY(), 0) << "at its end, the inner container lets the outer one scroll";
}

TEST_F(ScrollTest, ThumbDragAndTrackPressMoveThePosition) {
    auto box = column(5, 100, true);
    auto bar = box->verticalScrollBar();
    ASSERT_TRUE(bar->visible());
    const double thumbLength = bar->thumbLength();
    EXPECT_NEAR(thumbLength, 100 * 100.0 / 250, 0.01) << "the thumb shows the visible share";
    // The thumb is 40 long and rests at the top; this is the middle of it, halfway across the bar.
    const auto origin = bar->localToGlobal({4, thumbLength / 2});
    stage->handleMouseDown(origin.x, origin.y);
    // The thumb can travel 100 less 40, so 60. Moving it by 30 is half of that, and half of the
    // range of 150 is 75.
    stage->handleMouseMove(origin.x, origin.y + (100 - thumbLength) / 2);
    EXPECT_NEAR(box->scrollY(), 75, 0.5) << "dragging the thumb halfway scrolls halfway";
    stage->handleMouseUp(origin.x, origin.y + (100 - thumbLength) / 2);
    stage->handleMouseMove(origin.x, origin.y + 90);
    EXPECT_NEAR(box->scrollY(), 75, 0.5) << "after the release the pointer no longer drags";
    // Puts the thumb back at 0 to 40, so that the press at 95 hits the track below it. A page is
    // the view's height of 100, which still fits in the range.
    box->setScrollY(0);
    frame();
    const auto track = bar->localToGlobal({4, 95});
    stage->handleMouseDown(track.x, track.y);
    stage->handleMouseUp(track.x, track.y);
    EXPECT_EQ(box->scrollY(), 100) << "a press on the track below the thumb moves one page";
}

TEST_F(ScrollTest, FloatingBarsShowWhileScrollingAndHideAfterAMoment) {
    auto box = column(5);
    auto bar = box->verticalScrollBar();
    // A floating bar is hidden by its alpha, not by its visible flag, which the range and the
    // policy decide.
    EXPECT_EQ(bar->alpha(), 0) << "hidden until something scrolls";
    box->setScrollY(20);
    EXPECT_EQ(bar->alpha(), 1);
    // Stops 100 ms short of the delay; the next 200 ms pass it by 100, so the bar is checked on
    // either side of the limit.
    advance(ScrollContainer::HIDE_SCROLL_BARS_MS - 100);
    EXPECT_EQ(bar->alpha(), 1);
    advance(200);
    EXPECT_EQ(bar->alpha(), 0) << "gone a moment after the last scroll";
}

TEST_F(ScrollTest, ScrollToRectangleMovesAsLittleAsNeeded) {
    auto box = column(5);
    // Rectangles are in the content's coordinates, not the view's. This one ends at 150, and 150
    // less the view's 100 gives 50.
    box->scrollToRectangle({0, 120, 10, 30});
    EXPECT_EQ(box->scrollY(), 50) << "the rectangle's bottom edge meets the view's";
    box->scrollToRectangle({0, 60, 10, 10});
    EXPECT_EQ(box->scrollY(), 50) << "already visible: no move";
    // The view now covers 50 to 150, and this rectangle lies above it. Its top edge is met this
    // time, so the position becomes 10.
    box->scrollToRectangle({0, 10, 10, 10});
    EXPECT_EQ(box->scrollY(), 10);
}

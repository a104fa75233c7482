#include <gtest/gtest.h>

#include <vector>

#include "shared/SharedUiTest.hpp"
#include "shared/feathers/controls/ProgressIndicator.hpp"

using shared::feathers::controls::ProgressIndicator;

class ProgressIndicatorTest : public korvel::testing::SharedUiTest {
protected:
    std::shared_ptr<ProgressIndicator> show(std::shared_ptr<ProgressIndicator> p) {
        stage->addChild(p);
        frame();
        return p;
    }
    // The alpha of the ring's picture at a point relative to its centre.
    static int alphaAt(const ProgressIndicator& p, double dx, double dy) {
        const auto& b = p.ringBitmap();
        return int(b->getPixel32(int(p.size + dx), int(p.size + dy)) >> 24);
    }
};

TEST_F(ProgressIndicatorTest, TheDefaultRingIsDrawnOnceWithItsOpacityFallingOffSegmentBySegment) {
    auto p = show(std::make_shared<ProgressIndicator>());
    EXPECT_EQ(p->width(), 100);
    EXPECT_EQ(p->height(), 100);
    EXPECT_EQ(p->size, 50);
    EXPECT_EQ(p->pad, 25);
    EXPECT_DOUBLE_EQ(p->thickness, 7);
    EXPECT_DOUBLE_EQ(p->step, 22.5);
    EXPECT_DOUBLE_EQ(p->alphaStep, 1.0 / 16);
    ASSERT_TRUE(p->ringBitmap());
    EXPECT_EQ(p->ringBitmap()->width(), 100);
    EXPECT_EQ(p->ringHolder()->x(), 50) << "the holder sits at the control's centre";
    // Segment 0 points straight down and is opaque; segment 8 points up at half opacity; the
    // inside of the ring and its rim stay clear.
    EXPECT_EQ(alphaAt(*p, 0, 34), 255);
    EXPECT_NEAR(alphaAt(*p, 0, -34), 128, 2);
    EXPECT_EQ(alphaAt(*p, 0, 10), 0) << "nothing inside the inner radius";
    EXPECT_EQ(alphaAt(*p, 0, 48), 0) << "the segments end at radius 43";
    EXPECT_GT(alphaAt(*p, 34 * 0.3827, 34 * 0.9239), alphaAt(*p, -34 * 0.3827, 34 * 0.9239))
        << "segment 1, a step counter-clockwise on screen, is more opaque than the last one";
}

TEST_F(ProgressIndicatorTest, ItTurnsOneSegmentEverySecondFrameOnlyWhileRunning) {
    auto p = std::make_shared<ProgressIndicator>();
    p->start();
    EXPECT_TRUE(p->isRotating()) << "started before it exists on screen";
    stage->addChild(p);
    frame();  // the first validation draws the ring; the frame handler comes with it
    ASSERT_TRUE(p->ringHolder());
    std::vector<double> angles;
    for (int i = 0; i < 4; ++i) {
        frame();
        angles.push_back(p->ringHolder()->rotation());
    }
    EXPECT_EQ(angles, (std::vector<double>{22.5, 22.5, 45, 45}));
    p->stop();
    frame();
    frame();
    EXPECT_EQ(p->ringHolder()->rotation(), 45) << "stopped, it stays at its angle";
    p->start();
    frame();
    EXPECT_EQ(p->ringHolder()->rotation(), 67.5) << "resumed from where it stood";
}

TEST_F(ProgressIndicatorTest, OddSizesNoSegmentsAndDisposal) {
    auto odd = show(std::make_shared<ProgressIndicator>(101));
    EXPECT_EQ(odd->size, 50.5);
    EXPECT_EQ(odd->ringBitmap()->width(), 101);

    auto empty = show(std::make_shared<ProgressIndicator>(40, 0));
    empty->start();
    frame();
    frame();
    EXPECT_EQ(empty->ringHolder()->rotation(), 0) << "without segments there is nothing to turn by";
    EXPECT_EQ(alphaAt(*empty, 0, 12), 0);

    // Taken off by dispose, the holder is the test's alone.
    const auto oddRing = odd->ringHolder().lock();
    odd->dispose();
    EXPECT_EQ(odd->numChildren(), 0);
    odd->start();
    frame();
    EXPECT_EQ(oddRing->rotation(), 0) << "disposed, it no longer hears the frames";
    std::make_shared<ProgressIndicator>()->dispose();  // never shown: nothing to release
}

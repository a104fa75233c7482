/*
 * Feeds rectangles to a damage region one at a time and checks how many it keeps, how much area
 * they cover and that no added pixel is lost. A table of small cases gives exact counts and areas;
 * a scattered set then checks the rules that hold for larger input: a bounded count, full coverage
 * and no overlap.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/DamageRegion.hpp"

using platform::display::DamageRegion;
using platform::display::PixelRect;

TEST(DamageRegionTest, RectanglesMergeWhenThatCostsNothingAndStayFew) {
    struct Case {
        const char* name;
        const char* why;
        std::vector<PixelRect> added;
        std::size_t rects;
        std::int64_t area;
    };
    // The area is that of the kept rectangles, not of the added ones: the overlapping pair covers
    // 700 pixels, yet its merged box is 30 by 30, so 900.
    const std::vector<Case> cases = {
        {"nothing", "an empty change repaints nothing", {PixelRect(5, 5, 0, 10), PixelRect()}, 0, 0},
        {"one inside another", "a contained rectangle adds no pixels", {PixelRect(0, 0, 50, 50), PixelRect(10, 10, 5, 5)}, 1, 2500},
        {"overlapping", "overlaps merge, so no pixel is drawn twice",
         {PixelRect(0, 0, 20, 20), PixelRect(10, 10, 20, 20)}, 1, 900},
        {"side by side", "neighbours along an edge cost nothing merged", {PixelRect(0, 0, 10, 10), PixelRect(10, 0, 10, 10)}, 1, 200},
        {"far apart", "two small changes in opposite corners stay two small repaints",
         {PixelRect(0, 0, 10, 10), PixelRect(500, 300, 10, 10)}, 2, 200},
        {"a merge reaches a third", "the merged box may swallow another that was apart",
         {PixelRect(0, 0, 10, 10), PixelRect(30, 0, 10, 10), PixelRect(5, 0, 30, 10)}, 1, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        DamageRegion region;
        for (const auto& r : c.added) region.add(r);
        EXPECT_EQ(region.rects().size(), c.rects);
        EXPECT_EQ(region.area(), c.area);
    }

    // Many scattered changes: the set stays small and still covers every one of them.
    DamageRegion many;
    std::vector<PixelRect> added;
    // The multipliers scatter the squares the same way on each run: i = 10 gives x = 970 % 900 =
    // 70 and y = 530.
    for (int i = 0; i < 40; ++i) added.emplace_back((i * 97) % 900, (i * 53) % 600, 8, 8);
    for (const auto& r : added) many.add(r);
    EXPECT_LE(many.rects().size(), DamageRegion::MAX_RECTS);
    for (const auto& r : added) {
        bool covered = false;
        // A square counts as covered when one kept rectangle holds it whole; being split between
        // two would fail.
        for (const auto& kept : many.rects()) covered = covered || kept.contains(r);
        EXPECT_TRUE(covered) << r.toString();
    }
    for (std::size_t i = 0; i < many.rects().size(); ++i)
        for (std::size_t j = i + 1; j < many.rects().size(); ++j)
            EXPECT_TRUE(many.rects()[i].intersection(many.rects()[j]).isEmpty()) << "kept rectangles never overlap";
}

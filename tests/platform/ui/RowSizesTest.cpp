/*
 * Compares RowSizes with a plain walk over all rows, which is slow but simple enough to check by
 * eye. Each case applies one kind of change to both sides, then the count, average, row offsets
 * and the search for a row by position must agree. An unmeasured row is marked by NaN on both
 * sides and counts with the estimate passed in, for which the test uses the average.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "platform/ui/layout/RowSizes.hpp"

using platform::ui::RowSizes;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The plain walk over every row that the sums stand in for.
struct Walk {
    // One entry per row, NaN where the row has not been measured.
    std::vector<double> heights;

    double average() const {
        double sum = 0;
        int count = 0;
        for (double h : heights)
            if (!std::isnan(h)) sum += h, ++count;
        // With nothing measured there is no average; NaN says so, where 0 would look like a real
        // height.
        return count ? sum / count : kNaN;
    }
    double heightOf(std::size_t i, double estimate) const { return std::isnan(heights[i]) ? estimate : heights[i]; }
    // Each earlier row adds its height and one gap. Heights 10 and unmeasured, with estimate 20
    // and gap 3, put row 2 at 13 + 23 = 36. A row past the end gives the same offset as the row
    // count does.
    double offsetOf(std::size_t row, double estimate, double gap) const {
        double y = 0;
        for (std::size_t i = 0; i < row && i < heights.size(); ++i) y += heightOf(i, estimate) + gap;
        return y;
    }
    std::size_t firstEndingBelow(double limit, double estimate, double gap) const {
        double y = 0;
        for (std::size_t i = 0; i < heights.size(); ++i) {
            const double h = heightOf(i, estimate);
            // Strictly greater, so a row ending exactly at the limit is passed over. With heights
            // 10 and 20, gap 3 and limit 10, row 0 ends at 10 and the answer is row 1. If no row
            // ends below the limit, the result is the row count.
            if (y + h > limit) return i;
            y += h + gap;
        }
        return heights.size();
    }
};

struct Case {
    const char* story;
    std::size_t rows;
    // Applied to both the sums and the walk, in turn.
    std::function<void(RowSizes&, Walk&)> change;
    const char* why;
};

// Changes both sides together; a height set on one alone would fail the comparison for the wrong
// reason.
void setBoth(RowSizes& s, Walk& w, std::size_t i, double h) {
    s.set(i, h);
    w.heights[i] = h;
}

}  // namespace

TEST(RowSizesTest, SumsMatchAWalkOverEveryRowAfterEachKindOfChange) {
    const std::vector<Case> cases = {
        {"heights measured one by one", 37,
         [](RowSizes& s, Walk& w) {
             // Measures rows 3, 5 and so on to 19 with heights 13, 15 up to 29; the rest stay on
             // the estimate.
             for (std::size_t i = 3; i < 20; i += 2) setBoth(s, w, i, 10.0 + double(i));
         },
         "a set after the tree is built must remake every node on its path"},
        {"a height changed and then forgotten", 16,
         [](RowSizes& s, Walk& w) {
             for (std::size_t i = 0; i < 16; ++i) setBoth(s, w, i, 20);
             (void)s.average();
             // The average was read just before, so these changes must update sums already in use.
             // Fourteen rows of 20 and one of 64 remain: 344 / 15.
             setBoth(s, w, 5, 64);
             setBoth(s, w, 9, kNaN);
         },
         "a measured row made unmeasured again leaves the count and the average"},
        {"rows inserted in the middle after measuring", 30,
         [](RowSizes& s, Walk& w) {
             for (std::size_t i = 0; i < 30; ++i) setBoth(s, w, i, 12);
             (void)s.average();
             // Seven unmeasured rows go in before row 10, so the old row 10 becomes row 17. Row
             // 12, measured next, is one of the new ones.
             s.insert(10, 7);
             w.heights.insert(w.heights.begin() + 10, 7, kNaN);
             setBoth(s, w, 12, 40);
         },
         "inserted rows move the measured ones down and count with the average"},
        {"rows removed, past the end too", 40,
         [](RowSizes& s, Walk& w) {
             for (std::size_t i = 0; i < 40; ++i) setBoth(s, w, i, double(i % 5) * 3 + 1);
             (void)s.average();
             s.erase(5, 11);
             w.heights.erase(w.heights.begin() + 5, w.heights.begin() + 16);
             // After the first removal 29 rows are left, so only rows 25 to 28 exist to be removed
             // although 100 are asked for. The vector needs its end given explicitly.
             s.erase(25, 100);
             w.heights.erase(w.heights.begin() + 25, w.heights.end());
         },
         "a removal clipped at the end must leave the right rows and sums"},
        {"grown and shrunk across a power of two", 7,
         [](RowSizes& s, Walk& w) {
             for (std::size_t i = 0; i < 7; ++i) setBoth(s, w, i, 9);
             (void)s.average();
             // From 7 rows to 9 passes 8, and from 9 to 2 passes it again on the way back.
             s.resize(9);
             w.heights.resize(9, kNaN);
             setBoth(s, w, 8, 30);
             (void)s.average();
             s.resize(2);
             w.heights.resize(2);
             setBoth(s, w, 1, 5);
         },
         "the tree's width follows the row count both ways"},
        {"a single row and then none", 1,
         [](RowSizes& s, Walk& w) {
             setBoth(s, w, 0, 18);
             (void)s.average();
             setBoth(s, w, 0, 22);
         },
         "one row has no inner node: its set must still be seen"},
        {"nothing measured", 12, [](RowSizes&, Walk&) {}, "with no height the average is unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        RowSizes sizes;
        sizes.resize(c.rows);
        Walk walk{std::vector<double>(c.rows, kNaN)};
        c.change(sizes, walk);
        // An assertion, because the loops below take their bounds from the walk and mean nothing
        // if the sizes differ.
        ASSERT_EQ(sizes.size(), walk.heights.size()) << c.why;
        const double average = walk.average();
        // NaN equals nothing, itself included, so it needs its own check. Without an average there
        // is no estimate for the offset checks, and the case ends here.
        if (std::isnan(average)) {
            EXPECT_TRUE(std::isnan(sizes.average())) << c.why;
            EXPECT_EQ(sizes.measuredCount(), 0u) << c.why;
            continue;
        }
        EXPECT_DOUBLE_EQ(sizes.average(), average) << c.why;
        for (double gap : {0.0, 3.0}) {
            // Goes one past the row count to check that an offset beyond the end stays at the
            // total.
            for (std::size_t row = 0; row <= walk.heights.size() + 1; ++row)
                EXPECT_DOUBLE_EQ(sizes.offsetOf(row, average, gap), walk.offsetOf(row, average, gap))
                    << c.why << " (offset of row " << row << ", gap " << gap << ")";
            const double total = walk.offsetOf(walk.heights.size(), average, gap);
            // Starts before the first row and ends after the last. Half steps are exact in binary,
            // so with whole heights they hit row ends exactly as well as points between them.
            for (double limit = -1; limit <= total + 2; limit += 0.5)
                EXPECT_EQ(sizes.firstEndingBelow(limit, average, gap), walk.firstEndingBelow(limit, average, gap))
                    << c.why << " (row ending below " << limit << ", gap " << gap << ")";
        }
    }
}

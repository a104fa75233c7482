/*
 * Checks the text, number and date sorters by the order they give to small lists. Each test builds
 * items that carry a key and their starting position, sorts them with stableSort and a sorter's
 * compare function, and then reads the positions back. The expected lists are therefore starting
 * positions in sorted order, not keys. This makes the order of equal keys visible, which comparing
 * the keys alone would hide.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "shared/qorxScripts/utils/DateSorter.hpp"
#include "shared/qorxScripts/utils/FloatSorter.hpp"
#include "shared/qorxScripts/utils/StringSorter.hpp"

namespace {

using platform::runtime::Value;
using platform::runtime::ValueList;
using namespace shared::qorxScripts::utils;

ValueList items(const std::string& field, std::initializer_list<Value> keys) {
    ValueList out;
    int n = 0;
    for (const auto& k : keys) out.push_back(Value::map({{field, k}, {"n", n++}}));
    return out;
}

// Takes the list by value, so the caller's list keeps its starting order and can be sorted again
// in the other direction.
std::vector<std::int64_t> order(ValueList list, const SortCompare& compare) {
    stableSort(list, compare);
    std::vector<std::int64_t> out;
    for (const auto& v : list) out.push_back(v.get("n").asInt());
    return out;
}

using Order = std::vector<std::int64_t>;

TEST(StringSorter, IgnoresCaseComparesOrdinallyAndKeepsEqualItemsInOrder) {
    StringSorter ascending("itemUNID");
    StringSorter descending("itemUNID", true);
    // "A" (1) and "a" (2) are equal without case, so they keep their order and "b" (0) follows.
    EXPECT_EQ(order(items("itemUNID", {"b", "A", "a"}), ascending.compareFunction()), (Order{1, 2, 0}));
    EXPECT_EQ(ascending.sortCompareFunction(Value::map({{"itemUNID", "A"}}), Value::map({{"itemUNID", "a"}})), 0);
    EXPECT_EQ(order(items("itemUNID", {"Zeta", "alpha"}), ascending.compareFunction()), (Order{1, 0}));
    EXPECT_EQ(order(items("itemUNID", {"alpha", "Zeta"}), descending.compareFunction()), (Order{1, 0}));
    EXPECT_EQ(order(items("itemUNID", {"abc", "ab"}), ascending.compareFunction()), (Order{1, 0}));
    // Digits compare as characters, so "item10" precedes "item9". The underscore sorts before
    // lower-case "i" but after upper-case "I", so this result also fixes that case is folded
    // downwards.
    EXPECT_EQ(order(items("itemUNID", {"item9", "item10", "~x", "_x"}), ascending.compareFunction()), (Order{3, 1, 0, 2}));
    // A null or missing key is the empty text: first ascending, last descending.
    ValueList withNull = items("itemUNID", {"b", Value(), "a"});
    withNull.push_back(Value::map({{"n", 3}}));
    EXPECT_EQ(order(withNull, ascending.compareFunction()), (Order{1, 3, 2, 0}));
    // Descending swaps unequal keys only: the null (1) and the missing key (3) are equal and still
    // stand as 1, 3.
    EXPECT_EQ(order(withNull, descending.compareFunction()), (Order{0, 2, 1, 3}));
}

TEST(StringSorter, NoFieldSortsTheItemsThemselves) {
    ValueList plain{Value("b"), Value("a")};
    stableSort(plain, StringSorter().compareFunction());
    EXPECT_EQ(plain, (ValueList{Value("a"), Value("b")}));
}

TEST(FloatSorter, NullIsZeroAndNaNGoesLastInBothDirections) {
    const double nan = std::nan("");
    FloatSorter ascending("v", std::nullopt);
    FloatSorter descending("v", true);
    auto list = items("v", {1, Value(), nan, -1, 2.5, "text", 1.0});
    // Null counts as 0 and lands between -1 (3) and the two ones (0, 6). The unreadable "text" (5)
    // ranks with NaN (2) at the end.
    EXPECT_EQ(order(list, ascending.compareFunction()), (Order{3, 1, 0, 6, 4, 2, 5}));
    EXPECT_EQ(order(list, descending.compareFunction()), (Order{4, 0, 6, 1, 3, 2, 5}));
    EXPECT_EQ(ascending.sortCompareFunction(Value::map({{"v", nan}}), Value::map({{"v", 1}})), 1);
    EXPECT_EQ(descending.sortCompareFunction(Value::map({{"v", 1}}), Value::map({{"v", nan}})), -1);
    // Two NaN keys must compare as equal, or the order of items 2 and 5 above would not be
    // settled.
    EXPECT_EQ(ascending.sortCompareFunction(Value::map({{"v", nan}}), Value::map({{"v", nan}})), 0);
}

TEST(DateSorter, EarliestFirstOrLatestFirstWhenDescending) {
    const double t = 1'700'000'000'000.0;
    // The keys differ by as little as 1 and by as much as 3.0e11, which is beyond a 32-bit
    // integer, so the comparison has to work on the full numbers.
    auto list = items("when", {t + 1, t, t + 3.0e11, Value(), t});
    EXPECT_EQ(order(list, DateSorter("when").compareFunction()), (Order{1, 4, 0, 2, 3}));
    // The null key (3) stays last here too, unlike a null in FloatSorter, which moves with the
    // direction.
    EXPECT_EQ(order(list, DateSorter("when", true).compareFunction()), (Order{2, 0, 1, 4, 3}));
    EXPECT_EQ(DateSorter("when").sortCompareFunction(list[1], list[4]), 0);
}

}  // namespace

/*
 * Checks two helpers: a list whose changing calls return a fixed chaining result instead of the
 * list or the item, and a name-by-name copy between dynamic values. The tests build small values,
 * change them step by step and assert on the state that the earlier steps left, so the order of
 * the statements matters.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/ds/ChainedList.hpp"
#include "core/tools/ObjectTools.hpp"

using core::ds::ChainedList;
using platform::runtime::Value;

TEST(ChainedListTest, ChangingOperationsReturnTheChainingResult) {
    auto owner = std::make_shared<int>(0);
    ChainedList<Value, std::shared_ptr<int>> list(owner);
    EXPECT_EQ(list.add(1), owner);
    list.add(2);
    // push puts its item in front while add appends, which gives 0, 1, 2.
    list.push(0);
    EXPECT_EQ(list.toString(), "{0, 1, 2}");
    list.add(1.0);
    EXPECT_EQ(list.remove(1), owner);  // the first equal item only, by amount
    EXPECT_EQ(list.join(", "), "0, 2, 1");
    // pop takes from the front and hands back the owner, not the item: 0, 2, 1 becomes 2, 1.
    EXPECT_EQ(list.pop(), owner);
    EXPECT_EQ(list.first(), Value(2));
    EXPECT_EQ(list.last(), Value(1.0));

    auto big = list.filter([](const Value& v) { return v.toNumber() > 1; });
    auto doubled = list.map([](const Value& v) { return Value(v.toNumber() * 2); });
    EXPECT_EQ(list.length(), 2u);
    EXPECT_EQ(big.toString(), "{2}");
    EXPECT_EQ(doubled.join("|"), "4|2");
    EXPECT_EQ(big.clear(), owner);

    ChainedList<Value, std::shared_ptr<int>> empty(owner);
    EXPECT_EQ(empty.pop(), owner);
    EXPECT_EQ(empty.remove(1), owner);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.first().has_value());
    EXPECT_EQ(empty.join(", "), "");
    auto pairs = list.keyValues();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[1].first, 1u);
}

TEST(ObjectToolsTest, ShallowCopiesByName) {
    auto shared = std::make_shared<platform::runtime::Object>();
    Value source = Value::map({{"a", 1}, {"b", shared}});
    Value copy = core::tools::ObjectTools::copyObject(source);
    copy.set("a", 2);
    EXPECT_EQ(source.get("a"), Value(1));
    // Both sides hold the same Object instance: only the top level is copied.
    EXPECT_EQ(copy.get("b").asObject(), shared);

    Value target = Value::map({{"keep", true}});
    core::tools::ObjectTools::applyObject(target, source);
    EXPECT_EQ(target.get("keep"), Value(true));
    EXPECT_EQ(target.get("a"), Value(1));

    Value none;
    core::tools::ObjectTools::applyObject(none, source);
    EXPECT_TRUE(none.isNull());
    core::tools::ObjectTools::applyObject(target, Value());
    // A null source adds nothing, so the count stays at keep, a and b.
    EXPECT_EQ(target.size(), 3u);
    Value plainObject(std::make_shared<platform::runtime::Object>());
    try {
        core::tools::ObjectTools::applyObject(plainObject, source);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid field:a");
    }
}

/*
 * These tests pin the rules of three small value classes. Versions are read from text into one
 * packed integer, and comparison, counting and writing are checked against that number. Properties
 * are checked for when a change notifies listeners, how bound properties follow each other without
 * looping forever, and what survives cloning, serialisation and disposal. The last test shows that
 * a wrapper returns the very object it was given.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/logging/CoreContext.hpp"
#include "core/primitives/Property.hpp"
#include "core/primitives/VersionInfo.hpp"
#include "core/primitives/Wrapped.hpp"

using namespace core::primitives;
using platform::runtime::Value;

TEST(VersionInfoTest, ReadingAndWriting) {
    struct Case {
        const char* text;
        int packed;
        const char* written;
    };
    // The packed number is major * 1'000'000 + minor * 1'000 + patch. Parts are not limited to
    // 999, so "1.1000.0" gives 1'000'000 + 1'000'000 and is written as 2.0.0. An unreadable part
    // counts as 0, a hexadecimal one is accepted (0x10 is 16), and four parts make the whole
    // version 0. "-1.2.3" gives -1'000'000 + 2'003 = -997'997, which is written entirely in the
    // last place.
    const Case cases[] = {
        {"1.2.3", 1'002'003, "1.2.3"},   {"1.2", 1'002'000, "1.2.0"},     {"7", 7'000'000, "7.0.0"},
        {"1.2.3.4", 0, "0.0.0"},         {"", 0, "0.0.0"},                {"1.x.3", 1'000'003, "1.0.3"},
        {"1.2.3rc1", 1'002'003, "1.2.3"}, {" 1.2.3", 1'002'003, "1.2.3"}, {"0x10.0.0", 16'000'000, "16.0.0"},
        {"1.1000.0", 2'000'000, "2.0.0"}, {"-1.2.3", -997'997, "0.0.-997997"},
    };
    for (const auto& c : cases) {
        auto v = VersionInfo::fromString(c.text);
        EXPECT_EQ(v.toInt(), c.packed) << c.text;
        EXPECT_EQ(v.toString(), c.written) << c.text;
    }
    EXPECT_EQ(VersionInfo::fromString(std::nullopt).toInt(), 0);
    EXPECT_EQ(VersionInfo::_new(5).toString(), "0.0.5");
    EXPECT_EQ(VersionInfo::_new(1005).toString(), "0.1.5");
    EXPECT_EQ(VersionInfo::_new(999'999'999).toString(), "999.999.999");
    // 999'999'999 is the largest number written in three parts; one more gives a bare "0".
    EXPECT_EQ(VersionInfo::_new(1'000'000'000).toString(), "0");
}

// Order follows the packed numbers: 1.10.0 is 1'010'000 and 1.9.0 is 1'009'000, whereas comparing
// the texts would put 1.9.0 last.
TEST(VersionInfoTest, ComparisonAndCounting) {
    auto v110 = VersionInfo::fromString("1.10.0");
    auto v19 = VersionInfo::fromString("1.9.0");
    EXPECT_TRUE(VersionInfo::gt(v110, v19));
    EXPECT_TRUE(VersionInfo::gte(v110, v110));
    EXPECT_TRUE(VersionInfo::lt(v19, v110));
    EXPECT_TRUE(VersionInfo::lte(v19, v19));
    auto v = VersionInfo::fromString("1.2.999");
    // Counting up adds 1 to the packed number, so the patch carries over: 1'002'999 becomes
    // 1'003'000, which is 1.3.0.
    ++v;
    EXPECT_EQ(v.toString(), "1.3.0");
    v += VersionInfo::fromString("0.0.1");
    EXPECT_EQ(v.toString(), "1.3.1");
}

TEST(PropertyTest, SetRuleLockEqualityAlwaysNotify) {
    Property<Value> p(Value(1));
    int calls = 0;
    p.onChange()->add([&](Property<Value>&) { ++calls; });
    p.setValue(1.0);  // equal by amount
    p.setValue(Value(1));
    EXPECT_EQ(calls, 0);
    p.locked = true;
    // A locked property ignores the new value, tells nobody and returns the value it kept.
    EXPECT_EQ(p.setValue(2), Value(1));
    EXPECT_EQ(calls, 0);
    p.locked = false;
    EXPECT_EQ(p.setValue(2), Value(2));
    EXPECT_EQ(calls, 1);

    Property<std::string> always("x", true);
    int alwaysCalls = 0;
    auto token = always.onChange()->add([&](Property<std::string>&) { ++alwaysCalls; });
    always.onChange()->add([&](Property<std::string>&) { ++alwaysCalls; });
    // With the second constructor argument true even an equal value notifies. Two listeners give 2
    // calls; after one is removed by its token, the next set adds a single call and makes 3.
    always.setValue("x");
    EXPECT_EQ(alwaysCalls, 2);
    EXPECT_TRUE(always.onChange()->remove(token));
    always.setValue("x");
    EXPECT_EQ(alwaysCalls, 3);

    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(1);
    Property<std::shared_ptr<int>> objects(a);
    int objectCalls = 0;
    objects.onChange()->add([&](auto&) { ++objectCalls; });
    // Shared pointers are compared by address, so an equal number in another object is a change.
    objects.setValue(b);  // same content, another object
    EXPECT_EQ(objectCalls, 1);
}

TEST(PropertyTest, BindingOneWayAndBothWays) {
    auto a = std::make_shared<Property<int>>(0);
    auto b = std::make_shared<Property<int>>(5);
    int aCalls = 0, bCalls = 0;
    a->onChange()->add([&](auto&) { ++aCalls; });
    b->onChange()->add([&](auto&) { ++bCalls; });
    // The property that calls bind follows the one it is given. Binding copies nothing yet: a
    // stays 0 until b changes. The second bind adds nothing that the single unbind further down
    // would leave behind.
    a->bind(b);
    a->bind(b);  // once only
    EXPECT_EQ(a->value(), 0);
    b->setValue(7);
    EXPECT_EQ(a->value(), 7);
    EXPECT_EQ(aCalls, 1);
    b->bind(a);
    // Setting a to 9 notifies a's listeners and sets b, which in turn sets a to 9 again. That
    // value is equal, so the round ends there with one more call on each side.
    a->setValue(9);
    EXPECT_EQ(b->value(), 9);
    EXPECT_EQ(aCalls, 2);
    EXPECT_EQ(bCalls, 2);

    // The lock also holds against a bound property, and the missed 11 is not fetched after
    // unlocking: a is still 9 at the end.
    a->locked = true;
    b->setValue(11);
    EXPECT_EQ(a->value(), 9);
    a->locked = false;
    a->unbind(b);
    b->setValue(12);
    EXPECT_EQ(a->value(), 9);
    b->unbind(a);
}

// Here equality cannot end the cycle, since both properties notify on equal values as well. The
// nesting limit has to stop it, while the new value must still arrive at b.
TEST(PropertyTest, AlwaysNotifyCycleStopsButReSetWorks) {
    core::CoreContext core;
    auto a = std::make_shared<Property<int>>(0, true);
    auto b = std::make_shared<Property<int>>(0, true);
    a->bind(b);
    b->bind(a);
    int aCalls = 0;
    a->onChange()->add([&](auto&) { ++aCalls; });
    EXPECT_NO_FATAL_FAILURE(a->setValue(3));
    EXPECT_EQ(b->value(), 3);
    EXPECT_LE(aCalls, Property<int>::MAX_NESTING);
    a->unbind(b);
    b->unbind(a);

    // A listener that corrects the value once still works.
    Property<int> clamp(0);
    clamp.onChange()->add([](Property<int>& p) {
        if (p.value() > 10) p.setValue(10);
    });
    // The listener sets 10 while the set to 50 is still running. The outer call returns the value
    // that stands after its listeners have run, not the 50 it was given.
    EXPECT_EQ(clamp.setValue(50), 10);
}

TEST(PropertyTest, CloneDisposeTextAndSerialisation) {
    Property<Value> p(Value(5), true);
    p.locked = true;
    p.onChange()->add([](auto&) {});
    // A clone takes over the value alone; the lock, the always-notify setting and the listeners
    // stay with the original.
    auto copy = p.clone();
    EXPECT_EQ(copy->value(), Value(5));
    EXPECT_FALSE(copy->locked);
    EXPECT_FALSE(copy->alwaysCallOnChange());
    EXPECT_EQ(copy->onChange()->length(), 0u);
    EXPECT_EQ(p.toString(), "Property: 5");
    EXPECT_EQ(Property<Value>().toString(), "Property: null");

    // The record mixes a text with a space and an ampersand, a fraction, and a list containing
    // null, so that the round trip covers escaping, numbers and nesting.
    Property<Value> record(Value::map({{"name", "a b&c"}, {"n", 2.5}, {"l", Value::list({1, Value()})}}));
    auto state = record.getState();
    EXPECT_EQ(state.rfind("C", 0), 0u);
    auto back = Property<Value>::fromState(state);
    EXPECT_EQ(back->value(), record.value());
    EXPECT_FALSE(back->locked);
    // Malformed text, a state cut in half and a run of 10000 equal letters must each end in
    // SerializationError, not in a half-built property.
    EXPECT_THROW(Property<Value>::fromState("Cy3:abcng"), core::tools::SerializationError);
    EXPECT_THROW(Property<Value>::fromState(state.substr(0, state.size() / 2)), core::tools::SerializationError);
    EXPECT_THROW(Property<Value>::fromState("Cy34:harrowind.core.primitives.Property" + std::string(10000, 'a')),
                 core::tools::SerializationError);

    p.dispose();
    // Disposing twice is allowed. Afterwards onChange() returns null, so code that may meet a
    // disposed property has to check before adding a listener.
    p.dispose();
    EXPECT_EQ(p.onChange(), nullptr);
    EXPECT_TRUE(p.disposed());
}

TEST(WrappedTest, HoldsTheSameObject) {
    auto object = std::make_shared<int>(3);
    auto w = Wrapped<std::shared_ptr<int>>::wrap(object);
    // The comparison is by address, so a wrapper holding a copy of the number 3 would fail.
    EXPECT_EQ(w.value(), object);
}

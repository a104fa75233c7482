/*
 * Checks how delayed calls, watches, wrapped callbacks and owned delays behave once the thing they
 * are tied to goes away, be it an Object, which is destroyed, or a LifeGuard, which can also be
 * ended by hand. A test ties some work to an owner, steps virtual time with advance(), ends the
 * owner before or after the due time, and steps on to see what ran. The callbacks record into
 * locals captured by reference, so the loop is advanced while those locals still exist.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Lifetime.hpp"
#include "support/VirtualTime.hpp"

using namespace platform::runtime;

class LifetimeTest : public korvel::testing::VirtualTimeTest {};

namespace {
// An owner of either kind, with the ways it can go.
struct Owner {
    // One of object and guard has to be filled: callLater() takes the object when it is there and
    // otherwise dereferences the guard without checking.
    std::optional<Object> object;
    std::optional<LifeGuard> guard;
    bool ended = false;

    TimeoutId callLater(double ms, std::function<void()> fn) const {
        return object ? platform::runtime::callLater(*object, ms, std::move(fn))
                      : platform::runtime::callLater(*guard, ms, std::move(fn));
    }
};
}  // namespace

TEST_F(LifetimeTest, ADelayedCallRunsOnceWhileItsOwnerLivesAndNeverAfter) {
    enum class Kind { Object, Guard };
    enum class End { Never, DestroyedBeforeDue, EndedBeforeDue, DestroyedAfterDue };
    struct Case {
        const char* name;
        Kind kind;
        End end;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"object lives", Kind::Object, End::Never, {100}},
        {"object dies first", Kind::Object, End::DestroyedBeforeDue, {}},
        {"object dies after the call", Kind::Object, End::DestroyedAfterDue, {100}},
        {"guard lives", Kind::Guard, End::Never, {100}},
        {"guard destroyed first", Kind::Guard, End::DestroyedBeforeDue, {}},
        {"guard ended first", Kind::Guard, End::EndedBeforeDue, {}},
        {"guard destroyed after the call", Kind::Guard, End::DestroyedAfterDue, {100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loop().advance(0);
        // Virtual time carries on from case to case, so runs are recorded relative to this start.
        const double start = now();
        Owner owner;
        if (c.kind == Kind::Object) owner.object.emplace();
        else owner.guard.emplace();
        std::vector<double> runs;
        owner.callLater(100, [&] { runs.push_back(now() - start); });
        advance(50);
        if (c.end == End::DestroyedBeforeDue) owner.object.reset(), owner.guard.reset();
        if (c.end == End::EndedBeforeDue) owner.guard->end();
        advance(100);
        if (c.end == End::DestroyedAfterDue) owner.object.reset(), owner.guard.reset();
        // Going on to 1150 ms after the start would show a second run. The expected {100} also
        // pins the time a callback sees to its due time, although the advance it ran in went on to
        // 150.
        advance(1000);
        EXPECT_EQ(runs, c.expected);
    }
}

TEST_F(LifetimeTest, AnEndedGuardDropsLaterTiesAndACopyLivesOnItsOwn) {
    LifeGuard guard;
    auto copy = std::make_unique<LifeGuard>(guard);
    int runs = 0;
    guard.end();
    EXPECT_FALSE(guard.alive());
    // The different increments tell the two calls apart: 10 means only the copy's ran, 1 only the
    // ended guard's, 11 both.
    callLater(guard, 10, [&] { runs += 1; });
    callLater(*copy, 10, [&] { runs += 10; });
    advance(20);
    EXPECT_EQ(runs, 10);
    copy.reset();
    // A copy starts a life of its own, so even one taken from an ended guard is alive.
    EXPECT_TRUE(LifeGuard(guard).alive());
}

TEST_F(LifetimeTest, AWatchFollowsItsOwnersLifeWithoutKeepingItAlive) {
    enum class End { Destroyed, Ended };
    struct Case {
        const char* name;
        bool guard;
        End end;
    };
    const Case cases[] = {
        {"object destroyed", false, End::Destroyed},
        {"guard destroyed", true, End::Destroyed},
        {"guard ended", true, End::Ended},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Owner owner;
        if (c.guard) owner.guard.emplace();
        else owner.object.emplace();
        const LifeWatch watch = c.guard ? LifeWatch(*owner.guard) : LifeWatch(*owner.object);
        const LifeWatch copy = watch;
        EXPECT_TRUE(watch.alive());
        if (c.end == End::Ended) owner.guard->end();
        else owner.object.reset(), owner.guard.reset();
        EXPECT_FALSE(watch.alive());
        EXPECT_FALSE(copy.alive());
    }
    EXPECT_FALSE(LifeWatch().alive()) << "a watch of no owner must not let its work run";
}

TEST_F(LifetimeTest, ACallbackTiedToItsOwnerPassesItsArgumentsAndAnswersDefaultOnceDead) {
    auto owner = std::make_unique<Object>();
    std::function<std::string(const std::string&, int)> label =
        whileAlive(*owner, [](const std::string& text, int n) { return text + std::to_string(n); });
    std::vector<std::string> seen;
    std::function<void(std::string)> sink = whileAlive(*owner, [&](std::string s) { seen.push_back(std::move(s)); });
    EXPECT_EQ(label("row", 3), "row3");
    sink("before");
    owner.reset();
    // Were the callback still run, it would give "row4". A dead owner yields a default-constructed
    // string instead, and the void sink below does nothing.
    EXPECT_EQ(label("row", 4), "");
    sink("after");
    EXPECT_EQ(seen, std::vector<std::string>{"before"});
}

TEST_F(LifetimeTest, AnOwnedDelayRunsOnceAndCancelsAndRearms) {
    Delay delay;
    std::vector<std::string> runs;
    delay.start(100, [&] { runs.push_back("first@" + std::to_string(int(now()))); });
    EXPECT_TRUE(delay.pending());
    advance(150);
    EXPECT_FALSE(delay.pending());
    advance(500);
    EXPECT_EQ(runs, std::vector<std::string>{"first@100"});

    runs.clear();
    delay.start(100, [&] { runs.push_back("cancelled"); });
    delay.cancel();
    delay.cancel();
    advance(200);
    EXPECT_TRUE(runs.empty());

    // Re-arming replaces the pending call and counts its delay afresh.
    const double start = now();
    delay.start(100, [&] { runs.push_back("old"); });
    advance(60);
    // Started at 60, so due at 60 + 100 = 160; had the first call survived, "old" would have been
    // recorded at 100.
    delay.start(100, [&] { runs.push_back("new@" + std::to_string(int(now() - start))); });
    advance(500);
    EXPECT_EQ(runs, std::vector<std::string>{"new@160"});
}

TEST_F(LifetimeTest, AnOwnedDelayDiesWithItsOwnerAndMayDestroyItsOwner) {
    struct Holder {
        Delay delay;
    };
    const auto waiting = loop().scheduledTaskCount();
    int runs = 0;
    auto holder = std::make_unique<Holder>();
    holder->delay.start(100, [&] { ++runs; });
    EXPECT_EQ(loop().scheduledTaskCount(), waiting + 1);
    holder.reset();
    // Destroying the Delay takes its task out of the loop at once, rather than leaving one behind
    // that does nothing when due.
    EXPECT_EQ(loop().scheduledTaskCount(), waiting);
    advance(200);
    EXPECT_EQ(runs, 0);

    holder = std::make_unique<Holder>();
    holder->delay.start(10, [&] {
        // This destroys the Delay whose call is running. The increment after it still reads the
        // lambda's captures, so the lambda has to outlive the Delay until the call returns.
        holder.reset();
        ++runs;
    });
    advance(20);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(holder, nullptr);
}

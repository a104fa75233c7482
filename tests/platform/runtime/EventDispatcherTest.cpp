/*
 * Exercises event dispatch: how listeners are registered and ordered, how an event travels along a
 * chain of ancestors, and what happens when listeners or their owners change or die. Listeners
 * mostly write short entries into a log that is then compared as a whole, so a missing call, an
 * extra one and a wrong order all fail. Recorder supplies the member-function listeners and Node a
 * chain of ancestors set by hand. The last test makes calls from a worker thread, which must
 * abort, and then hands the same work to the frame loop.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/MainThread.hpp"
#include "platform/runtime/RuntimeContext.hpp"
#include "support/EventClassCheck.hpp"

using platform::runtime::Event;
using platform::runtime::EventDispatcher;
using platform::runtime::EventPhase;
using platform::runtime::Object;

namespace {

class Recorder : public Object {
public:
    // Not owned, and used without a check, so it has to be set before an event reaches this object
    // and must outlive the last one.
    std::vector<std::string>* log = nullptr;
    std::string name;
    void onEvent(Event& e) { log->push_back(name + ":" + e.type()); }
    void onOther(Event& e) { log->push_back(name + ":other:" + e.type()); }
};

// A dispatcher with a fixed chain of ancestors, standing in for a display list.
class Node : public EventDispatcher {
public:
    // Nearest ancestor first: the leaf below lists mid, then root. The capture phase visits them
    // from the far end, the bubble phase from the near one.
    std::vector<std::shared_ptr<EventDispatcher>> parents;

protected:
    std::vector<std::shared_ptr<EventDispatcher>> eventAncestors() const override { return parents; }
};

}  // namespace

TEST(EventDispatcher, MemberListenerAddedTwiceIsOneRegistrationAndRemovesByPair) {
    std::vector<std::string> log;
    Recorder r;
    r.log = &log;
    r.name = "r";
    EventDispatcher d;
    d.addEventListener("ping", &r, &Recorder::onEvent);
    // Same type, object and method as the line above, so nothing is added. The next line differs
    // in its method and does count, which is why the log holds two entries and not three.
    d.addEventListener("ping", &r, &Recorder::onEvent);
    d.addEventListener("ping", &r, &Recorder::onOther);
    d.dispatchEvent("ping");
    EXPECT_EQ(log, (std::vector<std::string>{"r:ping", "r:other:ping"}));

    d.removeEventListener("ping", &r, &Recorder::onEvent);
    log.clear();
    d.dispatchEvent("ping");
    EXPECT_EQ(log, (std::vector<std::string>{"r:other:ping"}));
    d.removeEventListener("ping", &r, &Recorder::onOther);
    EXPECT_FALSE(d.hasEventListener("ping"));
}

TEST(EventDispatcher, OrderIsPriorityThenRegistration) {
    std::vector<int> order;
    EventDispatcher d;
    d.addEventListener("e", [&](Event&) { order.push_back(1); });
    d.addEventListener(
        "e", [&](Event&) { order.push_back(2); }, false, 5);
    d.addEventListener("e", [&](Event&) { order.push_back(3); });
    d.addEventListener(
        "e", [&](Event&) { order.push_back(4); }, false, 5);
    d.addEventListener(
        "e", [&](Event&) { order.push_back(5); }, false, -1);
    d.dispatchEvent("e");
    // The two with priority 5 come first as 2, 4, then the default ones as 1, 3, and the one with
    // -1 last. Equal priorities keep the order in which they were added.
    EXPECT_EQ(order, (std::vector<int>{2, 4, 1, 3, 5}));
}

TEST(EventDispatcher, ListenersAddedOrRemovedDuringDispatch) {
    EventDispatcher d;
    std::vector<std::string> calls;
    // Declared ahead of the first listener, which captures it by reference, and filled in only
    // when the second listener is added. It has to be set before the dispatch for the removal to
    // find anything.
    platform::runtime::ListenerToken second;
    d.addEventListener("e", [&](Event&) {
        calls.push_back("first");
        d.removeEventListener(second);
        d.addEventListener("e", [&](Event&) { calls.push_back("added"); });
    });
    second = d.addEventListener("e", [&](Event&) { calls.push_back("second"); });
    d.dispatchEvent("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    d.dispatchEvent("e");
    // The first listener adds another "added" on this run too, but a listener added during a
    // dispatch waits for the next one, so the entry appears once. Removing the second listener
    // again changes nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

// A dispatch walks the listeners in place: whatever a listener adds or removes, each listener
// that was there when it began, and is still there, runs once and in order.
TEST(EventDispatcher, ChangesByAListenerDuringADispatch) {
    struct Fixture {
        std::vector<std::string> log;
        Recorder a, c;
        // Held by pointer so that a case can destroy the dispatcher from inside one of its own
        // listeners.
        std::unique_ptr<EventDispatcher> d = std::make_unique<EventDispatcher>();
        platform::runtime::ListenerToken b;
        void x(int priority = 0) {
            d->addEventListener(
                "e", [this](Event&) { log.push_back("x"); }, false, priority);
        }
    };
    struct Case {
        const char* story;
        std::function<void(Fixture&)> during;
        // What is heard in the dispatch during which the change is made, and then in a fresh
        // dispatch after it.
        std::vector<std::string> first, second;
    };
    const std::vector<std::string> all{"a:e", "b", "c:e"};
    const Case cases[] = {
        {"adds one that runs before every other", [](Fixture& f) { f.x(5); }, all, {"x", "a:e", "b", "c:e"}},
        {"adds one that runs after every other", [](Fixture& f) { f.x(-5); }, all, {"a:e", "b", "c:e", "x"}},
        {"adds enough of other types to move the table",
         [](Fixture& f) {
             // Twenty listeners go to each of two types that are never dispatched here, so the log
             // has to look as if nothing had happened while the running dispatch keeps its place.
             for (int i = 0; i < 40; ++i) {
                 f.d->addEventListener(i % 2 ? "a" : "z", [](Event&) {});
             }
         },
         all, all},
        {"removes the one before it and the one after",
         [](Fixture& f) {
             // The first recorder has already run by now, so its entry stays in the first log. The
             // other has not had its turn and must lose it.
             f.d->removeEventListener("e", &f.a, &Recorder::onEvent);
             f.d->removeEventListener("e", &f.c, &Recorder::onEvent);
         },
         {"a:e", "b"},
         {"b"}},
        {"removes itself", [](Fixture& f) { f.d->removeEventListener(f.b); }, all, {"a:e", "c:e"}},
        {"removes every listener", [](Fixture& f) { f.d->removeAllEventListeners(); }, {"a:e", "b"}, {}},
        {"adds one, then dispatches again: the inner dispatch hears it",
         [](Fixture& f) {
             // The outer dispatch has logged a and b when the inner one starts and runs a, b, c
             // and x. The outer one then resumes with c alone, because x was added after it began.
             f.x(-1);
             f.d->dispatchEvent("e");
         },
         {"a:e", "b", "a:e", "b", "c:e", "x", "c:e"},
         {"a:e", "b", "c:e", "x"}},
        {"destroys the dispatcher: the rest still hear the event", [](Fixture& f) { f.d.reset(); }, all, {}},
    };
    for (const Case& row : cases) {
        Fixture f;
        f.a.log = f.c.log = &f.log;
        f.a.name = "a";
        f.c.name = "c";
        f.d->addEventListener("e", &f.a, &Recorder::onEvent);
        bool once = false;
        f.b = f.d->addEventListener("e", [&](Event&) {
            f.log.push_back("b");
            // The flag is set before the change runs, so the nested dispatch in one of the cases
            // logs b again without starting the change a second time.
            if (!std::exchange(once, true)) row.during(f);
        });
        f.d->addEventListener("e", &f.c, &Recorder::onEvent);
        // Sits on the same object under another type, so an entry with ":other:" in a log would
        // show that a change made the dispatch stray into a different type's listeners.
        f.d->addEventListener("other", &f.c, &Recorder::onOther);

        f.d->dispatchEvent("e");
        EXPECT_EQ(f.log, row.first) << row.story;
        f.log.clear();
        // The case that destroys the dispatcher leaves a null pointer here. Its log then stays
        // empty, which is what its row expects.
        if (f.d) f.d->dispatchEvent("e");
        EXPECT_EQ(f.log, row.second) << row.story;
    }
}

TEST(EventDispatcher, ListenerOfDeadObjectIsSkippedAndStrongOneKeepsItAlive) {
    std::vector<std::string> log;
    EventDispatcher d;
    std::weak_ptr<Recorder> weakStrong;
    {
        auto dying = std::make_shared<Recorder>();
        dying->log = &log;
        dying->name = "dying";
        // A raw pointer does not keep the object alive. It is gone when the block ends, and the
        // dispatch has to notice that instead of calling through the pointer.
        d.addEventListener("e", dying.get(), &Recorder::onEvent);
        auto kept = std::make_shared<Recorder>();
        kept->log = &log;
        kept->name = "kept";
        d.addEventListener("e", kept, &Recorder::onEvent);
        weakStrong = kept;
        auto weak = std::make_shared<Recorder>();
        weak->log = &log;
        weak->name = "weak";
        // The final argument asks for a weak registration, so even though a shared_ptr is passed,
        // the object dies with the block.
        d.addEventListener("e", weak, &Recorder::onEvent, false, 0, true);
    }
    d.dispatchEvent("e");
    EXPECT_EQ(log, (std::vector<std::string>{"kept:e"}));
    EXPECT_FALSE(weakStrong.expired());
    // The pointer from lock() is a temporary that lasts to the end of this statement. The next
    // line therefore finds the object expired only if the dispatcher has dropped its own
    // reference.
    d.removeEventListener("e", weakStrong.lock(), &Recorder::onEvent);
    EXPECT_TRUE(weakStrong.expired());
    EXPECT_FALSE(d.hasEventListener("e"));
}

// A lambda that captures its owner must neither run nor stay registered once the owner is gone,
// whichever way the owner goes, so that the owner's destructor has nothing to remove.
TEST(EventDispatcher, ALambdaTiedToAnOwnerGoesWithIt) {
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<Object>&, std::unique_ptr<platform::runtime::LifeGuard>&)> end;
        bool byGuard;
    };
    const Case cases[] = {
        {"object destroyed", [](auto& object, auto&) { object.reset(); }, false},
        {"guard ended", [](auto&, auto& guard) { guard->end(); }, true},
        {"guard destroyed", [](auto&, auto& guard) { guard.reset(); }, true},
    };
    const platform::runtime::EventType<platform::runtime::DataEvent> key{"typed"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventDispatcher d;
        auto object = std::make_unique<Object>();
        auto guard = std::make_unique<platform::runtime::LifeGuard>();
        // Only the object or the guard is watched in a given row. The other one exists merely so
        // that the same end function can be called with both.
        const platform::runtime::LifeWatch owner =
            c.byGuard ? platform::runtime::LifeWatch(*guard) : platform::runtime::LifeWatch(*object);
        std::vector<std::string> log;
        auto capture = std::make_shared<int>(0);
        d.addEventListener("e", owner, [&log, capture](Event&) { log.push_back("text"); });
        d.addEventListener(key, owner, [&log, capture](platform::runtime::DataEvent& e) {
            log.push_back("typed:" + std::to_string(e.data().toInt()));
        });
        // Taking away one listener by its token must leave the owner's other two in place, though
        // all three hang on the same owner.
        const auto removed = d.addEventListener("e", owner, [&log](Event&) { log.push_back("removed"); });
        d.removeEventListener(removed);
        d.dispatchEvent("e");
        d.dispatchEvent(std::make_shared<platform::runtime::DataEvent>("typed", 3));
        EXPECT_EQ(log, (std::vector<std::string>{"text", "typed:3"})) << "called while the owner lives";
        // One reference is the local variable and the other two are the copies inside the
        // registered lambdas. A count of 3 also shows that no further copies linger after the
        // dispatches.
        EXPECT_EQ(capture.use_count(), 3);

        c.end(object, guard);
        d.dispatchEvent("e");
        d.dispatchEvent(std::make_shared<platform::runtime::DataEvent>("typed", 4));
        EXPECT_EQ(log.size(), 2u) << "not called once the owner is gone";
        EXPECT_FALSE(d.hasEventListener("e"));
        EXPECT_FALSE(d.hasEventListener(key));
        // The count is read only after an unrelated listener has been added. The dispatcher may
        // thus keep dead lambdas for a while, but not beyond this point.
        d.addEventListener("other", [](Event&) {});
        EXPECT_EQ(capture.use_count(), 1) << "the lambdas and what they hold were dropped";
    }
}

// The life token is made when first asked for: it must still be one token per object, the same
// to every thread that asks, expiring with its object and never with a copy of it.
TEST(Object, LifeTokenIsOnePerObjectAndExpiresWithIt) {
    // Two weak pointers share an owner when neither sorts before the other. Unlike comparing what
    // lock() returns, this still tells owners apart after they have expired.
    const auto same = [](const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
        return !a.owner_before(b) && !b.owner_before(a);
    };
    std::weak_ptr<void> first, copied;
    {
        auto original = std::make_unique<Recorder>();
        std::vector<std::weak_ptr<void>> asked(8);
        std::vector<std::thread> threads;
        // Each thread writes to a slot of its own in a vector that already has its full size, and
        // all are joined before the slots are read, so only the token's creation is contested.
        for (auto& slot : asked) threads.emplace_back([&] { slot = original->lifeToken(); });
        for (auto& t : threads) t.join();
        first = original->lifeToken();
        for (const auto& token : asked) EXPECT_TRUE(same(token, first)) << "threads asking at once get one token";
        EXPECT_FALSE(first.expired());
        {
            Recorder copy(*original);
            copied = copy.lifeToken();
            EXPECT_FALSE(same(copied, first)) << "a copy is another object";
        }
        EXPECT_TRUE(copied.expired()) << "the copy's token goes with the copy";
        EXPECT_FALSE(first.expired()) << "and not the original's";
        {
            Recorder other;
            // This token belongs to the object about to be assigned from. If the assignment
            // carried it over, it would survive the end of the block.
            copied = other.lifeToken();
            *original = other;
        }
        EXPECT_TRUE(copied.expired()) << "an assigned object keeps nothing of the other's life";
        EXPECT_TRUE(same(original->lifeToken(), first)) << "and keeps its own token";
        EXPECT_FALSE(first.expired());
    }
    EXPECT_TRUE(first.expired());
}

TEST(EventDispatcher, PreventDefaultOnlyForCancelableEvents) {
    EventDispatcher d;
    d.addEventListener("e", [](Event& e) { e.preventDefault(); });
    // The last constructor argument makes the event cancelable. Without it preventDefault has no
    // effect and the dispatch returns true; with it the result turns false.
    EXPECT_TRUE(d.dispatchEvent(std::make_shared<Event>("e", false, false)));
    EXPECT_FALSE(d.dispatchEvent(std::make_shared<Event>("e", false, true)));
}

TEST(EventDispatcher, CaptureTargetAndBubblePhasesAlongTheAncestors) {
    auto root = std::make_shared<Node>();
    auto mid = std::make_shared<Node>();
    auto leaf = std::make_shared<Node>();
    mid->parents = {root};
    leaf->parents = {mid, root};
    std::vector<std::string> seen;
    auto record = [&](const char* who) {
        // The returned lambda outlives this call, so the name is captured by value, while the log
        // is the test's own and is captured by reference.
        return [&seen, who](Event& e) {
            seen.push_back(std::string(who) + std::to_string(static_cast<int>(e.eventPhase())));
            EXPECT_NE(e.target(), nullptr);
        };
    };
    root->addEventListener("e", record("rootC"), true);
    mid->addEventListener("e", record("midC"), true);
    leaf->addEventListener("e", record("leafC"), true);  // capture listeners do not run at the target
    leaf->addEventListener("e", record("leaf"));
    mid->addEventListener("e", record("mid"));
    root->addEventListener("e", record("root"));

    leaf->dispatchEvent(std::make_shared<Event>("e", true));
    // The digit is the phase: 1 capture, 2 target, 3 bubble. Root and mid are met on the way down,
    // the leaf once, then mid and root on the way up.
    EXPECT_EQ(seen, (std::vector<std::string>{"rootC1", "midC1", "leaf2", "mid3", "root3"}));

    seen.clear();
    leaf->dispatchEvent(std::make_shared<Event>("e", false));
    // An event that does not bubble still passes the ancestors' capture listeners; only the way
    // back up is missing.
    EXPECT_EQ(seen, (std::vector<std::string>{"rootC1", "midC1", "leaf2"}));

    seen.clear();
    // Priority 10 puts this ahead of mid's recording listener, which is still called. Stopping
    // propagation cuts off the next node, root, and not the rest of the current one.
    mid->addEventListener(
        "e", [](Event& e) { e.stopPropagation(); }, false, 10);
    leaf->dispatchEvent(std::make_shared<Event>("e", true));
    EXPECT_EQ(seen, (std::vector<std::string>{"rootC1", "midC1", "leaf2", "mid3"}));
}

TEST(EventDispatcher, StopImmediatePropagationSkipsTheRest) {
    EventDispatcher d;
    int calls = 0;
    // A second call would bring the count to 2. The two listeners have equal priority, so this one
    // runs first because it was added first.
    d.addEventListener("e", [&](Event& e) { ++calls, e.stopImmediatePropagation(); });
    d.addEventListener("e", [&](Event&) { ++calls; });
    d.dispatchEvent("e");
    EXPECT_EQ(calls, 1);
}

TEST(EventDispatcher, RedispatchingAnEventDispatchesAClone) {
    EventDispatcher a, b;
    std::vector<const Event*> received;
    b.addEventListener("e", [&](Event& e) { received.push_back(&e); });
    a.addEventListener("e", [&](Event& e) { b.dispatchEvent(std::static_pointer_cast<Event>(e.clone())); });
    auto event = std::make_shared<Event>("e");
    a.dispatchEvent(event);
    b.dispatchEvent(event);  // dispatched before: cloned
    ASSERT_EQ(received.size(), 2u);
    // The event is still held here, so a clone cannot have the same address. Only pointer values
    // are compared, as the clones themselves may be gone by now.
    EXPECT_NE(received[1], event.get());
}

TEST(EventDispatcher, TypedLambdaSeesOnlyItsClass) {
    // Has to be alive during the dispatch by bare name below, which makes a plain event that the
    // typed listener must not get. Otherwise that mismatch would fail the test.
    korvel::testing::ExpectEventClassMismatch plainEventUnderTheKey;
    EventDispatcher d;
    int data = 0;
    const platform::runtime::EventType<platform::runtime::DataEvent> key{"e"};
    d.addEventListener(key, [&](platform::runtime::DataEvent& e) { data = static_cast<int>(e.data().toInt()); });
    d.dispatchEvent("e");
    EXPECT_EQ(data, 0);
    d.dispatchEvent(std::make_shared<platform::runtime::DataEvent>("e", 7));
    EXPECT_EQ(data, 7);
}

TEST(EventDispatcherDeathTest, DispatchingOrListeningOffTheMainThreadAborts) {
    if (!platform::runtime::threadChecksEnabled()) GTEST_SKIP() << "built without thread checks";
    // This style runs the test program afresh for each death check instead of carrying on in a
    // bare fork, which suits code that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // This thread runs the loop.
    platform::runtime::RuntimeContext runtime{{.clock = std::make_shared<platform::runtime::VirtualClock>()}};
    auto& loop = runtime.frameLoop();
    auto record = std::make_shared<EventDispatcher>();
    Recorder recorder;
    std::vector<std::string> log;
    recorder.log = &log;
    // Joining before returning keeps the captured references valid for the whole of the work, and
    // means that anything posted is already queued when the next frame runs.
    auto onWorker = [](const std::function<void()>& work) { std::thread(work).join(); };

    struct Case {
        const char* story;
        std::function<void()> work;
        const char* message;
    };
    const Case cases[] = {
        {"a worker raising a record's event", [&] { record->dispatchEvent("eventPropertyUpdated"); },
         "dispatchEvent\\(\"eventPropertyUpdated\"\\) called off the main thread"},
        {"a worker adding a lambda listener", [&] { record->addEventListener("complete", [](Event&) {}); },
         "addEventListener\\(\"complete\"\\) called off the main thread"},
        {"a worker adding a member listener",
         [&] { record->addEventListener("change", &recorder, &Recorder::onEvent); },
         "addEventListener\\(\"change\"\\) called off the main thread"},
    };
    // The work runs in a child process, so no listener it might add reaches the record in this
    // one. The messages are regular expressions, hence the escaped parentheses.
    for (const Case& row : cases) EXPECT_DEATH(onWorker(row.work), row.message) << row.story;

    // The sound way: the worker posts, the main thread raises the event at the next frame.
    record->addEventListener("eventPropertyUpdated", &recorder, &Recorder::onEvent);
    recorder.name = "record";
    onWorker([&] { loop.post([&] { record->dispatchEvent("eventPropertyUpdated"); }); });
    loop.runFrame();
    EXPECT_EQ(log, std::vector<std::string>{"record:eventPropertyUpdated"});
}

/*
 * Checks the typed keys under which events are raised and heard. Small event classes, a dispatcher
 * that borrows a key and a listener with methods of several signatures are shared by the whole
 * file. Static assertions settle at compile time which listeners a key accepts. The tests then
 * show that a key and its plain text name the same registrations, and that priority, removal and
 * object lifetime behave alike through both. The last two raise events of the wrong class and look
 * at the diagnostics, one expecting the mismatch and one letting it fail an intercepted test.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/Diagnostics.hpp"
#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/EventType.hpp"
#include "support/EventClassCheck.hpp"

using platform::runtime::DiagnosticLevel;
using platform::runtime::Event;
using platform::runtime::EventDispatcher;
using platform::runtime::EventType;
using platform::runtime::ListenerToken;
using platform::runtime::Object;

namespace {

// An event with a payload, declaring its key inside itself as the event classes do.
class PressEvent : public Event {
public:
    // PressEvent is still incomplete at this point, so the key type has to be usable with a class
    // that is only declared so far.
    static inline const EventType<PressEvent> PRESS{"press"};

    PressEvent(std::string type, int x) : Event(std::move(type)), x(x) {}
    // The payload is passed on with the type, because a clone has to carry the same x for typed
    // listeners to read.
    std::shared_ptr<Event> clone() const override { return std::make_shared<PressEvent>(type(), x); }
    int x;
};

// Adds nothing of its own. It stands for a derived event raised under the base class's key, which
// typed press listeners must still receive.
class DoublePressEvent : public PressEvent {
public:
    using PressEvent::PressEvent;
};

// Shares only the Event base with PressEvent, so it serves as the wrong class both in the
// assertions and when raised under the press text.
class KeyEvent : public Event {
public:
    static inline const EventType<KeyEvent> KEY_DOWN{"keyDown"};
    using Event::Event;
};

// A class that raises the press too: it names the one key, it does not declare a second.
class Pad : public EventDispatcher {
public:
    // A reference, so its address is that of the original key; a test below compares the two
    // addresses.
    static inline const EventType<PressEvent>& PRESS = PressEvent::PRESS;
};

class Listener : public Object {
public:
    // Borrowed from the test and used unchecked, so it must be set before the first event arrives.
    std::vector<std::string>* log = nullptr;
    std::string name = "l";
    // Entries read name, type, payload, as in "l:press:1". The other two methods add a word of
    // their own, so a log tells which method ran.
    void onPress(PressEvent& e) { log->push_back(name + ":" + e.type() + ":" + std::to_string(e.x)); }
    void onAny(Event& e) { log->push_back(name + ":any:" + e.type()); }
    void onKey(KeyEvent& e) { log->push_back(name + ":key:" + e.type()); }
};

using PressMethod = void (Listener::*)(PressEvent&);
using AnyMethod = void (Listener::*)(Event&);
using KeyMethod = void (Listener::*)(KeyEvent&);

// Holds only if the raw pointer and the shared_ptr form both compile. A negated use is therefore
// satisfied as soon as one of them is refused.
template <class Key, class Method>
concept MemberListens = requires(EventDispatcher& d, const Key& key, Listener* l, std::shared_ptr<Listener> s,
                                 Method m) {
    d.addEventListener(key, l, m);
    d.addEventListener(key, s, m);
};
template <class Key, class F>
concept LambdaListens = requires(EventDispatcher& d, const Key& key, F f) {
    d.addEventListener(key, f);
};
// True when a key alone is enough to raise its event, which suits a class that carries nothing
// beyond its type.
template <class Key>
concept RaisedByNameAlone = requires(EventDispatcher& d, const Key& key) {
    d.dispatchEvent(key);
};

// What a key accepts is settled when the listener is added, not when an event arrives.
static_assert(MemberListens<EventType<PressEvent>, PressMethod>);
static_assert(MemberListens<EventType<PressEvent>, AnyMethod>, "a method of a base class takes every press");
static_assert(!MemberListens<EventType<PressEvent>, KeyMethod>, "a key listener is no press listener");
// The reverse of the base-class case: a listener may ask for less than the key promises, but not
// for more.
static_assert(!MemberListens<EventType<Event>, PressMethod>, "a plain event's key promises no press");
static_assert(LambdaListens<EventType<PressEvent>, std::function<void(PressEvent&)>>);
static_assert(LambdaListens<EventType<PressEvent>, std::function<void(Event&)>>);
static_assert(!LambdaListens<EventType<PressEvent>, std::function<void(KeyEvent&)>>);
static_assert(RaisedByNameAlone<EventType<Event>>);
static_assert(!RaisedByNameAlone<EventType<PressEvent>>, "a press is made with its payload, not by its name");
static_assert(std::is_convertible_v<const EventType<PressEvent>&, const std::string&>);
// This rules out implicit conversion only. Naming the key type and passing it a text still works,
// as one of the cases below does.
static_assert(!std::is_convertible_v<std::string, EventType<PressEvent>>, "a key is declared, not made from any text");

// The diagnostics raised while it lives.
class DiagnosticsSeen {
public:
    DiagnosticsSeen() {
        // The handler captures this object, so it must be removed before the object dies. Lower
        // levels are dropped, so the list counts errors alone.
        platform::runtime::setDiagnosticHandler([this](DiagnosticLevel level, std::string_view text) {
            if (level == DiagnosticLevel::Error) errors.emplace_back(text);
        });
    }
    // Puts back an empty handler and not whichever was set before, so two of these should not
    // overlap in one test.
    ~DiagnosticsSeen() { platform::runtime::setDiagnosticHandler({}); }
    std::vector<std::string> errors;
};

std::shared_ptr<PressEvent> press(int x) { return std::make_shared<PressEvent>(PressEvent::PRESS, x); }

TEST(EventType, KeepsTheSystemsTextWhereverATextIsTaken) {
    // The key converts to a string of its own here, so the first case compares a copy of the text
    // and not the key.
    const std::string text = PressEvent::PRESS;
    const auto event = press(1);
    struct Case {
        const char* story;
        bool holds;
    };
    const Case cases[] = {
        {"converts to its text", text == "press"},
        {"names its text", PressEvent::PRESS.name() == "press"},
        {"equals its text", PressEvent::PRESS == "press" && "press" == PressEvent::PRESS},
        {"differs from another text", PressEvent::PRESS != "keyDown" && std::string("keyDown") != PressEvent::PRESS},
        {"an event made with the key has the text as its type", event->type() == PressEvent::PRESS},
        {"an alias is the one key, not a copy", &Pad::PRESS == &PressEvent::PRESS},
        {"keys of one text are equal", EventType<PressEvent>("press") == PressEvent::PRESS},
    };
    for (const Case& row : cases) EXPECT_TRUE(row.holds) << row.story;
}

TEST(EventType, TheDispatcherKeysOnTheTextSoKeyAndTextMeetOneAnother) {
    Pad pad;
    std::vector<std::string> heard;
    pad.addEventListener(Pad::PRESS, [&](PressEvent& e) { heard.push_back("typed:" + std::to_string(e.x)); });
    pad.addEventListener("press", [&](Event& e) { heard.push_back("text:" + e.type()); });
    EXPECT_TRUE(pad.hasEventListener(Pad::PRESS));
    EXPECT_TRUE(pad.hasEventListener("press"));
    EXPECT_FALSE(pad.hasEventListener(KeyEvent::KEY_DOWN));

    pad.dispatchEvent(press(7));
    // The typed listener gets this one as well: what decides is the class of the object, not
    // whether its type came from the key or from a literal.
    pad.dispatchEvent(std::make_shared<PressEvent>("press", 8));  // made with the text alone
    EXPECT_EQ(heard, (std::vector<std::string>{"typed:7", "text:press", "typed:8", "text:press"}));
}

// A member function is one listener per (object, method) and phase, through the key or its text.
TEST(EventType, AMemberListenerKeepsItsIdentityThroughKeyAndText) {
    using Step = std::function<void(Pad&, Listener&, const std::shared_ptr<Listener>&)>;
    struct Case {
        const char* story;
        // Receives a listener on the stack and one held by shared_ptr. The second is named "s", so
        // the log shows which object a case registered.
        Step steps;
        std::vector<std::string> heard;
        bool stillListening;
    };
    // One typed pointer for all the cases, so that each addition and removal passes the very same
    // method.
    const PressMethod onPress = &Listener::onPress;
    const Case cases[] = {
        {"added twice through the key: called once",
         [&](Pad& d, Listener& l, auto&) {
             d.addEventListener(Pad::PRESS, &l, onPress), d.addEventListener(Pad::PRESS, &l, onPress);
         },
         {"l:press:1"},
         true},
        {"added through the key and through its text: one registration",
         [&](Pad& d, Listener& l, auto&) {
             d.addEventListener(Pad::PRESS, &l, onPress), d.addEventListener("press", &l, onPress);
         },
         {"l:press:1"},
         true},
        {"added through the object's shared_ptr and its pointer: one registration",
         [&](Pad& d, Listener&, auto& s) {
             // Both forms lead to the same object address, so the second addition is recognised as
             // a repeat although it arrives as a raw pointer.
             d.addEventListener(Pad::PRESS, s, onPress), d.addEventListener(Pad::PRESS, s.get(), onPress);
         },
         {"s:press:1"},
         true},
        {"two methods of one object: two listeners",
         [&](Pad& d, Listener& l, auto&) {
             d.addEventListener(Pad::PRESS, &l, onPress), d.addEventListener(Pad::PRESS, &l, &Listener::onAny);
         },
         {"l:press:1", "l:any:press"},
         true},
        {"removed through the key",
         [&](Pad& d, Listener& l, auto&) {
             d.addEventListener(Pad::PRESS, &l, onPress), d.removeEventListener(Pad::PRESS, &l, onPress);
         },
         {},
         false},
        {"added through the key, removed through the text",
         [&](Pad& d, Listener& l, auto&) {
             d.addEventListener(Pad::PRESS, &l, onPress), d.removeEventListener("press", &l, onPress);
         },
         {},
         false},
        {"added through the text, removed through the key",
         [&](Pad& d, Listener& l, auto&) {
             d.addEventListener("press", &l, onPress), d.removeEventListener(Pad::PRESS, &l, onPress);
         },
         {},
         false},
        {"removed through the shared_ptr after being added through the pointer",
         [&](Pad& d, Listener&, auto& s) {
             d.addEventListener(Pad::PRESS, s.get(), onPress), d.removeEventListener(Pad::PRESS, s, onPress);
         },
         {},
         false},
        {"removing the target phase's registration leaves the capture phase's",
         [&](Pad& d, Listener& l, auto&) {
             // The true flag registers for the capture phase, which makes this a separate entry
             // from the next line's. Nothing is heard afterwards because the event is raised on
             // the pad itself and capture listeners do not run at the target, yet the type still
             // counts as listened to.
             d.addEventListener(Pad::PRESS, &l, onPress, true);
             d.addEventListener(Pad::PRESS, &l, onPress);
             d.removeEventListener(Pad::PRESS, &l, onPress);
         },
         {},
         true},
    };
    for (const Case& row : cases) {
        std::vector<std::string> heard;
        // A new dispatcher for each row, so that a registration left behind by one case cannot
        // answer in the next.
        Pad pad;
        Listener listener;
        listener.log = &heard;
        auto shared = std::make_shared<Listener>();
        shared->log = &heard;
        shared->name = "s";
        row.steps(pad, listener, shared);
        pad.dispatchEvent(press(1));
        EXPECT_EQ(heard, row.heard) << row.story;
        EXPECT_EQ(pad.hasEventListener(Pad::PRESS), row.stillListening) << row.story;
    }
}

TEST(EventType, ALambdaIsOneListenerPerAdditionAndGoesByItsToken) {
    Pad pad;
    int calls = 0;
    // Kept in a variable so that the very same lambda can be added twice. There is no object and
    // method pair to recognise it by, so each addition gets a token of its own.
    const auto count = [&](PressEvent&) { ++calls; };
    const ListenerToken first = pad.addEventListener(Pad::PRESS, count);
    const ListenerToken second = pad.addEventListener(Pad::PRESS, count);
    EXPECT_FALSE(first == second);
    pad.dispatchEvent(press(1));
    EXPECT_EQ(calls, 2) << "the same lambda added twice is two listeners";

    pad.removeEventListener(Pad::PRESS, first);
    pad.dispatchEvent(press(1));
    // Two calls came from the first dispatch and one from this, so 3 means that exactly one
    // listener is left. The count stays at 3 once the second token is used.
    EXPECT_EQ(calls, 3);
    pad.removeEventListener("press", second);
    pad.dispatchEvent(press(1));
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(pad.hasEventListener(Pad::PRESS));
}

TEST(EventType, ListenersRunByPriorityThenRegistrationWhicheverWayTheyWereAdded) {
    Pad pad;
    std::vector<std::string> order;
    Listener member;
    member.log = &order;
    pad.addEventListener(Pad::PRESS, [&](PressEvent&) { order.push_back("typed 0"); });
    pad.addEventListener(
        "press", [&](Event&) { order.push_back("text 5"); }, false, 5);
    pad.addEventListener(Pad::PRESS, &member, &Listener::onPress, false, 5);
    pad.addEventListener(
        Pad::PRESS, [&](PressEvent&) { order.push_back("typed -1"); }, false, -1);
    pad.addEventListener("press", [&](Event&) { order.push_back("text 0"); });
    pad.dispatchEvent(press(2));
    // Priority 5 holds the text lambda and then the member, in the order they were added. The two
    // at 0 follow, typed before text, and -1 comes last.
    EXPECT_EQ(order, (std::vector<std::string>{"text 5", "l:press:2", "typed 0", "text 0", "typed -1"}));
}

TEST(EventType, AWeakListenerDoesNotKeepItsObjectAndADeadOneIsNotCalled) {
    struct Case {
        const char* story;
        std::function<void(Pad&, const std::shared_ptr<Listener>&)> add;
        // Whether the dispatcher's registration alone keeps the object alive once the test has let
        // go of it.
        bool keptAlive;
    };
    const Case cases[] = {
        {"through a raw pointer", [](Pad& d, auto& l) { d.addEventListener(Pad::PRESS, l.get(), &Listener::onPress); },
         false},
        {"through a shared_ptr with the weak flag",
         [](Pad& d, auto& l) { d.addEventListener(Pad::PRESS, l, &Listener::onPress, false, 0, true); }, false},
        {"through a shared_ptr without it",
         [](Pad& d, auto& l) { d.addEventListener(Pad::PRESS, l, &Listener::onPress); }, true},
    };
    for (const Case& row : cases) {
        std::vector<std::string> heard;
        Pad pad;
        std::weak_ptr<Listener> watched;
        {
            auto listener = std::make_shared<Listener>();
            listener->log = &heard;
            row.add(pad, listener);
            watched = listener;
        }
        // The block above has released the only other owner, so whatever is still alive here is
        // held by the dispatcher.
        EXPECT_EQ(!watched.expired(), row.keptAlive) << row.story;
        pad.dispatchEvent(press(3));
        EXPECT_EQ(heard, row.keptAlive ? std::vector<std::string>{"l:press:3"} : std::vector<std::string>{})
            << row.story;
        EXPECT_EQ(pad.hasEventListener(Pad::PRESS), row.keptAlive) << row.story << ": a dead listener is no listener";
        if (auto kept = watched.lock()) {
            pad.removeEventListener(Pad::PRESS, kept, &Listener::onPress);
            // The pointer from lock() is an owner too. It has to go first, or the object would
            // look alive even after the dispatcher released it.
            kept.reset();
            EXPECT_TRUE(watched.expired()) << row.story << ": removal lets go of the object";
        }
    }
}

// Raising an event under a key's text with an object of another class is a fault of the raiser:
// the typed listeners, which would receive what they were not promised, are passed over with a
// diagnostic each, and everything else goes on as it would.
TEST(EventType, AnEventOfAnotherClassReachesNoTypedListenerAndIsReported) {
    struct Case {
        const char* story;
        // Makes the event anew for each run, because the rows differ in the class of the object
        // while the type text stays "press".
        std::function<std::shared_ptr<Event>()> make;
        std::vector<std::string> heard;
        const char* raisedClass;  // named in each diagnostic; null when none is due
    };
    const Case cases[] = {
        {"the key's own class", [] { return press(4); }, {"lambda:4", "l:press:4", "l:any:press", "text"}, nullptr},
        {"a subclass of the key's class",
         [] { return std::make_shared<DoublePressEvent>("press", 5); },
         {"lambda:5", "l:press:5", "l:any:press", "text"},
         nullptr},
        {"a plain event under the key's text",
         [] { return std::make_shared<Event>("press"); },
         {"text"},
         "platform::runtime::Event"},
        {"an event of an unrelated class under the key's text",
         [] { return std::make_shared<KeyEvent>("press"); },
         {"text"},
         "KeyEvent"},
    };
    for (const Case& row : cases) {
        DiagnosticsSeen seen;
        // Tells the harness that mismatches are allowed while it lives. It also stands in rows
        // that raise none, where its count must come out as 0.
        korvel::testing::ExpectEventClassMismatch expected;
        std::vector<std::string> heard;
        Pad pad;
        Listener listener;
        listener.log = &heard;
        pad.addEventListener(Pad::PRESS, [&](PressEvent& e) { heard.push_back("lambda:" + std::to_string(e.x)); });
        pad.addEventListener(Pad::PRESS, &listener, &Listener::onPress);
        pad.addEventListener(Pad::PRESS, &listener, &Listener::onAny);  // the key promises a press all the same
        pad.addEventListener("press", [&](Event&) { heard.push_back("text"); });

        // Passing over listeners is not the same as preventing the default, so the dispatch still
        // reports true.
        EXPECT_TRUE(pad.dispatchEvent(row.make())) << row.story;
        EXPECT_EQ(heard, row.heard) << row.story;
        EXPECT_EQ(expected.seen(), static_cast<int>(seen.errors.size()))
            << row.story << ": the harness is told of each";
        if (!row.raisedClass) {
            EXPECT_TRUE(seen.errors.empty()) << row.story;
            continue;
        }
        // The three are the lambda, onPress and onAny, all added through the key. The one added by
        // text takes any event and is heard in each row.
        ASSERT_EQ(seen.errors.size(), 3u) << row.story << ": one diagnostic per listener passed over";
        for (const std::string& error : seen.errors) {
            EXPECT_NE(error.find("\"press\""), std::string::npos) << row.story << ": " << error;
            EXPECT_NE(error.find("PressEvent"), std::string::npos) << row.story << ": " << error;
            // The row for the plain event gives the qualified name, since a bare "Event" would
            // already be found inside "PressEvent" and prove nothing.
            EXPECT_NE(error.find(row.raisedClass), std::string::npos) << row.story << ": " << error;
        }
    }
}

// Outside a test that expects it, the same mismatch fails the running test even though the test
// took the diagnostics for itself: that is how a raiser of the wrong class anywhere in the program
// shows in the suite.
TEST(EventType, AnUnexpectedEventOfAnotherClassFailsTheRunningTest) {
    // Collects the diagnostics, but with no expectation of a mismatch declared, so the harness
    // still has to turn it into a test failure.
    DiagnosticsSeen seen;
    Pad pad;
    int typedCalls = 0;
    pad.addEventListener(Pad::PRESS, [&](PressEvent&) { ++typedCalls; });
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // The failure raised here goes into the array instead of failing this test. The
        // interception covers the current thread and ends with the block, so the checks below
        // report as usual.
        pad.dispatchEvent(std::make_shared<Event>("press"));
    }
    ASSERT_EQ(failures.size(), 1);
    // The failure has to be a non-fatal one, so that the test which raised the wrong event carries
    // on to its end.
    EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("A listener of \"press\" takes"),
              std::string::npos)
        << failures.GetTestPartResult(0).message();
    EXPECT_EQ(typedCalls, 0);
    EXPECT_EQ(seen.errors.size(), 1u);
}

}  // namespace

/*
 * Feeds made-up pointer, key and text input to a Stage and checks which objects are told, in what
 * order, and where the focus and the cursor end up. The fixture builds the same scene before each
 * stage test: a scrolled panel of rows and a separate box beside it. Listeners usually append
 * short strings to a log that is compared whole, so a missing, extra or misplaced event fails the
 * test. Time is virtual, so the double-click cases do not depend on how fast the machine is. The
 * clipboard test at the end stands alone and needs no stage.
 */
#include <gtest/gtest.h>

#include "platform/display/Clipboard.hpp"
#include "platform/display/DisplayContext.hpp"
#include "platform/display/FocusEvent.hpp"
#include "platform/display/FocusManager.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/Mouse.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextEvent.hpp"
#include "platform/runtime/BusyCursor.hpp"
#include "support/VirtualTime.hpp"

using namespace platform::display;
using platform::runtime::Event;
using platform::runtime::EventPhase;

namespace {

// The rectangle starts at the sprite's own origin and x and y move the sprite, so local mouse
// coordinates count from the box's corner. The fill matters as well: it gives the pointer
// something to hit.
SpritePtr box(double x, double y, double w, double h, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(0x336699);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    s->setX(x);
    s->setY(y);
    s->setName(std::move(name));
    return s;
}

// An object without a name goes by its class name and a null pointer gives "null", so a failed
// lookup shows up as a readable mismatch instead of a crash.
std::string nameOf(const InteractiveObjectPtr& o) {
    return o ? (o->name().empty() ? o->className() : o->name()) : "null";
}

// Stands in for the real window and counts each call of the setter, even one that repeats the
// current value, so a test can tell a needless switch from a needed one.
class FakeWindow : public StageWindow {
public:
    bool textInputEnabled() const override { return on; }
    void setTextInputEnabled(bool v) override {
        on = v;
        ++switches;
    }
    bool on = false;
    int switches = 0;
};

}  // namespace

class StageInputTest : public korvel::testing::VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        // The stage is larger than the panel and the box together, which leaves bare areas, such
        // as (390, 290), where a press meets nothing but the stage.
        stage = Stage::create(400, 300);
        // panel (10,10) 200x200, scrolled by (0,100) to 200x100; inside: list at (0,0) with rows
        // of 50 px; row2 at local y 100 is what shows at the top of the panel.
        panel = box(10, 10, 200, 400, "panel");
        panel->setScrollRect(Rectangle(0, 100, 200, 100));
        list = std::make_shared<Sprite>();
        list->setName("list");
        for (int i = 0; i < 8; ++i) {
            // Row i covers list y from i * 50 to i * 50 + 50. Eight rows make 400 pixels, the
            // height of the panel's own drawing, so the panel's fill lies behind each row.
            auto row = box(0, i * 50, 200, 50, "row" + std::to_string(i));
            list->addChild(row);
        }
        panel->addChild(list);
        stage->addChild(panel);
        // Covers stage x 250 to 350 and y 10 to 110, clear of the panel, which ends at x 210.
        // Being added after the panel, it comes later in tree order.
        other = box(250, 10, 100, 100, "other");
        stage->addChild(other);
    }

    // The cursor choice is the test's own, and goes after the stage.
    platform::display::DisplayContext display;
    // Members are destroyed in reverse order of declaration, so the stage and its objects have to
    // stay declared below the display context.
    StagePtr stage;
    SpritePtr panel, list, other;
};

TEST_F(StageInputTest, HitTestingHonoursScrollRectVisibilityAndMouseFlags) {
    struct Case {
        double x, y;
        const char* expected;
    };
    // row2 shows at panel y 0..50 (stage 10..60), row3 at 60..110; below 110 the panel clips.
    for (const Case& c : std::vector<Case>{{20, 20, "row2"},
                                           {20, 70, "row3"},
                                           {20, 150, "Stage"},
                                           {5, 20, "Stage"},
                                           {300, 50, "other"},
                                           {390, 290, "Stage"}}) {
        // For (20, 70) the panel's y is 60, plus the scroll of 100 gives 160 in the list, which is
        // inside row3 (150 to 200). At (20, 150) the panel's y is 140, past its visible 100, so
        // the stage answers although a row lies there unclipped.
        EXPECT_EQ(nameOf(stage->hitTestStage(c.x, c.y)), c.expected) << c.x << "," << c.y;
    }
    // With its children closed to the mouse, the list answers in place of the row under the point,
    // though it draws nothing itself.
    list->setMouseChildren(false);
    EXPECT_EQ(nameOf(stage->hitTestStage(20, 20)), "list");
    list->setMouseEnabled(false);
    // The list gives up the press; the panel's own drawing under it takes it.
    EXPECT_EQ(nameOf(stage->hitTestStage(20, 20)), "panel");
    // Both flags go back on, so the next check depends on row2's visibility alone.
    list->setMouseEnabled(true);
    list->setMouseChildren(true);
    // The list has no drawing of its own, so the hidden row leaves a gap through to the panel's
    // fill at local y 110.
    list->getChildAt(2)->setVisible(false);
    EXPECT_EQ(nameOf(stage->hitTestStage(20, 20)), "panel");
    // A shape is no target of its own: its parent takes the press.
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginFill(0);
    shape->graphics().drawCircle(50, 200, 20);  // stage (300, 200), outside the box itself
    other->addChild(shape);
    other->setY(0);
    EXPECT_EQ(nameOf(stage->hitTestStage(300, 200)), "other");
}

// Each object on the path gets one capture and one bubble listener for the click. The "(c)" suffix
// tells which of the two made an entry, separately from the phase the event itself reports.
TEST_F(StageInputTest, EventPhasesThroughNestedContainers) {
    std::vector<std::string> log;
    auto record = [&](const DisplayObjectPtr& o, bool capture) {
        // The listener keeps a raw pointer because it is registered on that same object: a shared
        // pointer would make the object own itself through its listener and never be freed.
        o->addEventListener(
            MouseEvent::CLICK,
            [&log, o = o.get(), capture](Event& e) {
                const char* phase = e.eventPhase() == EventPhase::Capturing  ? "capture"
                                    : e.eventPhase() == EventPhase::AtTarget ? "target"
                                                                             : "bubble";
                log.push_back(o->name().empty() ? o->className() : o->name());
                log.back() += std::string(":") + phase + (capture ? "(c)" : "");
            },
            capture);
    };
    auto row3 = list->getChildAt(3);
    for (const DisplayObjectPtr& o : std::vector<DisplayObjectPtr>{stage, panel, list, row3}) {
        record(o, true);
        record(o, false);
    }
    // After the dispatch this pointer is only compared with null, as the event need not outlive
    // the call. The coordinates are therefore copied out inside the listener.
    MouseEvent* seen = nullptr;
    double localX = -1, localY = -1;
    row3->on<MouseEvent>(MouseEvent::CLICK, [&](MouseEvent& e) {
        seen = &e;
        localX = e.localX;
        localY = e.localY;
    });
    stage->handleMouseDown(25, 75);
    stage->handleMouseUp(25, 75);
    // The path runs down from the stage and back up. The target has a single entry without "(c)":
    // its capture listener is not called in the target phase.
    EXPECT_EQ(log, (std::vector<std::string>{"Stage:capture(c)", "panel:capture(c)", "list:capture(c)", "row3:target",
                                             "list:bubble", "panel:bubble", "Stage:bubble"}));
    ASSERT_NE(seen, nullptr);
    // Stage (25, 75) is panel (15, 65) + scroll (0, 100) = list (15, 165) = row3 (15, 15).
    EXPECT_DOUBLE_EQ(localX, 15);
    EXPECT_DOUBLE_EQ(localY, 15);

    // stopPropagation at the list ends the bubbling there.
    log.clear();
    list->addEventListener(MouseEvent::CLICK, [](Event& e) { e.stopPropagation(); });
    stage->handleMouseDown(25, 75);
    stage->handleMouseUp(25, 75);
    // The list's recording listener still ran, but nothing from the panel or the stage follows it,
    // whereas the first click went on to "Stage:bubble".
    EXPECT_EQ(log.back(), "list:bubble");
}

// Only target-phase events are logged, so each entry names the object that was really pressed,
// released or clicked.
TEST_F(StageInputTest, ClickNeedsPressAndReleaseOnOneObjectAndDoubleClickIsOptIn) {
    std::vector<std::string> log;
    for (const DisplayObjectPtr& o : std::vector<DisplayObjectPtr>{list->getChildAt(2), list->getChildAt(3), other}) {
        for (const auto* t :
             {&MouseEvent::MOUSE_DOWN, &MouseEvent::MOUSE_UP, &MouseEvent::CLICK, &MouseEvent::DOUBLE_CLICK})
            o->addEventListener(*t, [&log, o = o.get()](Event& e) {
                if (e.eventPhase() == EventPhase::AtTarget) log.push_back(o->name() + ":" + e.type());
            });
    }
    stage->handleMouseDown(20, 20);
    stage->handleMouseUp(20, 70);  // released over another row
    // The press and the release each go to the object under the pointer at that moment, and
    // neither row gets a click.
    EXPECT_EQ(log, (std::vector<std::string>{"row2:mouseDown", "row3:mouseUp"}));

    log.clear();
    // Without this flag a quick second click would not count as a double click.
    other->setDoubleClickEnabled(true);
    stage->handleMouseDown(300, 50);
    stage->handleMouseUp(300, 50);
    advance(200);
    stage->handleMouseDown(300, 50);
    stage->handleMouseUp(300, 50);
    advance(600);
    stage->handleMouseDown(300, 50);
    stage->handleMouseUp(300, 50);
    // The second click comes 200 after the first and is reported as doubleClick in place of click,
    // not in addition to it. The third comes 600 after that, too late to pair up, so it is a plain
    // click again.
    EXPECT_EQ(log, (std::vector<std::string>{"other:mouseDown", "other:mouseUp", "other:click", "other:mouseDown",
                                             "other:mouseUp", "other:doubleClick", "other:mouseDown", "other:mouseUp",
                                             "other:click"}));
}

// All six event types go into one log, so a right press that also raised a left-button event would
// show as an extra entry.
TEST_F(StageInputTest, EachButtonRaisesItsOwnEventsAndOnlyTheLeftClicks) {
    struct Case {
        MouseButton button;
        std::vector<std::string> expected;
        // Printed when the case fails, so the message states the rule that was broken.
        const char* why;
    };
    const Case cases[] = {
        {MouseButton::Left, {"mouseDown", "mouseUp", "click"}, "the left button presses and clicks"},
        {MouseButton::Right, {"rightMouseDown", "rightMouseUp", "rightClick"}, "context menus listen for these"},
        {MouseButton::Middle, {}, "no control answers the middle button, so nothing is raised"},
    };
    std::vector<std::string> log;
    for (const auto* t : {&MouseEvent::MOUSE_DOWN, &MouseEvent::MOUSE_UP, &MouseEvent::CLICK,
                          &MouseEvent::RIGHT_MOUSE_DOWN, &MouseEvent::RIGHT_MOUSE_UP, &MouseEvent::RIGHT_CLICK})
        other->addEventListener(*t, [&log](Event& e) {
            if (e.eventPhase() == EventPhase::AtTarget) log.push_back(e.type());
        });
    for (const auto& c : cases) {
        log.clear();
        advance(1000);  // never a double click with the previous case
        stage->handleMouseDown(300, 50, c.button);
        stage->handleMouseUp(300, 50, c.button);
        EXPECT_EQ(log, c.expected) << c.why;
    }
}

// The containers listen too, and the target-phase filter drops events that merely pass through
// them on the way to or from a row.
TEST_F(StageInputTest, OverOutAndRollEventsFollowThePointer) {
    std::vector<std::string> log;
    auto row2 = list->getChildAt(2), row3 = list->getChildAt(3);
    for (const DisplayObjectPtr& o : std::vector<DisplayObjectPtr>{panel, list, row2, row3, other}) {
        for (const auto* t :
             {&MouseEvent::MOUSE_OVER, &MouseEvent::MOUSE_OUT, &MouseEvent::ROLL_OVER, &MouseEvent::ROLL_OUT})
            o->addEventListener(*t, [&log, o = o.get()](Event& e) {
                if (e.eventPhase() == EventPhase::AtTarget) log.push_back(o->name() + ":" + e.type());
            });
    }
    stage->handleMouseMove(20, 20);
    // Entering goes from the outside in: rollOver for each container newly under the pointer, then
    // for the row, and mouseOver last.
    EXPECT_EQ(log, (std::vector<std::string>{"panel:rollOver", "list:rollOver", "row2:rollOver", "row2:mouseOver"}));
    log.clear();
    stage->handleMouseMove(20, 70);
    // The list and the panel are still under the pointer, so they get no roll events. Only the two
    // rows change places.
    EXPECT_EQ(log, (std::vector<std::string>{"row2:mouseOut", "row2:rollOut", "row3:rollOver", "row3:mouseOver"}));
    log.clear();
    // Still inside row3, so nothing is raised: these events mark a change of object, not each
    // movement.
    stage->handleMouseMove(21, 71);
    EXPECT_TRUE(log.empty());
    stage->handleMouseMove(300, 50);
    // Leaving mirrors entering: mouseOut first, then rollOut from the row outwards, all before the
    // new object hears of the pointer.
    EXPECT_EQ(log, (std::vector<std::string>{"row3:mouseOut", "row3:rollOut", "list:rollOut", "panel:rollOut",
                                             "other:rollOver", "other:mouseOver"}));
}

TEST_F(StageInputTest, CursorFollowsButtonModeUnlessForced) {
    other->setButtonMode(true);
    stage->handleMouseMove(300, 50);
    EXPECT_EQ(stage->currentCursor(), MouseCursor::BUTTON);
    other->setUseHandCursor(false);
    // The pointer has not moved since the last check, so the cursor must follow the object's
    // current settings rather than a value kept from the last move.
    EXPECT_EQ(stage->currentCursor(), MouseCursor::ARROW);
    Mouse::setCursor(MouseCursor::IBEAM);
    EXPECT_EQ(stage->currentCursor(), MouseCursor::IBEAM);
    Mouse::setCursor("nonsense");
    // An unknown name falls back to AUTO. It does not leave the earlier IBEAM in force.
    EXPECT_EQ(Mouse::cursor(), MouseCursor::AUTO);

    // Work that asks for the busy cursor wins over what is under the pointer and a forced one,
    // until the last such work ends.
    Mouse::setCursor(MouseCursor::IBEAM);
    {
        platform::runtime::BusyCursor::Hold first;
        EXPECT_EQ(stage->currentCursor(), MouseCursor::BUSY);
        { platform::runtime::BusyCursor::Hold second; }
        EXPECT_EQ(stage->currentCursor(), MouseCursor::BUSY) << "one of two still runs";
    }
    // The forced cursor comes back by itself, so the busy state must cover the choice and not
    // overwrite it.
    EXPECT_EQ(stage->currentCursor(), MouseCursor::IBEAM);
    Mouse::setCursor(MouseCursor::AUTO);
}

TEST_F(StageInputTest, TabOrderByIndexThenTreeOrderSkippingHiddenAndClosedBranches) {
    auto a = box(0, 0, 1, 1, "a"), b = box(0, 0, 1, 1, "b"), c = box(0, 0, 1, 1, "c"), d = box(0, 0, 1, 1, "d");
    auto group = box(0, 0, 1, 1, "group");
    stage->addChild(a);
    stage->addChild(group);
    group->addChild(b);
    group->addChild(c);
    stage->addChild(d);
    for (auto& o : {a, b, c, d}) o->setTabEnabled(true);
    auto names = [&] {
        std::string s;
        for (auto& o : FocusManager::tabOrder(*stage)) s += o->name();
        return s;
    };
    // The group's children stand at the group's own place, between a and d. The group, the rows
    // and the box are missing because nothing has made them reachable by Tab.
    EXPECT_EQ(names(), "abcd");
    // Button mode makes a sprite reachable by default.
    other->setButtonMode(true);
    // The box comes first because the fixture added it to the stage before a.
    EXPECT_EQ(names(), "otherabcd");
    other->setButtonMode(false);
    c->setTabIndex(1);
    d->setTabIndex(0);
    // Objects with an index come first in rising order, d with 0 and c with 1. Those without one
    // follow in tree order.
    EXPECT_EQ(names(), "dcab");
    // An index of -1 means none, which puts both objects back in tree order.
    c->setTabIndex(-1);
    d->setTabIndex(-1);
    group->setTabChildren(false);
    EXPECT_EQ(names(), "ad");
    group->setTabChildren(true);
    group->setVisible(false);
    EXPECT_EQ(names(), "ad");
    group->setVisible(true);

    std::vector<std::string> log;
    for (auto& o : {a, b, c, d}) {
        o->on<FocusEvent>(FocusEvent::FOCUS_IN, [&log, o = o.get()](FocusEvent& e) {
            if (e.eventPhase() != EventPhase::AtTarget) return;
            auto rel = e.relatedObject.lock();
            // The related object is the one losing the focus. It is held weakly, hence the lock,
            // and "-" stands for no previous focus.
            log.push_back("in:" + o->name() + "<" + (rel ? rel->name() : "-"));
        });
        o->on<FocusEvent>(FocusEvent::FOCUS_OUT, [&log, o = o.get()](FocusEvent& e) {
            if (e.eventPhase() == EventPhase::AtTarget) log.push_back("out:" + o->name());
        });
    }
    stage->handleKeyDown(Keyboard::TAB, 9);
    stage->handleKeyDown(Keyboard::TAB, 9);
    EXPECT_EQ(stage->focus(), b);
    stage->handleKeyDown(Keyboard::TAB, 9, InputModifiers{.shift = true});
    EXPECT_EQ(stage->focus(), a);
    stage->handleKeyDown(Keyboard::TAB, 9, InputModifiers{.shift = true});
    EXPECT_EQ(stage->focus(), d);  // wraps around
    // On each move the old object hears focusOut before the new one hears focusIn.
    EXPECT_EQ(log, (std::vector<std::string>{"in:a<-", "out:a", "in:b<a", "out:b", "in:a<b", "out:a", "in:d<a"}));

    // A listener can keep the focus where it is.
    auto token = stage->addEventListener(
        FocusEvent::KEY_FOCUS_CHANGE, [](Event& e) { e.preventDefault(); }, true);
    stage->handleKeyDown(Keyboard::TAB, 9);
    EXPECT_EQ(stage->focus(), d);
    // Removed by its token so that it cannot hide the result of the next case, which relies on a
    // key listener alone.
    stage->removeEventListener(token);
    // So can a key listener that handles Tab itself.
    d->addEventListener(KeyboardEvent::KEY_DOWN, [](Event& e) { e.preventDefault(); });
    stage->handleKeyDown(Keyboard::TAB, 9);
    EXPECT_EQ(stage->focus(), d);

    // Removing the focused object from the stage clears the focus.
    stage->removeChild(d);
    // The stage must not keep pointing at an object that is no longer in its tree.
    EXPECT_EQ(stage->focus(), nullptr);
}

TEST_F(StageInputTest, KeysTextAndEditRequestsGoToTheFocus) {
    auto field = box(0, 250, 50, 20, "field");
    field->setTabEnabled(true);
    stage->addChild(field);
    std::vector<std::string> log;
    // The listeners sit on the stage while the event's target is the focused object, so this also
    // checks that the events bubble up. Keys are logged by class name, the others by object name.
    stage->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) {
        auto* k = dynamic_cast<KeyboardEvent*>(&e);
        log.push_back("key:" + std::to_string(k->keyCode) + "@" + e.targetAs<DisplayObject>()->className() +
                      (k->ctrlKey ? "+ctrl" : ""));
    });
    stage->addEventListener(TextEvent::TEXT_INPUT, [&](Event& e) {
        log.push_back("text:" + dynamic_cast<TextEvent&>(e).text + "@" + e.targetAs<DisplayObject>()->name());
    });
    for (const auto* t : {&Event::COPY, &Event::CUT, &Event::PASTE, &Event::SELECT_ALL})
        stage->addEventListener(*t,
                                [&](Event& e) { log.push_back(e.type() + "@" + e.targetAs<DisplayObject>()->name()); });

    stage->handleKeyDown(Keyboard::A, 'a');  // no focus: the stage
    // The field covers stage x 0 to 50 and y 250 to 270, so this press lands inside it.
    stage->handleMouseDown(10, 255);         // focus by press
    stage->handleMouseUp(10, 255);
    EXPECT_EQ(stage->focus(), field);
    stage->handleTextInput("é");
    stage->handleKeyDown(Keyboard::C, 'c', InputModifiers{.ctrl = true});
    stage->handleKeyDown(Keyboard::V, 'v', InputModifiers{.ctrl = true, .alt = true});  // not an edit shortcut
    stage->handleKeyDown(Keyboard::A, 'a', InputModifiers{.ctrl = true});
    // An edit request comes after its key event and does not replace it: Ctrl+C logs the key and
    // then copy, while Ctrl+Alt+V logs the key alone.
    EXPECT_EQ(log, (std::vector<std::string>{"key:65@Stage", "text:é@field", "key:67@Sprite+ctrl", "copy@field",
                                             "key:86@Sprite+ctrl", "key:65@Sprite+ctrl", "selectAll@field"}));
    // A press on something that takes no focus clears it.
    stage->handleMouseDown(300, 50);
    EXPECT_EQ(stage->focus(), nullptr);
}

TEST_F(StageInputTest, TextInputSwitchFollowsTheFocus) {
    // Overrides both defaults, so the object asks for text input and can be reached by Tab without
    // any setter being called.
    struct TextTaker : Sprite {
        bool wantsTextInput() const override { return true; }
        bool defaultTabEnabled() const override { return true; }
    };
    auto window = std::make_shared<FakeWindow>();
    stage->setWindow(window);
    auto taker = std::make_shared<TextTaker>();
    auto plain = box(0, 0, 1, 1, "plain");
    plain->setTabEnabled(true);
    stage->addChild(taker);
    stage->addChild(plain);
    stage->setFocus(taker);
    EXPECT_TRUE(window->on);
    stage->setFocus(plain);
    EXPECT_FALSE(window->on);
    stage->setFocus(nullptr);
    // One switch on for the taker and one off for the plain box. Clearing the focus afterwards
    // adds no call, as text input is already off.
    EXPECT_EQ(window->switches, 2);
    // An object on no stage cannot take the focus.
    auto loose = std::make_shared<TextTaker>();
    stage->setFocus(loose);
    EXPECT_EQ(stage->focus(), nullptr);
}

TEST(ClipboardTest, TextOnlyAndEmptyMeansAbsent) {
    // The general clipboard is shared, so text left by an earlier test would break the first check
    // below.
    Clipboard::resetForTests();
    auto cb = Clipboard::generalClipboard();
    EXPECT_FALSE(cb->getData(ClipboardFormats::TEXT_FORMAT));
    EXPECT_TRUE(cb->setData(ClipboardFormats::TEXT_FORMAT, "203.0.113.7"));
    EXPECT_EQ(cb->getData(ClipboardFormats::TEXT_FORMAT), "203.0.113.7");
    // A format other than text is refused with false and stores nothing, so reading it back gives
    // no data.
    EXPECT_FALSE(cb->setData("air:html", "<b>x</b>"));
    EXPECT_FALSE(cb->getData("air:html"));
    cb->clear();
    EXPECT_FALSE(cb->hasFormat(ClipboardFormats::TEXT_FORMAT));
}

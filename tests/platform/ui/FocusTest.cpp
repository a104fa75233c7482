/*
 * Feeds key presses, mouse presses and text to a stage and checks which control ends up with the
 * focus, whether it shows its ring, and where the stage then sends the keys. The fixture installs
 * a focus manager on the stage and lays out three focusable controls in a row, and each test adds
 * what else it needs. Two focuses are compared throughout: the manager's, which names a control,
 * and the stage's, which may be a part inside that control. A frame has to run after controls are
 * added and before a press is aimed at them, because the press point is computed from their
 * laid-out position.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/ComboBox.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/style/FallbackTheme.hpp"

using namespace platform::ui;
namespace display = platform::display;
using display::Keyboard;

namespace {

// A control that takes the focus and can be clicked.
class Stop : public UIControl {
public:
    // The name is the control's identity in these tests: expectations compare names, so the
    // controls of one test need different ones.
    explicit Stop(std::string n) { setName(std::move(n)); }

protected:
    // Makes the control a Tab stop from the start, so a test only has to switch off what it wants
    // passed over.
    bool defaultTabEnabled() const override { return true; }
    // Measures 40 by 20 and fills just that area, so the local point (5, 5) that the tests press
    // is inside every one of these controls.
    void update() override {
        saveMeasurements(40, 20);
        graphics().clear();
        graphics().beginFill(0x888888);
        graphics().drawRect(0, 0, 40, 20);
    }
};

// Turns a missing focus into "none", so a failed expectation prints a readable name and no caller
// has to check for null first.
std::string nameOf(const std::shared_ptr<UIControl>& c) { return c ? c->name() : "none"; }

// A dialog whose controls are made at its first validation, as every control makes its children.
class Dialog : public LayoutGroup {
protected:
    // Adds the two controls only when the dialog is initialized. Until then it has no child that
    // could take the focus, which is the state the pop-up test below starts from.
    void initialize() override {
        LayoutGroup::initialize();
        for (const char* n : {"first", "second"}) addChild(std::make_shared<Stop>(n));
    }
};

}  // namespace

// Holds the shared starting point: a manager on the stage and the row a, b, c, already laid out,
// with nothing focused by the fixture itself.
class FocusTest : public korvel::testing::UiTest {
protected:
    // The base SetUp comes first because the manager is installed on the stage it provides. The
    // closing frame lays the row out, so a test can convert local points to stage points at once.
    void SetUp() override {
        UiTest::SetUp();
        manager = FocusManager::install(stage);
        row = std::make_shared<LayoutGroup>();
        row->setLayout(std::make_shared<HorizontalLayout>());
        for (const char* n : {"a", "b", "c"}) {
            auto s = std::make_shared<Stop>(n);
            stops.push_back(s);
            row->addChild(s);
        }
        stage->addChild(row);
        frame();
    }
    // Sends one Tab key press, with Shift if asked, and runs a frame so that the focus and the
    // ring can be read straight after the call.
    void tab(bool shift = false) {
        display::InputModifiers m;
        m.shift = shift;
        stage->handleKeyDown(Keyboard::TAB, 9, m);
        frame();
    }

    FocusManagerPtr manager;
    LayoutGroupPtr row;
    // Kept in row order, so index 0 is a, 1 is b and 2 is c. The tests use these indices for
    // presses and the names for the results.
    std::vector<std::shared_ptr<Stop>> stops;
};

TEST_F(FocusTest, TabMovesThroughWhatCanTakeTheFocusAndWraps) {
    auto disabled = std::make_shared<Stop>("disabled");
    disabled->setEnabled(false);
    auto optedOut = std::make_shared<Stop>("optedOut");
    optedOut->setFocusEnabled(false);
    auto hidden = std::make_shared<Stop>("hidden");
    hidden->setVisible(false);
    // All three go in after c, so the step that wraps from c back to a has to pass over every one
    // of them. If one were accepted, its name would appear in the string instead of the final "a".
    for (auto& s : {disabled, optedOut, hidden}) row->addChild(s);
    frame();
    std::string forward;
    for (int i = 0; i < 4; ++i) {
        tab();
        forward += nameOf(manager->focus());
    }
    EXPECT_EQ(forward, "abca") << "disabled, opted-out and hidden controls are passed over; the order wraps";
    std::string backward;
    // The forward walk ended on a, so the first step back wraps to c and the second reaches b.
    for (int i = 0; i < 2; ++i) {
        tab(true);
        backward += nameOf(manager->focus());
    }
    EXPECT_EQ(backward, "cb") << "Shift+Tab goes back";
    stops[2]->setTabIndex(0);
    tab();
    EXPECT_EQ(nameOf(manager->focus()), "c") << "from b, a control with a tab index comes first and wraps to";
}

TEST_F(FocusTest, RingShowsForKeyboardFocusOnly) {
    tab();
    EXPECT_TRUE(stops[0]->focusShown()) << "Tab shows the ring";
    // The press goes to b while a still shows its ring from the Tab before, so one press tests
    // both that b gets no ring and that a loses its own.
    auto p = stops[1]->localToGlobal({5, 5});
    stage->handleMouseDown(p.x, p.y);
    stage->handleMouseUp(p.x, p.y);
    frame();
    EXPECT_EQ(nameOf(manager->focus()), "b") << "a press gives the focus";
    EXPECT_FALSE(stops[1]->focusShown()) << "but no ring";
    EXPECT_FALSE(stops[0]->focusShown()) << "and the previous ring is gone";
    // No key has been pressed since the mouse press, so focus set by code follows the mouse and
    // stays without a ring. After a Tab, the same call shows one, which the ring colour test below
    // depends on.
    manager->setFocus(stops[2]);
    EXPECT_EQ(stage->focus(), stops[2]) << "the stage's focus follows";
    EXPECT_FALSE(stops[2]->focusShown()) << "code after a press shows no ring either";
}

// Each case starts with a mouse press on b, which gives the focus without a ring, and then sends
// one key. The focus does not move, so a ring can come only from the kind of key pressed.
TEST_F(FocusTest, AKeyThatMovesWithinAPressedControlShowsItsRing) {
    struct Case {
        const char* story;
        std::uint32_t key;
        bool ring;
    };
    for (const Case& c : std::vector<Case>{
             {"an arrow key, as in a grid's rows", Keyboard::DOWN, true},
             {"Page Down", Keyboard::PAGE_DOWN, true},
             {"End", Keyboard::END, true},
             {"a letter", Keyboard::A, false},
         }) {
        auto p = stops[1]->localToGlobal({5, 5});
        stage->handleMouseDown(p.x, p.y);
        stage->handleMouseUp(p.x, p.y);
        frame();
        ASSERT_FALSE(stops[1]->focusShown()) << c.story;
        stage->handleKeyDown(c.key, 0);
        // Read without a frame in between, so the ring has to be switched on while the key is
        // being handled.
        EXPECT_EQ(stops[1]->focusShown(), c.ring) << c.story;
        // Clears the focus, so that the press on a below gives it anew instead of finding it
        // already somewhere in the row.
        manager->setFocus(nullptr);
        // The next press starts without a ring again.
        p = stops[0]->localToGlobal({5, 5});
        stage->handleMouseDown(p.x, p.y);
        stage->handleMouseUp(p.x, p.y);
        EXPECT_FALSE(stops[0]->focusShown()) << c.story;
    }
}

TEST_F(FocusTest, ModalPopUpKeepsTheFocusAndGivesItBack) {
    tab();
    tab();
    ASSERT_EQ(nameOf(manager->focus()), "b");
    auto dialog = std::make_shared<LayoutGroup>();
    dialog->setLayout(std::make_shared<HorizontalLayout>());
    auto d = std::make_shared<Stop>("d"), e = std::make_shared<Stop>("e");
    dialog->addChild(d);
    dialog->addChild(e);
    // The row is 20 high, so at 100 the dialog lies well below it and the later press on a is
    // really outside the dialog.
    dialog->setY(100);
    stage->addChild(dialog);
    frame();
    manager->pushModal(dialog);
    EXPECT_EQ(nameOf(manager->focus()), "d") << "the modal's first control takes the focus";
    std::string seen;
    // The modal opened on d, so three Tabs give e, d, e. Leaving the dialog would put a, b or c
    // into the string.
    for (int i = 0; i < 3; ++i) {
        tab();
        seen += nameOf(manager->focus());
    }
    EXPECT_EQ(seen, "ede") << "Tab stays inside the modal";
    auto outside = stops[0]->localToGlobal({5, 5});
    stage->handleMouseDown(outside.x, outside.y);
    stage->handleMouseUp(outside.x, outside.y);
    // The last Tab left the focus on e, so this also shows that the press does not send it back to
    // the modal's first control.
    EXPECT_EQ(nameOf(manager->focus()), "e") << "a press outside cannot take the focus out";
    // The modal is ended before its dialog leaves the stage. The other tests that push a modal
    // themselves and close it keep to the same order.
    manager->popModal(*dialog);
    stage->removeChild(dialog);
    EXPECT_EQ(nameOf(manager->focus()), "b") << "closing gives the focus back where it was";
}

// The group has no children, so the manager has no control to name. The key still has to arrive at
// the pop-up, which is why the listener counts it while the manager's focus stays null.
TEST_F(FocusTest, AModalWithoutFocusableContentHoldsTheStageFocusItself) {
    auto dialog = std::make_shared<LayoutGroup>();
    stage->addChild(dialog);
    frame();
    int keys = 0;
    dialog->addEventListener(display::KeyboardEvent::KEY_DOWN, [&](platform::runtime::Event&) { ++keys; });
    manager->pushModal(dialog);
    stage->handleKeyDown(Keyboard::ESCAPE, 27);
    EXPECT_EQ(keys, 1) << "Escape reaches the pop-up";
    EXPECT_EQ(manager->focus(), nullptr);
}

TEST_F(FocusTest, APressOnAnInputsBorderFocusesItsTextField) {
    auto input = std::make_shared<TextInput>();
    input->setY(100);
    // With the input at y 100 and a padding of 10, the point (2, 102) is two pixels inside its
    // corner: on the input, but outside the text field.
    input->setPadding(10);
    stage->addChild(input);
    frame();
    stage->handleMouseDown(2, 102);
    stage->handleMouseUp(2, 102);
    EXPECT_EQ(manager->focus(), input);
    EXPECT_EQ(stage->focus(), input->textField()) << "the field inside takes the stage's focus";
    // Text is handed to the stage, not to the input, so it arrives only if the stage's focus
    // really moved to the field.
    stage->handleTextInput("typed");
    EXPECT_EQ(input->text(), "typed");
}

TEST_F(FocusTest, FocusGivenInTheMiddleOfThingsLandsWhereTheKeysCanReachIt) {
    // A control given the focus before its first validation (a screen focusing its first field as
    // it is built): the part that takes the keys is made at once.
    auto input = std::make_shared<TextInput>();
    input->setY(100);
    stage->addChild(input);
    // Called with no frame since the input was added, so the text field has to exist as soon as
    // this call returns.
    manager->setFocus(input);
    EXPECT_EQ(stage->focus(), input->textField()) << "keys reach the field before any frame";

    // A control whose Tab stop is a part of it: Tab goes on after that part.
    auto composite = std::make_shared<LayoutGroup>();
    composite->addChild(std::make_shared<Stop>("part"));
    // Index 1 puts the composite between a and b, so the Tab order is a, part, b, c. Going on from
    // the part gives b, while starting over would give a, which is how the test tells the two
    // apart.
    row->addChildAt(composite, 1);
    frame();
    manager->setFocus(composite);
    tab();
    EXPECT_EQ(nameOf(manager->focus()), "b") << "after the part, not from the start";
}

TEST_F(FocusTest, ModalsGiveTheFocusBackToTheControlItCameFromOrWasAskedFor) {
    // Builds a pop-up, puts it on the stage and makes it modal. Without a stop it has nothing
    // inside that can take the focus, like a busy overlay. The caller has to pop it and remove it
    // from the stage.
    auto modal = [this](const char* name, bool withStop) {
        auto popUp = std::make_shared<LayoutGroup>();
        if (withStop) popUp->addChild(std::make_shared<Stop>(name));
        popUp->setY(100);
        stage->addChild(popUp);
        frame();
        manager->pushModal(popUp);
        return popUp;
    };
    manager->setFocus(stops[1]);
    // A busy overlay, then an alert over it; the overlay goes before the alert is answered.
    auto busy = modal("busy", false);
    auto alert = modal("OK", true);
    // Ends the lower of two open modals. It is named explicitly, so the alert above it has to stay
    // modal and keep the focus.
    manager->popModal(*busy);
    stage->removeChild(busy);
    EXPECT_EQ(nameOf(manager->focus()), "OK") << "the alert keeps the focus";
    // The alert opened while no control had the focus, because the overlay had none to offer. The
    // way back therefore has to lead past the overlay to b, the control focused before either
    // opened.
    manager->popModal(*alert);
    stage->removeChild(alert);
    EXPECT_EQ(nameOf(manager->focus()), "b") << "back to the control the overlay found, not the first stop";

    // A control asked for while a modal is open gets the focus once it closes.
    auto notice = modal("Continue", true);
    // The request cannot take effect while the notice is open, but it is remembered: after the pop
    // the focus is on c, although b had it when the notice opened.
    manager->setFocus(stops[2]);
    EXPECT_EQ(nameOf(manager->focus()), "Continue") << "the notice keeps the keyboard";
    manager->popModal(*notice);
    stage->removeChild(notice);
    EXPECT_EQ(nameOf(manager->focus()), "c");
}

TEST_F(FocusTest, APressOnWhatTakesNoFocusLeavesTheKeyboardWhereItWas) {
    auto label = std::make_shared<Label>("Detected address");
    auto block = std::make_shared<korvel::testing::Block>(40, 20);
    auto disabled = std::make_shared<Stop>("disabled");
    disabled->setEnabled(false);
    auto others = std::make_shared<LayoutGroup>();
    others->setLayout(std::make_shared<HorizontalLayout>());
    // The list is of base pointers so that a label, a plain block and a disabled control can go
    // through one loop.
    for (const auto& c : std::vector<std::shared_ptr<UIControl>>{label, block, disabled}) others->addChild(c);
    others->setY(100);
    stage->addChild(others);
    frame();
    struct Case {
        const char* story;
        // A function rather than a point, so the position is worked out in the loop, when the
        // controls have been laid out.
        std::function<display::Point()> where;
    };
    for (const Case& c : std::vector<Case>{
             {"a label",
              [&] {
                  return label->localToGlobal({5, 5});
              }},
             {"a control that takes no focus",
              [&] {
                  return block->localToGlobal({5, 5});
              }},
             {"a disabled control",
              [&] {
                  return disabled->localToGlobal({5, 5});
              }},
             {"the window's empty background",
              [] {
                  // Far below both the row at the top and the second row at y 100, so no control
                  // lies under the press.
                  return display::Point{700, 500};
              }},
         }) {
        SCOPED_TRACE(c.story);
        manager->setFocus(stops[1]);
        // Moves from b to c by key, so every case begins with c focused from the keyboard,
        // whatever the case before it did.
        tab();
        ASSERT_EQ(nameOf(manager->focus()), "c");
        const auto p = c.where();
        stage->handleMouseDown(p.x, p.y);
        stage->handleMouseUp(p.x, p.y);
        frame();
        EXPECT_EQ(nameOf(manager->focus()), "c") << "the keyboard stays on the control that had it";
        EXPECT_TRUE(stage->focus() == stops[2]) << "and keys still reach it";
    }
    // A control that takes the focus itself, around the control that has it (a dialog that holds
    // the keyboard while nothing inside it takes it).
    auto holder = std::make_shared<Stop>("holder");
    holder->setX(300);
    stage->addChild(holder);
    auto inner = std::make_shared<Stop>("inner");
    // Leaves the first 20 pixels of the holder free, so the press at its local (5, 5) hits the
    // holder and not the inner control. The holder could take the focus itself, and must not take
    // it from its own child.
    inner->setX(20);
    holder->addChild(inner);
    frame();
    manager->setFocus(inner);
    const auto background = holder->localToGlobal({5, 5});
    stage->handleMouseDown(background.x, background.y);
    stage->handleMouseUp(background.x, background.y);
    EXPECT_EQ(nameOf(manager->focus()), "inner") << "a press beside it inside what holds it keeps it there";
}

TEST_F(FocusTest, AModalTakesTheKeyboardToItsFirstControlAndCodeUnderItWaitsForItToClose) {
    manager->setFocus(stops[0]);
    auto dialog = std::make_shared<Dialog>();
    // Not centred: nothing validates it before it is shown.
    PopUpManager::addPopUp(dialog, row, true, false);
    EXPECT_EQ(nameOf(manager->focus()), "first") << "the dialog's first control, though made only now";
    struct Case {
        const char* story;
        std::function<void()> focusUnder;
    };
    for (const Case& c : std::vector<Case>{
             {"the manager asked for a control under the dialog", [&] { manager->setFocus(stops[1]); }},
             {"the stage's focus set on a control under the dialog",
              [&] { stage->setFocus(stops[2]->stageFocusTarget()); }},
         }) {
        SCOPED_TRACE(c.story);
        // Asks for b in the first case and c in the second, neither of which may take effect yet.
        // The order matters to the end of the test: the last request wins, so c has the focus
        // after the dialog is removed.
        c.focusUnder();
        EXPECT_EQ(nameOf(manager->focus()), "first") << "the dialog keeps the keyboard";
        EXPECT_TRUE(stage->focus() == manager->focus()) << "and the keys go to it";
    }
    PopUpManager::removePopUp(dialog);
    EXPECT_EQ(nameOf(manager->focus()), "c") << "the control asked for last has it once the dialog closed";
    EXPECT_TRUE(stage->focus() == stops[2]);
}

TEST_F(FocusTest, EveryTabStopShowsTheRingWhenItHasTheKeyboard) {
    // Compared with rendered pixels below. Those carry an alpha byte on top, so the opaque ring
    // reads as 0xFFC165B8.
    constexpr std::uint32_t ring = 0xC165B8;
    Theme::fallbackTheme()->setFocusRingColor(ring);
    // Turns a control into a Tab stop and hands the same one back. Both settings are switched on
    // because these kinds are not taken to be stops by themselves.
    auto madeStop = [](std::shared_ptr<UIControl> c) {
        c->setFocusEnabled(true);
        c->setTabEnabled(true);
        return c;
    };
    auto label = madeStop(std::make_shared<Label>("(Detected IP: 10.0.0.1)"));
    auto picture = madeStop(std::make_shared<AssetLoader>());
    picture->setSize(15, 18);
    auto group = madeStop(std::make_shared<LayoutGroup>());
    group->setSize(60, 20);
    auto button = std::make_shared<Button>("Connect All");
    // A button drawn as a picture, whose style has no ring (the header's settings button).
    auto pictureButton = std::make_shared<Button>();
    pictureButton->setFocusRectSkin(nullptr);
    pictureButton->setSize(25, 25);
    auto input = std::make_shared<TextInput>();
    auto others = std::make_shared<LayoutGroup>();
    auto layout = std::make_shared<HorizontalLayout>();
    // Keeps the controls apart, so a pixel on one control's edge does not belong to its neighbour.
    layout->setGap(20);
    others->setLayout(layout);
    for (const auto& c : std::vector<std::shared_ptr<UIControl>>{label, picture, group, button, pictureButton, input})
        others->addChild(c);
    others->setX(20);
    others->setY(100);
    stage->addChild(others);
    frame();
    struct Case {
        const char* story;
        std::shared_ptr<UIControl> control;
    };
    for (const Case& c : std::vector<Case>{
             {"a label made a Tab stop (the detected address)", label},
             {"a picture made a Tab stop (the copy icon)", picture},
             {"a group made a Tab stop", group},
             {"a button, whose look has its own ring", button},
             {"a button whose look has no ring", pictureButton},
         }) {
        SCOPED_TRACE(c.story);
        // The key press matters, not where it lands: with a key as the last input, the setFocus
        // that follows shows the ring. After a mouse press it would not.
        tab();
        manager->setFocus(c.control);
        frame();
        ASSERT_TRUE(c.control->focusShown());
        // Pixels are read from the rendered stage, so the frame that updates the controls has to
        // be followed by a render before each reading.
        stage->renderNow();
        // The middle of the left edge, inside the 2 px line.
        const auto edge = c.control->localToGlobal({0.5, std::floor(c.control->height() / 2)});
        EXPECT_EQ(korvel::testing::hexColor(korvel::testing::pixel32(stage, int(edge.x), int(edge.y))),
                  korvel::testing::hexColor(0xFF000000 | ring))
            << "the ring in the theme's colour shows where the keyboard is";
        // Takes the focus away from the control under test, so the same pixel must lose the ring
        // colour. Without this second reading, a control that happened to be drawn in that colour
        // would pass.
        manager->setFocus(stops[0]);
        frame();
        stage->renderNow();
        EXPECT_NE(korvel::testing::pixel32(stage, int(edge.x), int(edge.y)), 0xFF000000 | ring)
            << "and goes with the keyboard";
    }
    auto combo = std::make_shared<ComboBox>();
    combo->setY(200);
    stage->addChild(combo);
    frame();
    // These two are left out of the loop above because they must report the focus as shown and yet
    // have no ring colour at their edge.
    for (const auto& field : std::vector<std::shared_ptr<UIControl>>{input, combo}) {
        manager->setFocus(field);
        frame();
        EXPECT_TRUE(field->focusShown());
        stage->renderNow();
        // The right edge: a combo box's is its button's, outside its text input.
        const auto edge = field->localToGlobal({field->width() - 0.5, std::floor(field->height() / 2)});
        EXPECT_NE(korvel::testing::pixel32(stage, int(edge.x), int(edge.y)), 0xFF000000 | ring)
            << field->className() << " shows the focus by its text field's own border, with no ring over it";
    }
}

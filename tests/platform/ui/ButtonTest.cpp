/*
 * Drives buttons, toggles, radios, a check box and a switch the way a user would: mouse and key
 * input goes to the stage, and the tests read back states, skins and event counts. The fixture's
 * place() puts a control at a known spot and counts its triggers in one shared member, so expected
 * counts are running totals. Looks and layout are brought up to date by frame(), or by
 * validateNow() for a control off the stage, before they are read.
 */
#include <gtest/gtest.h>

#include "platform/display/Keyboard.hpp"
#include "platform/ui/controls/Radio.hpp"
#include "platform/ui/controls/ToggleSwitch.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "UiTestSupport.hpp"

using namespace platform::ui;
namespace display = platform::display;
using display::Keyboard;
using platform::runtime::Event;

namespace {

// A button that does not trigger on a click: the handlers are there to be replaced.
class StubbornButton : public Button {
protected:
    // The base handler is not called, so the click is counted here and no TRIGGER event follows.
    void handleClick(display::MouseEvent&) override { ++clicksSwallowed; }

public:
    int clicksSwallowed = 0;
};

}  // namespace

class ButtonTest : public korvel::testing::UiTest {
protected:
    // Puts the control at (50, 50) with a size of 100 by 30, so (60, 60) is inside it and (300,
    // 300) is not. Returning the caller's own type keeps members such as clicksSwallowed within
    // reach. The listener captures this, so the control must not trigger after the fixture is
    // gone.
    template <class B>
    std::shared_ptr<B> place(std::shared_ptr<B> b) {
        b->setSize(100, 30);
        b->setX(50);
        b->setY(50);
        stage->addChild(b);
        frame();
        b->addEventListener(ControlEvent::TRIGGER, [this](Event&) { ++triggers; });
        return b;
    }
    int triggers = 0;
};

TEST_F(ButtonTest, PointerInputDrivesTheStatesAndTriggersOnReleaseInside) {
    struct Step {
        const char* story;
        // Run by the loop below, not when the list is built. Each step starts from the state left
        // by the one before, and triggers is the total so far.
        std::function<void()> input;
        ControlState state;
        int triggers;
    };
    auto b = place(std::make_shared<Button>("OK"));
    const std::vector<Step> steps{
        {"the pointer over the button: hover", [&] { stage->handleMouseMove(60, 60); }, ControlState::Hover, 0},
        {"pressed: down", [&] { stage->handleMouseDown(60, 60); }, ControlState::Down, 0},
        {"dragged out while pressed: up", [&] { stage->handleMouseMove(300, 300); }, ControlState::Up, 0},
        {"back over it while pressed: down again", [&] { stage->handleMouseMove(61, 61); }, ControlState::Down, 0},
        {"released over it: hover and one trigger", [&] { stage->handleMouseUp(61, 61); }, ControlState::Hover, 1},
        {"pressed and released outside: no trigger",
         [&] {
             stage->handleMouseDown(62, 62);
             stage->handleMouseMove(300, 300);
             stage->handleMouseUp(300, 300);
         },
         ControlState::Up, 1},
        {"disabled: input is ignored",
         [&] {
             b->setEnabled(false);
             stage->handleMouseMove(60, 60);
             stage->handleMouseDown(60, 60);
             stage->handleMouseUp(60, 60);
         },
         ControlState::Disabled, 1},
    };
    for (const auto& s : steps) {
        s.input();
        EXPECT_EQ(b->currentState(), s.state) << s.story;
        EXPECT_EQ(triggers, s.triggers) << s.story;
    }
}

TEST_F(ButtonTest, SpaceAndEnterTriggerTheFocusedButton) {
    auto b = place(std::make_shared<Button>("OK"));
    // Key input goes to the object in focus, so the button needs it first. Space waits for the
    // release like a mouse press, while Enter triggers on key down.
    stage->setFocus(b);
    stage->handleKeyDown(Keyboard::SPACE, 32);
    EXPECT_EQ(b->currentState(), ControlState::Down) << "Space held shows the press";
    EXPECT_EQ(triggers, 0);
    stage->handleKeyUp(Keyboard::SPACE, 32);
    EXPECT_EQ(triggers, 1) << "released, it triggers";
    stage->handleKeyDown(Keyboard::ENTER, 13);
    EXPECT_EQ(triggers, 2) << "Enter triggers at once";
}

TEST_F(ButtonTest, SkinsIconsAndTextFormatsFollowTheState) {
    auto b = std::make_shared<Button>("Go");
    auto up = std::make_shared<RectangleSkin>(FillStyle::solidColor(0x111111));
    auto down = std::make_shared<RectangleSkin>(FillStyle::solidColor(0x222222));
    auto downIcon = std::make_shared<RectangleSkin>(FillStyle::solidColor(0x333333));
    downIcon->setSize(8, 8);
    b->setBackgroundSkin(up);
    b->setSkinForState(ControlState::Down, down);
    b->setIconForState(ControlState::Down, downIcon);
    b->setTextFormatForState(ControlState::Down, platform::text::TextFormat("_sans", 20, 0xFF0000));
    place(b);
    EXPECT_EQ(b->currentSkin(), up);
    EXPECT_EQ(b->currentIcon(), nullptr) << "no icon for up";
    stage->handleMouseDown(60, 60);
    // The frame applies the new state's skin, icon and text format before they are checked.
    frame();
    EXPECT_EQ(b->currentSkin(), down) << "the down skin replaces the up skin";
    EXPECT_EQ(up->parent(), nullptr);
    EXPECT_EQ(b->currentIcon(), downIcon);
    EXPECT_EQ(b->textField()->getTextFormat().color, 0xFF0000u);
    EXPECT_EQ(down->width(), 100) << "the skin is stretched to the button";
}

TEST_F(ButtonTest, HandlersCanBeReplaced) {
    auto b = place(std::make_shared<StubbornButton>());
    stage->handleMouseDown(60, 60);
    stage->handleMouseUp(60, 60);
    EXPECT_EQ(b->clicksSwallowed, 1);
    EXPECT_EQ(triggers, 0);
}

TEST_F(ButtonTest, TogglesChecksAndRadios) {
    auto toggle = place(std::make_shared<ToggleButton>("Bold"));
    int changes = 0;
    toggle->addEventListener(Event::CHANGE, [&](Event&) { ++changes; });
    stage->handleMouseDown(60, 60);
    stage->handleMouseUp(60, 60);
    EXPECT_TRUE(toggle->selected()) << "a trigger selects";
    toggle->setSelected(false);
    EXPECT_EQ(changes, 2) << "a change by code is told too";
    toggle->setSelected(false);
    EXPECT_EQ(changes, 2) << "no change, no event";

    auto group = std::make_shared<ToggleGroup>();
    auto a = std::make_shared<Radio>("A"), b = std::make_shared<Radio>("B");
    // Joining order matters: a joins first and is selected, so b joins unselected.
    a->setToggleGroup(group);
    b->setToggleGroup(group);
    EXPECT_TRUE(a->selected()) << "a group that requires a selection selects the first radio joined";
    EXPECT_EQ(group->selectedIndex(), 0);
    // b goes to (0, 100), clear of the toggle that ends at y = 80, so (10, 110) hits b alone.
    b->setSize(100, 30);
    b->setY(100);
    stage->addChild(b);
    frame();
    stage->handleMouseDown(10, 110);
    stage->handleMouseUp(10, 110);
    EXPECT_TRUE(b->selected());
    EXPECT_FALSE(a->selected()) << "selecting one deselects the other";
    EXPECT_EQ(group->selectedIndex(), 1);
    stage->handleMouseDown(10, 110);
    stage->handleMouseUp(10, 110);
    EXPECT_TRUE(b->selected()) << "triggering the selected radio keeps it selected";
    b->setSelected(false);
    EXPECT_TRUE(b->selected()) << "the group keeps its required selection";

    auto check = std::make_shared<Check>("Remember me");
    // The check box is not on the stage, so no frame reaches it and validation is run by hand to
    // create the icon.
    check->validateNow();
    ASSERT_TRUE(std::dynamic_pointer_cast<MultiSkin>(check->icon())) << "the default check box icon has one view per state";
    EXPECT_EQ(check->icon()->width(), 18);
}

TEST_F(ButtonTest, ToggleSwitchFlipsAndMovesItsThumb) {
    auto sw = std::make_shared<ToggleSwitch>();
    stage->addChild(sw);
    frame();
    auto thumb = sw->thumbSkin();
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->x(), 0);
    int changes = 0;
    sw->addEventListener(Event::CHANGE, [&](Event&) { ++changes; });
    // The switch was left at the origin with its own default size, so (5, 5) is on it; the next
    // frame() moves the thumb.
    stage->handleMouseDown(5, 5);
    stage->handleMouseUp(5, 5);
    frame();
    EXPECT_TRUE(sw->selected());
    EXPECT_EQ(thumb->x(), sw->width() - thumb->width()) << "on: the thumb sits at the right end";
    EXPECT_EQ(changes, 1);
}

TEST_F(ButtonTest, AButtonNarrowerThanItsTextEndsItWithAnEllipsisAndOffersItWhole) {
    // Ten pixels a character; the text field's gutter takes four.
    struct Case {
        const char* story;
        double width;
        bool cut;
    };
    auto header = std::make_shared<Button>("Firewall");
    stage->addChild(header);
    frame();
    // "Firewall" is eight characters: 80 pixels plus 4 for the gutter. The paddings are read after
    // the first frame.
    const double whole = 84 + header->paddingLeft() + header->paddingRight();
    for (const Case& c : std::vector<Case>{
             {"a column as wide as its header's text and paddings", whole, false},
             {"a text a little too wide takes some of the paddings", 84, false},
             {"a column dragged narrower than its header's text", 60, true},
             {"wide again", whole + 100, false},
         }) {
        // One button goes through all the widths, so the last case also checks that the tool tip
        // offered while the text was cut is withdrawn. At 60 pixels the text cannot fit its 80; at
        // 84 it just does, once the paddings give way.
        SCOPED_TRACE(c.story);
        header->setWidth(c.width);
        frame();
        EXPECT_EQ(header->textField()->isTruncated(), c.cut);
        EXPECT_GE(header->textField()->x(), 0);
        EXPECT_LE(header->textField()->x() + header->textField()->width(), c.width) << "the text stays inside";
        EXPECT_EQ(header->toolTip(), c.cut ? std::optional<std::string>("Firewall") : std::nullopt);
    }
    header->setToolTip("Sort by firewall");
    // At 40 pixels the text is cut again, yet the tool tip set by the owner wins over the one made
    // from the text.
    header->setWidth(40);
    frame();
    EXPECT_EQ(header->toolTip(), "Sort by firewall") << "the owner's tool tip stays";
}

/*
 * Feeds pointer, key and text events into the stage and checks how the drop-down controls, the
 * stepper, the date picker and drag and drop respond. Input goes to the stage, which passes it to
 * whatever lies under the pointer or has the focus, and results are read back from the control,
 * its pop-up or a log kept by a listener. A frame() has to come between a change and a look at
 * positions or rows, as clicks are aimed by the current layout. Many tests run a table of cases on
 * shared controls, so the order of the cases can matter.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "UiTestSupport.hpp"
#include "platform/collections/ArrayCollection.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/ui/controls/ComboBox.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/NumericStepper.hpp"
#include "platform/ui/controls/PopUpDatePicker.hpp"
#include "platform/ui/controls/PopUpListView.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/dragdrop/DragDrop.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/popups/Callout.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/skins/Skins.hpp"

using namespace platform::ui;
using korvel::testing::Block;
using platform::collections::ArrayCollection;
using platform::display::Keyboard;
using platform::runtime::Event;
using platform::runtime::Value;

// GoogleTest builds a new fixture for each test, so a test may remove or add items in its
// collection without touching the next one.
class DropDownTest : public korvel::testing::UiTest {
protected:
    // The press is aimed at a point in the object's own coordinates and sent through the stage, so
    // a pop-up lying over the object would get it instead. The object must already be laid out. A
    // null object is recorded as a failure and the test goes on, which spares callers a check of
    // their own.
    void click(const platform::display::DisplayObjectPtr& o, double x = 5, double y = 5) {
        if (!o) {
            ADD_FAILURE() << "nothing there to press";
            return;
        }
        const auto p = o->localToGlobal({x, y});
        stage->handleMouseDown(p.x, p.y);
        stage->handleMouseUp(p.x, p.y);
    }
    // A drop-down list and, under it, a combo box over the same items, both on the stage.
    std::pair<PopUpListViewPtr, ComboBoxPtr> listAndCombo(const std::shared_ptr<platform::collections::IList>& items) {
        auto list = std::make_shared<PopUpListView>(items);
        auto combo = std::make_shared<ComboBox>(items);
        // Moves the combo box down so that it does not start on top of the list; the frame() below
        // gives both their places before anyone clicks them.
        combo->setY(40);
        stage->addChild(list);
        stage->addChild(combo);
        frame();
        return {list, combo};
    }
    // Tests refer to these by index: All is 0, Connected 1, Disconnected 2 and Connecting 3. Only
    // one of them starts with "disc", which the typing test relies on.
    std::shared_ptr<ArrayCollection<std::string>> states = std::make_shared<ArrayCollection<std::string>>(
        std::vector<std::string>{"All", "Connected", "Disconnected", "Connecting"});
};

TEST_F(DropDownTest, APopUpListSelectsItsFirstItemAndRaisesChangeOnlyForARealOne) {
    auto list = std::make_shared<PopUpListView>(states);
    stage->addChild(list);
    frame();
    EXPECT_EQ(list->selectedItem(), Value("All")) << "a collection selects its first item";
    EXPECT_EQ(list->button()->text(), std::optional<std::string>("All"));
    std::vector<Value> changes;
    // Added after the first item was selected, so the log starts empty and holds later changes
    // only.
    list->addEventListener(Event::CHANGE, [&](Event&) { changes.push_back(list->selectedItem()); });
    list->setSelectedIndex(0);
    EXPECT_TRUE(changes.empty()) << "the same index raises nothing";

    click(list->button());
    ASSERT_TRUE(list->isOpen());
    auto view = list->listView();
    ASSERT_TRUE(view);
    // The rows and the list's position can be read only once the newly opened view has been laid
    // out.
    frame();
    EXPECT_GE(view->y(), list->localToGlobal({0, list->height()}).y) << "the list drops down under the button";
    EXPECT_GE(view->width(), list->width());
    click(view->indexToItemRenderer(2));
    EXPECT_FALSE(list->isOpen()) << "choosing an item closes the list";
    EXPECT_EQ(changes, (std::vector<Value>{Value("Disconnected")}));

    click(list->button());
    ASSERT_TRUE(list->isOpen());
    // A point on the stage far from both the button and the open list.
    stage->handleMouseDown(700, 500);
    stage->handleMouseUp(700, 500);
    EXPECT_FALSE(list->isOpen()) << "a press outside closes it without a change";
    EXPECT_EQ(changes.size(), 1u);

    // Selecting from code raises a change too. Connecting is index 3, the last item, so removing
    // it below leaves no item at the selected index and the selection falls back to index 2.
    list->setSelectedItem(Value("Connecting"));
    states->removeAt(3);
    EXPECT_EQ(list->selectedItem(), Value("Disconnected")) << "a removed selected item hands over to the one before it";
    // Keys go to the object with the focus, so the button needs it before Up can move the
    // selection from index 2 to 1.
    stage->setFocus(list->button());
    stage->handleKeyDown(Keyboard::UP, 0);
    EXPECT_EQ(list->selectedItem(), Value("Connected")) << "up chooses the item before without opening";
    // The four entries come, in order, from the click on row 2, setSelectedItem(), the removal of
    // the selected item and the Up key. The press outside added none.
    EXPECT_EQ(changes, (std::vector<Value>{Value("Disconnected"), Value("Connecting"), Value("Disconnected"),
                                           Value("Connected")}));
}

TEST_F(DropDownTest, AComboBoxTakesTheTypedItemOrText) {
    auto combo = std::make_shared<ComboBox>(states);
    stage->addChild(combo);
    frame();
    // The text input names the object that takes the keys for it, and the stage's focus must be on
    // that object for typed text to arrive.
    stage->setFocus(combo->textInput()->stageFocusTarget());
    struct Case {
        const char* story;
        std::string typed;
        Value selected;
        int index;
    };
    // A custom item has no place in the collection, hence index -1. "All" comes last because the
    // Escape check after the loop expects it to be the current selection.
    const std::vector<Case> cases{
        {"the first item that starts so, ignoring case", "disc", Value("Disconnected"), 2},
        {"a text no item starts with is the custom item", "Unknown", Value("Unknown"), -1},
        {"an exact text is its item", "All", Value("All"), 0},
    };
    for (const auto& c : cases) {
        // Empties the field so that the new characters do not join the text left by the case
        // before.
        combo->textInput()->setText("");
        frame();
        // Sends one event per character, as a keyboard does, so matching has to work on a text
        // that grows: "d", "di", "dis", "disc".
        for (char ch : c.typed) stage->handleTextInput(std::string(1, ch));
        EXPECT_TRUE(combo->isOpen()) << c.story << ": typing opens the list";
        stage->handleKeyDown(Keyboard::ENTER, 0);
        EXPECT_EQ(combo->selectedItem(), c.selected) << c.story;
        EXPECT_EQ(combo->selectedIndex(), c.index) << c.story;
        EXPECT_FALSE(combo->isOpen()) << c.story;
    }
    // No item starts with "zzz" and custom items are now refused, so the typed text cannot become
    // the selection.
    combo->setAllowCustomSelectedItem(false);
    for (char ch : std::string("zzz")) stage->handleTextInput(std::string(1, ch));
    stage->handleKeyDown(Keyboard::ESCAPE, 0);
    EXPECT_EQ(combo->textInput()->text(), "All") << "Escape shows the selection again";
}

TEST_F(DropDownTest, ANumericStepperKeepsItsValueOnTheStepsWithinItsRange) {
    auto stepper = std::make_shared<NumericStepper>(3, 1, 10, 1);
    stepper->setEditable(false);
    stage->addChild(stepper);
    frame();
    int changes = 0;
    stepper->addEventListener(Event::CHANGE, [&](Event&) { ++changes; });
    struct Case {
        const char* story;
        std::function<void()> act;
        double value;
    };
    // The cases run on one stepper and build on each other: 3 goes to 4, 3, 10, 4, 1 and stays at
    // 1. That makes five changes from six actions. 42 and -3 are brought to the ends of the range
    // 1 to 10, and 4.4 goes to the nearest step.
    const std::vector<Case> cases{
        {"the increment button", [&] { click(stepper->incrementButton()); }, 4},
        {"the decrement button", [&] { click(stepper->decrementButton()); }, 3},
        {"a value past the maximum", [&] { stepper->setValue(42); }, 10},
        {"a value between steps", [&] { stepper->setValue(4.4); }, 4},
        {"a value below the minimum", [&] { stepper->setValue(-3); }, 1},
        {"the decrement button at the minimum", [&] { click(stepper->decrementButton()); }, 1},
    };
    for (const auto& c : cases) {
        c.act();
        frame();
        EXPECT_EQ(stepper->value(), c.value) << c.story;
        // The field shows whole numbers, so the expected double is cast before it is formatted.
        EXPECT_EQ(stepper->textInput()->text(), fmt::format("{}", int(c.value))) << c.story;
    }
    EXPECT_EQ(changes, 5) << "no change at the minimum";
    EXPECT_FALSE(stepper->textInput()->editable()) << "not editable: only the buttons change it";
    EXPECT_FALSE(stepper->decrementButton()->enabled());

    stepper->setEditable(true);
    frame();
    // 7 lies within 1 to 10 and on a step, so Enter takes it unchanged.
    stepper->textInput()->setText("7");
    stage->setFocus(stepper->textInput()->stageFocusTarget());
    stage->handleKeyDown(Keyboard::ENTER, 0);
    EXPECT_EQ(stepper->value(), 7);
    // Cannot be read as a number, so Enter has to keep 7 and also write it back over the text.
    stepper->textInput()->setText("seven");
    stage->handleKeyDown(Keyboard::ENTER, 0);
    EXPECT_EQ(stepper->value(), 7) << "a text that is no number shows the value again";
    EXPECT_EQ(stepper->textInput()->text(), "7");
}

TEST_F(DropDownTest, APopUpDatePickerTakesTheDayChosenInItsCalendar) {
    auto picker = std::make_shared<PopUpDatePicker>();
    // toDate() without an argument gives midnight, and with one it takes the time of day from it.
    // The start is therefore 14:00 on 15 March, which lets the test see whether picking another
    // day loses the hours.
    const auto start = CalendarDate{2024, 3, 15}.toDate(CalendarDate{2024, 3, 15}.toDate() + std::chrono::hours(14));
    picker->setSelectedDate(start);
    stage->addChild(picker);
    frame();
    EXPECT_EQ(picker->textInput()->text(), "03/15/2024");
    int changes = 0;
    // Closing from inside the listener means the picker must cope with its calendar going away
    // while the change is still being raised.
    picker->addEventListener(Event::CHANGE, [&](Event&) {
        ++changes;
        picker->closeDatePicker();
    });
    click(picker->button());
    ASSERT_TRUE(picker->isOpen());
    auto calendar = picker->datePicker();
    frame();
    EXPECT_EQ(calendar->monthTitle()->text(), std::optional<std::string>("March 2024"));
    EXPECT_TRUE(calendar->dayButton(15)->selected());
    // The columns run from Sunday. The 1st, a Friday, is in column 5 and the 3rd, a Sunday, in
    // column 0, so their buttons are 5 widths apart with no gap between columns.
    EXPECT_EQ(calendar->dayButton(1)->x() - calendar->dayButton(3)->x(), 5 * calendar->dayButton(1)->width())
        << "March 2024 begins on a Friday (the 3rd is its first Sunday)";
    click(calendar->dayButton(20));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(picker->isOpen()) << "the owner closed it in its change listener";
    // CalendarDate carries no time of day, so the day is compared here and the hours separately
    // below.
    const CalendarDate chosen = CalendarDate::of(*picker->selectedDate());
    EXPECT_TRUE(chosen == (CalendarDate{2024, 3, 20})) << chosen.year << "-" << chosen.month << "-" << chosen.day;
    const auto midnight = CalendarDate{2024, 3, 20}.toDate();
    EXPECT_EQ(*picker->selectedDate() - midnight, std::chrono::hours(14)) << "the time of day stays";
    frame();
    EXPECT_EQ(picker->textInput()->text(), "03/20/2024");

    // A calendar by itself, never put on the stage: the month arithmetic needs no layout. Months
    // count from 1, so the one after December 2024 is month 1 of 2025.
    auto month = std::make_shared<DatePicker>();
    month->setSelectedDate(CalendarDate{2024, 12, 31}.toDate());
    month->showNextMonth();
    EXPECT_EQ(month->displayedFullYear(), 2025);
    EXPECT_EQ(month->displayedMonth(), 1);
    EXPECT_EQ(CalendarDate::daysInMonth(2024, 2), 29);
    EXPECT_EQ(CalendarDate::daysInMonth(2023, 2), 28);
}

TEST_F(DropDownTest, AnOpenPopUpTakesEscapeAndWhatHoldsItHearsOnlyAnEscapeNobodyTook) {
    // The holder stands for a window that closes on Escape: it counts the Escapes left to it.
    auto holder = std::make_shared<LayoutGroup>();
    stage->addChild(holder);
    int leftToHolder = 0;
    // An Escape that a pop-up took may still arrive here, marked as default-prevented. The mark,
    // not the arrival, tells the holder whether the key is left for it.
    holder->addEventListener(platform::display::KeyboardEvent::KEY_DOWN, [&](Event& e) {
        auto* key = dynamic_cast<platform::display::KeyboardEvent*>(&e);
        if (key && key->keyCode == Keyboard::ESCAPE && !key->isDefaultPrevented()) ++leftToHolder;
    });
    auto list = std::make_shared<PopUpListView>(states);
    auto picker = std::make_shared<PopUpDatePicker>();
    picker->setY(40);
    auto combo = std::make_shared<ComboBox>(states);
    combo->setY(80);
    auto field = std::make_shared<TextInput>();
    field->setY(120);
    for (const auto& c : std::vector<platform::display::DisplayObjectPtr>{list, picker, combo, field})
        holder->addChild(c);
    frame();
    // Declared outside the cases because one lambda fills it and another reads it later; it is
    // used again for the nested pop-ups below.
    CalloutPtr callout;
    struct Case {
        const char* story;
        std::function<void()> open;
        std::function<bool()> isOpen;
        bool taken;
    };
    // Each case sets the focus itself, since the key starts there. In the callout case the focus
    // is on the list's button, outside the callout, and Escape must close it all the same. The
    // error case is the only one not taken, and its pop-up is found by count because the field
    // hands out no pointer to it. It stays open after its case, so it has to be the last.
    for (const Case& c : std::vector<Case>{
             {"an open drop-down list",
              [&] {
                  stage->setFocus(list->button());
                  list->openListView();
              },
              [&] { return list->isOpen(); }, true},
             {"an open calendar",
              [&] {
                  stage->setFocus(picker->button());
                  picker->openDatePicker();
              },
              [&] { return picker->isOpen(); }, true},
             {"a combo box's open list",
              [&] {
                  stage->setFocus(combo->textInput()->stageFocusTarget());
                  combo->openListView();
              },
              [&] { return combo->isOpen(); }, true},
             {"a callout that a press outside dismisses",
              [&] {
                  stage->setFocus(list->button());
                  callout = Callout::show(std::make_shared<Block>(80, 40), list, RelativePosition::Right, false);
              },
              [&] { return callout->isOpen(); }, true},
             {"a field's error, which stays while the field has the focus",
              [&] {
                  field->setErrorString("This field is required.");
                  stage->setFocus(field->stageFocusTarget());
                  frame();
              },
              [&] { return PopUpManager::popUpCount() > 0; }, false},
         }) {
        SCOPED_TRACE(c.story);
        leftToHolder = 0;
        // Opening is followed by a frame and an ASSERT, because a pop-up that never opened would
        // make the closing check pass for nothing.
        c.open();
        frame();
        ASSERT_TRUE(c.isOpen());
        stage->handleKeyDown(Keyboard::ESCAPE, 27);
        EXPECT_EQ(c.isOpen(), !c.taken);
        EXPECT_EQ(leftToHolder, c.taken ? 0 : 1) << "only an Escape nobody took reaches the window";
        // In the error case the first Escape already went to the holder, so only the cases that
        // took it need a second press.
        if (c.taken) {
            stage->handleKeyDown(Keyboard::ESCAPE, 27);
            EXPECT_EQ(leftToHolder, 1) << "with the pop-up gone, the next Escape is the window's";
        }
    }
    // Clears the error so that its pop-up does not take part in the nested test.
    field->setErrorString(std::nullopt);
    frame();

    // Pop-ups over pop-ups: the one opened last takes the first Escape.
    auto inner = std::make_shared<PopUpListView>(states);
    // The list is the callout's content, so opening it puts a second pop-up over the first, and
    // two Escapes are needed to close both.
    callout = Callout::show(inner, field, RelativePosition::Bottom, false);
    frame();
    stage->setFocus(inner->button());
    inner->openListView();
    leftToHolder = 0;
    stage->handleKeyDown(Keyboard::ESCAPE, 27);
    EXPECT_FALSE(inner->isOpen());
    EXPECT_TRUE(callout->isOpen()) << "the list inside the callout closes first";
    stage->handleKeyDown(Keyboard::ESCAPE, 27);
    EXPECT_FALSE(callout->isOpen());
    // Each pop-up took one Escape, so neither of the two reached the holder.
    EXPECT_EQ(leftToHolder, 0);
}

// Two records of the focus must agree after a list closes: the FocusManager holds the drop-down as
// a whole, while the stage holds the inner object that gets the keys. If a row or calendar button
// that is now gone kept the focus, the next key would not reach the drop-down.
TEST_F(DropDownTest, TheKeyboardStaysOnADropDownWhateverClosesItsList) {
    auto focus = FocusManager::install(stage);
    auto list = std::make_shared<PopUpListView>(states);
    auto combo = std::make_shared<ComboBox>(states);
    combo->setY(40);
    auto picker = std::make_shared<PopUpDatePicker>();
    picker->setSelectedDate(CalendarDate{2024, 3, 15}.toDate());
    picker->setY(80);
    // As its owners do: a day chosen closes the calendar.
    picker->addEventListener(Event::CHANGE, [&](Event&) { picker->closeDatePicker(); });
    for (const auto& c : std::vector<std::shared_ptr<UIControl>>{list, combo, picker}) stage->addChild(c);
    frame();
    // The row's renderer is what a pointer presses in an open list.
    auto row = [](const ListViewPtr& view, int i) -> platform::display::DisplayObjectPtr {
        return view ? view->indexToItemRenderer(i) : nullptr;
    };
    struct Case {
        const char* story;
        std::shared_ptr<UIControl> dropDown;
        std::function<void()> open;
        std::function<void()> close;
        std::function<bool()> isOpen;
    };
    // The ways of closing differ in where the press lands: on a row, on the control's own button,
    // or nowhere for Escape. The press on the button is the delicate one, as it lies outside the
    // list and must close it without opening it again. The next-month case moves the calendar from
    // March to April 2024 before day 20 is picked, so the pointer has pressed two things inside
    // the pop-up.
    for (const Case& c : std::vector<Case>{
             {"a drop-down list's row picked by the pointer", list, [&] { click(list->button()); },
              [&] { click(row(list->listView(), 2)); }, [&] { return list->isOpen(); }},
             {"a drop-down list closed by Escape", list, [&] { click(list->button()); },
              [&] { stage->handleKeyDown(Keyboard::ESCAPE, 27); }, [&] { return list->isOpen(); }},
             {"a drop-down list closed by a press on its own button", list, [&] { click(list->button()); },
              [&] { click(list->button()); }, [&] { return list->isOpen(); }},
             {"a combo box's row picked by the pointer", combo, [&] { click(combo->button()); },
              [&] { click(row(combo->listView(), 1)); }, [&] { return combo->isOpen(); }},
             {"a combo box closed by Escape", combo, [&] { click(combo->button()); },
              [&] { stage->handleKeyDown(Keyboard::ESCAPE, 27); }, [&] { return combo->isOpen(); }},
             {"a day picked after the calendar's next-month button", picker,
              [&] {
                  click(picker->button());
                  // The calendar has just opened and needs its layout before one of its buttons
                  // can be pressed.
                  frame();
                  if (auto calendar = picker->datePicker()) click(calendar->nextMonthButton());
              },
              [&] {
                  if (auto calendar = picker->datePicker()) click(calendar->dayButton(20));
              },
              [&] { return picker->isOpen(); }},
             {"a calendar closed by Escape", picker, [&] { click(picker->button()); },
              [&] { stage->handleKeyDown(Keyboard::ESCAPE, 27); }, [&] { return picker->isOpen(); }},
         }) {
        SCOPED_TRACE(c.story);
        // Set again for every case, so a focus lost in one case does not carry over into the next.
        focus->setFocus(c.dropDown);
        c.open();
        frame();
        ASSERT_TRUE(c.isOpen());
        c.close();
        frame();
        EXPECT_FALSE(c.isOpen());
        EXPECT_TRUE(focus->focus() == c.dropDown) << "the drop-down keeps the keyboard";
        EXPECT_TRUE(stage->focus() == c.dropDown->stageFocusTarget()) << "and the keys reach it";
    }
}

// While a list is open there are two indices: the view's own, which the arrows move as a
// highlight, and the control's selection, which changes only when Enter takes over the highlight.
// Escape drops the highlight and leaves the selection.
TEST_F(DropDownTest, AnOpenListIsUsedByKeyboardAlone) {
    auto focus = FocusManager::install(stage);
    auto shown = listAndCombo(states);
    auto list = shown.first;
    auto combo = shown.second;
    struct Case {
        const char* story;
        std::shared_ptr<UIControl> dropDown;
        std::vector<std::uint32_t> keys;  // after the list was opened with Enter (or a combo box's Down)
        int selected;
        bool open;
        int highlighted;  // while still open
    };
    const auto down = Keyboard::DOWN, up = Keyboard::UP, enter = Keyboard::ENTER, escape = Keyboard::ESCAPE;
    // Every case starts from selection 0. The list opens with Enter, which leaves the highlight at
    // 0, so Down twice reaches 2. The combo box opens with Down, which already moves it to 1, so
    // one more Down reaches 2. Highlight -1 is a filler where the list ends up closed.
    for (const Case& c : std::vector<Case>{
             {"the arrows move the highlight and leave the selection", list, {down, down}, 0, true, 2},
             {"Enter picks the highlighted row and closes", list, {down, down, enter}, 2, false, -1},
             {"Up from the top stays on the first row", list, {up, up, enter}, 0, false, -1},
             {"End goes to the last row", list, {Keyboard::END, enter}, 3, false, -1},
             {"Escape closes and keeps the selection", list, {down, escape}, 0, false, -1},
             {"a combo box's Down opens and moves, and moves on", combo, {down}, 0, true, 2},
             {"a combo box's Enter picks", combo, {down, enter}, 2, false, -1},
             {"a combo box's Escape closes and keeps the selection", combo, {down, escape}, 0, false, -1},
         }) {
        SCOPED_TRACE(c.story);
        // Both selections go back to 0, since an earlier case may have picked row 2 or 3.
        list->setSelectedIndex(0);
        combo->setSelectedIndex(0);
        focus->setFocus(c.dropDown);
        frame();
        stage->handleKeyDown(c.dropDown == list ? enter : down, 0);
        frame();
        bool opened = c.dropDown == list ? list->isOpen() : combo->isOpen();
        ASSERT_TRUE(opened) << "the key opens the list";
        for (auto key : c.keys) {
            // A frame after each key lets the list settle before the next one, as between real key
            // presses.
            stage->handleKeyDown(key, 0);
            frame();
        }
        const bool isOpen = c.dropDown == list ? list->isOpen() : combo->isOpen();
        EXPECT_EQ(isOpen, c.open);
        EXPECT_EQ(c.dropDown == list ? list->selectedIndex() : combo->selectedIndex(), c.selected);
        if (isOpen) {
            auto view = c.dropDown == list ? list->listView() : combo->listView();
            EXPECT_EQ(view->selectedIndex(), c.highlighted);
            // Closes a list the case left open, so that the next case starts closed and the focus
            // check below covers this one too.
            stage->handleKeyDown(escape, 27);
        }
        EXPECT_TRUE(focus->focus() == c.dropDown) << "the drop-down keeps the keyboard";
    }
}

TEST_F(DropDownTest, ADropDownWithoutItemsOpensNoList) {
    auto none = std::make_shared<ArrayCollection<std::string>>(std::vector<std::string>{});
    auto shown = listAndCombo(none);
    auto list = shown.first;
    auto combo = shown.second;
    struct Case {
        const char* story;
        std::function<void()> act;
        std::function<bool()> isOpen;
    };
    // The last case relies on the one before it: the Down key goes to the combo box's input
    // because typing "1" gave it the focus. That "1" is also the text checked after the loop.
    for (const Case& c : std::vector<Case>{
             {"a drop-down list's button pressed", [&] { click(list->button()); }, [&] { return list->isOpen(); }},
             {"a combo box's button pressed", [&] { click(combo->button()); }, [&] { return combo->isOpen(); }},
             {"a combo box typed into",
              [&] {
                  stage->setFocus(combo->textInput()->stageFocusTarget());
                  stage->handleTextInput("1");
              },
              [&] { return combo->isOpen(); }},
             {"a combo box's Down", [&] { stage->handleKeyDown(Keyboard::DOWN, 0); }, [&] { return combo->isOpen(); }},
         }) {
        SCOPED_TRACE(c.story);
        c.act();
        frame();
        EXPECT_FALSE(c.isOpen()) << "nothing to choose: no sliver of an empty list";
        EXPECT_EQ(PopUpManager::popUpCount(), 0);
    }
    EXPECT_EQ(combo->textInput()->text(), "1") << "what was typed stays in the field";
    // Added to the same collection the combo box already holds, so it must notice the new item
    // without being given the collection again.
    none->add("10.0.0.1");
    click(combo->button());
    EXPECT_TRUE(combo->isOpen()) << "once it has an item, it opens";
}

TEST_F(DropDownTest, AnOpenListsRowsFillItsWidthAndTheButtonShowsAnArrowAtItsEdge) {
    auto list = std::make_shared<PopUpListView>(states);
    // Much wider than any of the four texts, so a row sized to its text would fail the width check
    // below.
    list->setMinWidth(300);
    stage->addChild(list);
    frame();
    auto button = list->button();
    auto arrow = button->currentIcon();
    ASSERT_TRUE(arrow) << "a drop-down reads as a list to open, not as a field";
    EXPECT_NEAR(arrow->x() + arrow->width(), button->width() - button->paddingRight(), 1)
        << "the arrow stands at the button's right edge";
    EXPECT_NEAR(button->textField()->x(), button->paddingLeft(), 1) << "the text starts at the left";
    // No selection means no button text. The arrow's place must come from the button's width and
    // right padding, not from where a text ends.
    list->setSelectedIndex(-1);
    frame();
    EXPECT_NEAR(arrow->x() + arrow->width(), button->width() - button->paddingRight(), 1) << "also with no text";

    // Opened from code here, as only the geometry of the view is of interest.
    list->openListView();
    frame();
    auto view = list->listView();
    ASSERT_TRUE(view);
    EXPECT_GE(view->width(), 300);
    // One pass for each of the four items in the fixture's collection.
    for (int i = 0; i < 4; ++i) {
        auto row = view->indexToItemRenderer(i);
        ASSERT_TRUE(row) << i;
        // A row fills what the list's left and right padding leave, to within half a pixel.
        EXPECT_NEAR(row->width(), view->width() - view->paddingLeft() - view->paddingRight(), 0.5)
            << "row " << i << "'s highlight and separator span the list, not its text";
    }
}

TEST_F(DropDownTest, TheCalendarIsAnOpaqueBoxWithRoomForEveryMonthsTitle) {
    // Something under the calendar, as the form's labels are under it in the window.
    auto under = std::make_shared<Block>(400, 400);
    // Added before the picker, so it lies beneath the calendar and would show if the calendar's
    // background let it.
    stage->addChild(under);
    auto picker = std::make_shared<PopUpDatePicker>();
    picker->setSelectedDate(CalendarDate{2026, 12, 27}.toDate());
    // A face without a width of its own, as the product's theme gives text inputs: the input is
    // as wide as its text needs.
    picker->textInput()->setBackgroundSkin(std::make_shared<RectangleSkin>(FillStyle::solidColor(0xFFFFFF)));
    stage->addChild(picker);
    frame();
    auto input = picker->textInput();
    // A text field keeps a gutter on either side of its text, so the field must be two gutters
    // wider than the text to avoid cutting it off.
    EXPECT_GE(input->textField()->width(), input->textField()->textWidth() + 2 * platform::text::TextFieldModel::GUTTER)
        << "the date shows whole: " << input->text();

    picker->openDatePicker();
    frame();
    auto calendar = picker->datePicker();
    ASSERT_TRUE(calendar);
    // Taken before any month is changed, as the width every month has to keep.
    const double width = calendar->width();
    // The titles differ a lot in length, from the short May to the long September, so a calendar
    // sized to its title would change its width.
    for (int month : {12, 5, 9}) {
        SCOPED_TRACE(month);
        calendar->showMonth(2026, month);
        frame();
        auto title = calendar->monthTitle();
        // The title is checked against the button on each side, with the calendar's gap kept free
        // on both.
        EXPECT_GE(title->x(),
                  calendar->previousMonthButton()->x() + calendar->previousMonthButton()->width() + calendar->gap());
        EXPECT_LE(title->x() + title->width(), calendar->nextMonthButton()->x() - calendar->gap())
            << "the title keeps clear of the next-month button";
        EXPECT_EQ(calendar->width(), width) << "the buttons stay under the pointer from month to month";
    }
    // Pixels can be read only after the stage has been drawn.
    stage->renderNow();
    // A point in the calendar's padding, where no day button lies.
    const auto corner = calendar->localToGlobal({2, calendar->height() / 2});
    const std::uint32_t shown = korvel::testing::pixel32(stage, int(corner.x), int(corner.y));
    // The top byte of the pixel is its alpha and the lower three are its colour, so opacity and
    // colour are checked apart.
    EXPECT_EQ(shown >> 24, 0xFFu) << "opaque";
    EXPECT_NE(shown & 0xFFFFFF, 0xCCCCCCu) << "the control under the calendar does not show through";
}

namespace {

// A drag source and drop target, as a tab that can be dragged onto another is.
class Tab : public Block, public IDragSource, public IDropTarget {
public:
    using Block::Block;
    // Names of the drag events in the order they arrived, with a suffix when the event says the
    // data was dropped.
    std::vector<std::string> events;
    // Whether the test's listener accepts a drag that enters this tab; false makes it a target
    // that refuses.
    bool accept = true;
};

}  // namespace

// The tabs are 100 wide and start at x 0, 110 and 220, so the pointer at 20, 130 and 240 is over
// the first, second and third.
TEST_F(DropDownTest, ADragRaisesItsEventsOnTheSourceAndTheTargetsItPasses) {
    std::vector<std::shared_ptr<Tab>> tabs;
    for (int i = 0; i < 3; ++i) {
        auto t = std::make_shared<Tab>(100, 30);
        t->setX(i * 110);
        stage->addChild(t);
        for (const auto& type : {DragDropEvent::DRAG_START, DragDropEvent::DRAG_COMPLETE, DragDropEvent::DRAG_ENTER,
                                 DragDropEvent::DRAG_EXIT, DragDropEvent::DRAG_DROP}) {
            // The listener is kept by the tab itself, so a shared pointer in it would make the tab
            // own itself and never be freed. The raw pointer is good for as long as the listener
            // exists.
            auto* raw = t.get();
            t->on<DragDropEvent>(type, [raw, type](DragDropEvent& e) {
                raw->events.push_back(type.name() + (e.isDropped ? "(dropped)" : ""));
                // A target has to accept while the drag enters it, or it will get no drop. Both
                // the tab's own setting and the kind of data must allow it.
                if (type == DragDropEvent::DRAG_ENTER && raw->accept && e.dragData->has("tab"))
                    e.acceptDrag(std::dynamic_pointer_cast<platform::display::DisplayObject>(raw->sharedAs<Tab>()));
            });
        }
        tabs.push_back(t);
    }
    tabs[1]->accept = false;
    frame();
    auto data = std::make_shared<DragData>();
    data->set("tab", Value(0));
    auto avatar = std::make_shared<Block>(20, 20);
    // Gives the stage a pointer position before the drag starts: the avatar then stands at 20 - 10
    // = 10.
    stage->handleMouseMove(20, 10);
    DragDropManager::startDrag(tabs[0], data, avatar, -10, -10);
    EXPECT_TRUE(DragDropManager::isDragging());
    EXPECT_EQ(avatar->x(), 10) << "the avatar follows the pointer at its offset";
    stage->handleMouseMove(130, 10);
    stage->handleMouseMove(240, 10);
    EXPECT_EQ(DragDropManager::dropTarget(), tabs[2]);
    stage->handleMouseUp(240, 10);
    EXPECT_FALSE(DragDropManager::isDragging());
    EXPECT_EQ(avatar->parent(), nullptr);
    // The source lies under the pointer when the drag starts, so it is entered as a target too,
    // and left on the first move. Its completion event tells it that the data was dropped.
    EXPECT_EQ(tabs[0]->events,
              (std::vector<std::string>{"dragStart", "dragEnter", "dragExit", "dragComplete(dropped)"}));
    EXPECT_EQ(tabs[1]->events, (std::vector<std::string>{"dragEnter", "dragExit"}))
        << "a target that does not accept gets no drop";
    // A target that takes the drop gets dragDrop in place of dragExit.
    EXPECT_EQ(tabs[2]->events, (std::vector<std::string>{"dragEnter", "dragDrop(dropped)"}));

    for (auto& t : tabs) t->events.clear();
    // This time the data has no "tab" entry, so the third tab does not accept it although its own
    // setting allows it. There is also no avatar, which a drag can do without.
    DragDropManager::startDrag(tabs[0], std::make_shared<DragData>());
    stage->handleMouseMove(240, 10);
    stage->handleMouseUp(240, 10);
    // The exit comes from the release, as the pointer never leaves the tab.
    EXPECT_EQ(tabs[2]->events, (std::vector<std::string>{"dragEnter", "dragExit"}))
        << "data of another kind is not accepted";
    // Without the suffix: the source learns that the drag ended but nothing was dropped.
    EXPECT_EQ(tabs[0]->events.back(), "dragComplete");
}

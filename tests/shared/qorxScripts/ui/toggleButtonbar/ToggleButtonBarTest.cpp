/*
 * Checks a bar that makes one toggle button per item of its first data provider and keeps those
 * buttons from then on. A click looks up the button's item in the current data, moves the
 * selection there and raises an event, while a selection set by code moves the highlight silently.
 * The cases follow from buttons and data being able to drift apart: later data providers, equal
 * items and items that have gone.
 */
#include <gtest/gtest.h>

#include "platform/collections/ArrayCollection.hpp"
#include "shared/SharedUiTest.hpp"
#include "shared/qorxScripts/ui/toggleButtonbar/ToggleButtonBar.hpp"

using namespace platform::ui;
using platform::collections::ArrayCollection;
using platform::runtime::Value;
using shared::qorxScripts::ui::toggleButtonbar::ToggleButtonBar;

class ToggleButtonBarTest : public korvel::testing::SharedUiTest {
protected:
    std::shared_ptr<ToggleButtonBar> bar(std::vector<std::string> items, int gap = 0) {
        auto b = std::make_shared<ToggleButtonBar>();
        // Has to be set before the data provider, because the gap is read only once, when the
        // buttons are made.
        b->buttonGap = gap;
        b->addEventListener(ToggleButtonBar::ITEM_TRIGGER, [this](platform::runtime::Event&) { ++triggers; });
        stage->addChild(b);
        b->setDataProvider(std::make_shared<ArrayCollection<std::string>>(std::move(items)));
        frame();
        return b;
    }
    static std::vector<bool> shown(const ToggleButtonBar& b) {
        std::vector<bool> out;
        for (const auto& button : b.buttons()) out.push_back(button->selected());
        return out;
    }
    // Counts the events of every bar made in the test, so tests with several bars or earlier
    // clicks set it back to 0 first.
    int triggers = 0;
};

TEST_F(ToggleButtonBarTest, ButtonsAreMadeOnceFromTheFirstDataProvider) {
    auto b = bar({"Grid", "Tree", "Map"}, 4);
    const auto buttons = b->buttons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->text(), "Grid");
    EXPECT_EQ(buttons[2]->text(), "Map");
    EXPECT_EQ(buttons[1]->x(), buttons[0]->x() + buttons[0]->width() + 4) << "buttonGap apart, in order";
    EXPECT_EQ(shown(*b), (std::vector<bool>{true, false, false}));
    // The first button is highlighted and the index is 0 although nothing has been chosen, and
    // only the null item tells the two states apart. That is why a first click on this button
    // still counts as a choice.
    EXPECT_EQ(b->selectedIndex(), 0);
    EXPECT_TRUE(b->selectedItem().isNull()) << "no choice yet";

    auto same = b->dataProvider();
    const auto count = b->validationCount();
    b->setDataProvider(same);
    frame();
    EXPECT_EQ(b->validationCount(), count) << "the same collection again changes nothing";
    b->setDataProvider(std::make_shared<ArrayCollection<std::string>>(std::vector<std::string>{"A"}));
    EXPECT_EQ(b->buttons().size(), 3u) << "a later data provider makes no buttons";
    b->buttonGap = 40;
    b->setInvalid(InvalidationFlag::Layout);
    frame();
    EXPECT_EQ(buttons[1]->x(), buttons[0]->x() + buttons[0]->width() + 4) << "the gap is read once";

    auto empty = bar({});
    EXPECT_TRUE(empty->buttons().empty());
    empty->setDataProvider(std::make_shared<ArrayCollection<std::string>>(std::vector<std::string>{"late"}));
    EXPECT_TRUE(empty->buttons().empty()) << "an empty first data provider means no buttons for good";
}

TEST_F(ToggleButtonBarTest, ChoicesRaiseTheEventAndKeepExactlyOneButtonSelected) {
    struct Step {
        const char* story;
        int press;
        int triggers;
        int index;
        std::vector<bool> shown;
    };
    auto b = bar({"Grid", "Tree", "Map"});
    // The steps build on each other on one bar, so their order matters and triggers is a running
    // total: 1, 2, 2, 3.
    for (const Step& s : std::vector<Step>{
             {"the first button before any other choice counts as a choice", 0, 1, 0, {true, false, false}},
             {"the second button", 1, 2, 1, {false, true, false}},
             {"the selected button again: nothing, and it stays selected", 1, 2, 1, {false, true, false}},
             {"the third button", 2, 3, 2, {false, false, true}},
         }) {
        click(b->buttons()[std::size_t(s.press)]);
        EXPECT_EQ(triggers, s.triggers) << s.story;
        EXPECT_EQ(b->selectedIndex(), s.index) << s.story;
        EXPECT_EQ(b->selectedItem().toString(), b->buttons()[std::size_t(s.index)]->text()) << s.story;
        EXPECT_EQ(shown(*b), s.shown) << s.story;
    }
}

TEST_F(ToggleButtonBarTest, ASelectionByCodeMovesTheHighlightWithoutAnEvent) {
    auto b = bar({"Grid", "Tree", "Map"});
    click(b->buttons()[0]);
    triggers = 0;
    b->setSelectedIndex(2);
    EXPECT_EQ(b->selectedIndex(), 2);
    EXPECT_EQ(b->selectedItem().toString(), "Map");
    EXPECT_EQ(shown(*b), (std::vector<bool>{false, false, true})) << "the highlight follows the selection";
    EXPECT_EQ(triggers, 0);
    click(b->buttons()[0]);
    EXPECT_EQ(triggers, 1) << "the button chosen before the code's selection is a new choice again";
    EXPECT_EQ(b->selectedIndex(), 0);

    struct Case {
        const char* story;
        int index;
    };
    // With three items the accepted indexes run from -1, meaning none, to 2. Both 3 and -2 leave
    // index 0 in place and log one message each.
    for (const Case& c : std::vector<Case>{{"past the end", 3}, {"below none", -2}}) {
        b->setSelectedIndex(c.index);
        EXPECT_EQ(b->selectedIndex(), 0) << c.story << ": ignored";
        EXPECT_EQ(shown(*b), (std::vector<bool>{true, false, false})) << c.story;
    }
    EXPECT_EQ(logged("ignored").size(), 2u) << "and reported";
    b->setSelectedIndex(-1);
    EXPECT_EQ(shown(*b), (std::vector<bool>{false, false, false})) << "none selected shows none";
    EXPECT_TRUE(b->selectedItem().isNull());
}

TEST_F(ToggleButtonBarTest, EqualItemsAndButtonsWhoseItemIsGone) {
    auto twins = bar({"Same", "Same", "Other"});
    click(twins->buttons()[1]);
    // The second button was clicked, but the lookup goes by the item's value and finds "Same" at
    // index 0 first.
    EXPECT_EQ(twins->selectedIndex(), 0) << "the first equal item's index";
    EXPECT_EQ(shown(*twins), (std::vector<bool>{true, false, false})) << "and its button shows selected";

    auto b = bar({"Grid", "Tree"});
    triggers = 0;
    // The bar keeps both buttons while the data now holds only "Grid". Clicking "Tree" finds no
    // item, so the highlight goes back to the first button and the miss is logged.
    b->setDataProvider(std::make_shared<ArrayCollection<std::string>>(std::vector<std::string>{"Grid"}));
    click(b->buttons()[1]);
    EXPECT_EQ(triggers, 0) << "a button whose item the data no longer holds chooses nothing";
    EXPECT_EQ(shown(*b), (std::vector<bool>{true, false}));
    EXPECT_EQ(logged("not in the data provider").size(), 1u);
}

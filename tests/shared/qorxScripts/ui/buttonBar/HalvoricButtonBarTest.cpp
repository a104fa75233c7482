/*
 * Fills a button bar from a list of items, presses its buttons through the stage and reads back
 * its selection and a count of trigger events. The fixture puts an empty bar on the stage, and
 * each test supplies data through fill(). The tests rest on one rule: the buttons are made from
 * the first data and stay bound to those items, so a later data provider changes where a pressed
 * item is found, but not the buttons.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "shared/SharedUiTest.hpp"
#include "shared/qorxScripts/ui/buttonBar/HalvoricButtonBar.hpp"

using namespace platform::ui;
using shared::qorxScripts::ui::buttonBar::ButtonBarItem;
using shared::qorxScripts::ui::buttonBar::ButtonBarItemPtr;
using shared::qorxScripts::ui::buttonBar::HalvoricButtonBar;

class HalvoricButtonBarTest : public korvel::testing::SharedUiTest {
protected:
    void SetUp() override {
        SharedUiTest::SetUp();
        items = {std::make_shared<ButtonBarItem>("Connect"), std::make_shared<ButtonBarItem>("Disconnect", false),
                 std::make_shared<ButtonBarItem>("Refresh")};
        b = std::make_shared<HalvoricButtonBar>();
        b->addEventListener(HalvoricButtonBar::ITEM_TRIGGER, [this](platform::runtime::Event&) { ++triggers; });
        stage->addChild(b);
    }
    // The variant is set before the data because buttons already made keep the one they got. The
    // new collection holds the same item objects as the fixture's vector, so a later change to
    // items[0] is also a change to the bar's data.
    void fill(std::optional<std::string> variant = std::nullopt) {
        b->buttonVariant = std::move(variant);
        b->setDataProvider(std::make_shared<HalvoricButtonBar::Items>(items));
        frame();
    }
    std::vector<ButtonBarItemPtr> items;
    std::shared_ptr<HalvoricButtonBar> b;
    int triggers = 0;
};

TEST_F(HalvoricButtonBarTest, OneButtonPerItemWithItsTextEnabledStateAndVariant) {
    fill("native-section-button");
    const auto buttons = b->buttons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->text(), "Connect");
    EXPECT_FALSE(buttons[1]->enabled()) << "the item's enabled state";
    EXPECT_TRUE(buttons[2]->enabled());
    for (const auto& button : buttons) EXPECT_EQ(button->variant(), "native-section-button");
    // Index and item are separate state: before a press the index is already 0 while the item is
    // still null.
    EXPECT_EQ(b->selectedIndex(), 0);
    EXPECT_EQ(b->selectedItem(), nullptr) << "until a press";
    b->buttonVariant = "other";
    b->setDataProvider(std::make_shared<HalvoricButtonBar::Items>(std::vector<ButtonBarItemPtr>{items[0]}));
    EXPECT_EQ(b->buttons().size(), 3u) << "the buttons are made once";
    EXPECT_EQ(b->buttons()[0]->variant(), "native-section-button");
    EXPECT_TRUE(ButtonBarItem("Only text").isEnabled()) << "an item made with a text alone is enabled";
}

TEST_F(HalvoricButtonBarTest, EveryPressRaisesTheEventAlsoForAnItemTheDataNoLongerHolds) {
    fill();
    click(b->buttons()[2]);
    click(b->buttons()[2]);
    EXPECT_EQ(triggers, 2) << "a second press of the same button counts";
    EXPECT_EQ(b->selectedIndex(), 2);
    EXPECT_EQ(b->selectedItem(), items[2]);
    b->setSelectedIndex(1);
    EXPECT_EQ(b->selectedIndex(), 1);
    EXPECT_EQ(b->selectedItem(), items[2]) << "a selection by code records the index only";
    EXPECT_EQ(triggers, 2);

    // The data now holds items[2] alone, but button 0 still belongs to items[0]. Its press looks
    // for items[0], finds nothing and gives -1, yet still counts as the third trigger.
    b->setDataProvider(std::make_shared<HalvoricButtonBar::Items>(std::vector<ButtonBarItemPtr>{items[2]}));
    click(b->buttons()[0]);
    EXPECT_EQ(b->selectedItem(), items[0]);
    EXPECT_EQ(b->selectedIndex(), -1) << "the data no longer holds the pressed button's item";
    EXPECT_EQ(triggers, 3);
}

TEST_F(HalvoricButtonBarTest, ItemChangesShowWhenTheBarIsAskedToCopyThemAgain) {
    fill();
    items[0]->setText("Connect all");
    items[1]->setIsEnabled(true);
    EXPECT_EQ(b->buttons()[0]->text(), "Connect") << "items announce nothing";
    b->updateItemAtIndex(0);
    EXPECT_EQ(b->buttons()[0]->text(), "Connect all");
    EXPECT_FALSE(b->buttons()[1]->enabled()) << "the other buttons are untouched";
    b->updateAllItems();
    EXPECT_TRUE(b->buttons()[1]->enabled());
    EXPECT_THROW(b->updateItemAtIndex(3), std::out_of_range);

    auto stranger = std::make_shared<ButtonBarItem>("New");
    b->setDataProvider(std::make_shared<HalvoricButtonBar::Items>(std::vector<ButtonBarItemPtr>{stranger}));
    // The update goes from the item to its own button, not from position to position; otherwise
    // button 0 would now read "New".
    b->updateItemAtIndex(0);
    for (const auto& button : b->buttons()) EXPECT_NE(button->text(), "New") << "an item without a button changes none";
    b->setDataProvider(nullptr);
    b->updateItemAtIndex(0);  // no data to read: nothing happens
    // Without data the pressed item cannot be found, so the index becomes -1 here too.
    click(b->buttons()[1]);
    EXPECT_EQ(b->selectedIndex(), -1);
}

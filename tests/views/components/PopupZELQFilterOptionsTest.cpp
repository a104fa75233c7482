// The Adjust View pop-up: its rows and their controls, one event per use carrying the option
// (with a switch's new state written into it first), and rows that keep one control however
// often they are recycled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/ToggleSwitch.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/views/ViewsTest.hpp"
#include "views/components/PopupZELQFilterOptions.hpp"
#include "views/components/ZELQFilterOptionItemRenderer.hpp"
#include "views/components/ZELQTreeListView.hpp"

namespace views::components {
namespace {

using platform::runtime::Event;
using platform::runtime::Value;
using shared::qorxScripts::events::GeneralEvent;
using namespace platform::ui;
using Type = ZELQFilterOptionComponentType;

// Each test gets a pop-up with three options, two shown as buttons and one as a switch, already
// added to the stage. The fixture keeps the option pointers in options and logs every user action
// as text in used, so a test can compare both sides of the exchange.
class PopupZELQFilterOptionsTest : public ::korvel::testing::ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        // The two button options leave componentValue unset, so their log entries are the bare
        // label. The switch option starts at false, which is a set value and therefore logs as on
        // or off.
        options = {std::make_shared<ZELQFilterOption>(ZELQTreeListView::OPT_EXPAND_ALL, Type::Button, "Expand"),
                   std::make_shared<ZELQFilterOption>(ZELQTreeListView::OPT_COLLAPSE_ALL, Type::Button, "Collapse"),
                   std::make_shared<ZELQFilterOption>(ZELQTreeListView::OPT_DISCONNECT_ONLY, Type::ToggleSwitch,
                                                      std::nullopt, false)};
        popup = std::make_shared<PopupZELQFilterOptions>();
        // The collection holds the same option pointers as options. That is why a row can be
        // looked up by options[i], and why a row's write to its option can be read there.
        popup->setDataProvider(std::make_shared<platform::collections::ArrayCollection<ZELQFilterOptionPtr>>(options));
        popup->setWidth(320);
        popup->setHeight(34 * 3);
        app->addChild(popup);
        // The listener sits on the pop-up, not on a row, so an event counts only if it arrives
        // here. The text is built while the event is handled and so records the switch state of
        // that moment, for example "Disconnected Only on". An event of another type, or one
        // without an option, is logged as "no option" instead of being dropped.
        popup->addEventListener(ZELQFilterOptionItemRenderer::EVENT_ON_USER_ACTION, [this](Event& e) {
            auto* event = dynamic_cast<GeneralEvent*>(&e);
            auto option = event ? event->data().asObjectOf<ZELQFilterOption>() : nullptr;
            used.push_back(option ? option->label +
                                        (option->componentValue ? (*option->componentValue ? " on" : " off") : "")
                                  : "no option");
        });
        // The rows are looked up only after this frame, once the list has had a pass to build
        // them.
        frame();
    }
    // Gives null when the pop-up has no renderer for option i or one of another type. Here i is
    // the position in options, not a child index.
    std::shared_ptr<ZELQFilterOptionItemRenderer> row(std::size_t i) const {
        return std::dynamic_pointer_cast<ZELQFilterOptionItemRenderer>(popup->itemToItemRenderer(Value(options[i])));
    }
    // Dispatches the trigger straight at the control, with no mouse position or hit test, so a
    // control that has left the stage can be pressed too.
    static void press(const std::shared_ptr<UIControl>& button) {
        button->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    }

    std::vector<ZELQFilterOptionPtr> options;
    std::shared_ptr<PopupZELQFilterOptions> popup;
    std::vector<std::string> used;
};

TEST_F(PopupZELQFilterOptionsTest, ItShowsACaptionAndTheOptionsControlOnEachRow) {
    struct Row {
        std::string caption;
        std::string control;
    };
    const std::vector<Row> expected = {
        {"Expand All", "button Expand"}, {"Collapse All", "button Collapse"}, {"Disconnected Only", "switch off"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto r = row(i);
        ASSERT_NE(r, nullptr) << expected[i].caption;
        EXPECT_EQ(r->lblTitle->text(), expected[i].caption);
        // Stays "none" when the row has no control or one of an unexpected kind, so the comparison
        // fails with a readable word and not with a null access.
        std::string control = "none";
        if (auto b = std::dynamic_pointer_cast<Button>(r->control.lock())) control = "button " + b->text().value_or("");
        if (auto t = std::dynamic_pointer_cast<ToggleSwitch>(r->control.lock()))
            control = std::string("switch ") + (t->selected() ? "on" : "off");
        EXPECT_EQ(control, expected[i].control);
        EXPECT_GT(r->control->x(), r->lblTitle->x() + r->lblTitle->width())
            << "the control stands right of the caption";
    }
    // Three rows of 34 make 102, the height set in the fixture, which the pop-up must keep after
    // layout.
    EXPECT_EQ(popup->height(), 102);
    EXPECT_FALSE(popup->selectable()) << "rows are never selected";
}

TEST_F(PopupZELQFilterOptionsTest, EachUseRaisesOneEventOnThePopUpCarryingTheOption) {
    press(row(0)->control);
    EXPECT_EQ(used, std::vector<std::string>{"Expand All"});
    auto toggle = std::dynamic_pointer_cast<ToggleSwitch>(row(2)->control.lock());
    // Setting the switch from code must raise the same event as a user's press. One button press
    // and two changes therefore give three entries in all.
    toggle->setSelected(true);
    EXPECT_EQ(options[2]->componentValue, true) << "the switch writes into the shared option";
    toggle->setSelected(false);
    EXPECT_EQ(used, (std::vector<std::string>{"Expand All", "Disconnected Only on", "Disconnected Only off"}))
        << "the option carries the new state when the listener hears it";
}

TEST_F(PopupZELQFilterOptionsTest, ARecycledRowHasOneControlAndItsOldControlIsSilent) {
    auto r = row(0);
    // Held here, so that the removed control can still be pressed.
    std::shared_ptr<platform::ui::UIControl> old = r->control;
    // The order is that of recycling: reset, then empty data, then a new option. The frame between
    // the two setData calls lets the row settle without an option, so the second control is built
    // from a cleared row.
    r->resetFields();
    r->setData(Value());
    frame();
    r->setData(Value(options[1]));
    frame();
    ASSERT_NE(r->control, nullptr);
    // Both options use a Button, so only the pointer shows that the control was replaced and not
    // kept.
    EXPECT_NE(r->control, old);
    int controls = 0;
    for (int i = 0; i < r->numChildren(); ++i)
        controls += std::dynamic_pointer_cast<Button>(r->getChildAt(i)) != nullptr;
    EXPECT_EQ(controls, 1) << "a second control would sit beside the first";
    // The old button is still alive through the pointer held above. An entry in used would mean
    // that it still reports for the row, which now stands for another option.
    press(old);
    EXPECT_TRUE(used.empty()) << "the removed button no longer speaks for the row";
    press(r->control);
    EXPECT_EQ(used, std::vector<std::string>{"Collapse All"});
}

TEST_F(PopupZELQFilterOptionsTest, AnOptionWithoutAKnownControlShowsOnlyItsCaption) {
    // This renderer stands alone on the stage, outside the pop-up. Its option has a label but no
    // component type, so no control is made and the caption must still appear.
    auto r = std::make_shared<ZELQFilterOptionItemRenderer>();
    app->addChild(r);
    r->setData(Value(std::make_shared<ZELQFilterOption>("Odd", std::nullopt)));
    frame();
    EXPECT_EQ(r->lblTitle->text(), "Odd");
    EXPECT_EQ(r->control, nullptr);
}

}  // namespace
}  // namespace views::components

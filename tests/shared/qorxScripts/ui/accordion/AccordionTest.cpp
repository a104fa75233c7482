/*
 * Drives an accordion on a stage with presses and with selections made by code, and reads back
 * which headers and contents it stacks. The fixture builds the accordion from a list of sections,
 * keeps that list and counts the change events. Its order helper turns the stacked children into
 * short labels, so one comparison shows both the position of the content and that only one section
 * is open. A selection by code takes effect at the next frame, so the tests run a frame before
 * they look at its result.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/display/Sprite.hpp"
#include "shared/SharedUiTest.hpp"
#include "shared/qorxScripts/ui/accordion/Accordion.hpp"
#include "shared/qorxScripts/ui/accordion/interfaces/IAccordionView.hpp"

using namespace platform::ui;
using shared::qorxScripts::ui::accordion::Accordion;
using shared::qorxScripts::ui::accordion::AccordionItem;
using shared::qorxScripts::ui::accordion::AccordionItemPtr;

namespace {

// It needs no constructor arguments, so withClass can make it when its section first opens.
class Section : public korvel::testing::Block {
public:
    Section() : Block(100, 40) {}
};

// Content that wants to know its position. The index starts at -1, so any other value must have
// come from the accordion.
class PlacedSection : public korvel::testing::Block,
                      public shared::qorxScripts::ui::accordion::interfaces::IAccordionView {
public:
    PlacedSection() : Block(100, 40) {}
    int index() const override { return index_; }
    void setIndex(int v) override { index_ = v; }

private:
    int index_ = -1;
};

}  // namespace

class AccordionTest : public korvel::testing::SharedUiTest {
protected:
    // The sections are copied into items before the argument is moved away. The listener is added
    // before the first frame, so an event raised by the initial opening would be counted too.
    std::shared_ptr<Accordion> make(std::vector<AccordionItemPtr> sections) {
        items = sections;
        auto a = std::make_shared<Accordion>(std::make_shared<Accordion::Items>(std::move(sections)));
        a->setSize(300, 400);
        a->addEventListener(Accordion::EVENT_ITEM_CHANGED, [this](platform::runtime::Event&) { ++changes; });
        stage->addChild(a);
        frame();
        return a;
    }
    // The accordion's children the layout stacks, as "H0" for a header and "C0" for content.
    std::vector<std::string> order(const Accordion& a) const {
        std::vector<std::string> out;
        // The labels are listed in stacking order, while the digit is the section's place in
        // items. A section that has not opened has no view, so it yields no "C" label, and
        // children that match nothing are left out.
        for (const auto& child : a.items()) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (child == a.itemToButtonBarItemRenderer(items[i])) out.push_back("H" + std::to_string(i));
                if (child == items[i]->viewInstance) out.push_back("C" + std::to_string(i));
            }
        }
        return out;
    }
    std::vector<AccordionItemPtr> items;
    int changes = 0;
};

TEST_F(AccordionTest, TheFirstSectionOpensUnderItsHeaderAndContentIsMadeOnFirstUse) {
    auto a = make({AccordionItem::withClass<Section>("Connection"), AccordionItem::withClass<Section>("Proxy"),
                   AccordionItem::withClass<Section>("Logs")});
    EXPECT_EQ(order(*a), (std::vector<std::string>{"H0", "C0", "H1", "H2"}));
    EXPECT_EQ(a->itemToButtonBarItemRenderer(items[1])->text(), ":: Proxy");
    EXPECT_TRUE(items[0]->viewInstance);
    EXPECT_FALSE(items[1]->viewInstance) << "not made before it opens";
    EXPECT_EQ(a->selectedIndex(), 0);
    EXPECT_EQ(a->selectedItem(), items[0]);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(a->maxSelectedIndex(), 2);
    // The highest index is the number of sections less one, so an accordion without sections gives
    // -1.
    EXPECT_EQ(Accordion().maxSelectedIndex(), -1);

    // The number of changes is the running total and not the number for one step: the three
    // presses lead to 1, 1 and 2.
    struct Step {
        const char* story;
        int press;
        std::vector<std::string> order;
        int changes;
    };
    // Kept to show that a section which is closed and opened again brings back the same object,
    // with whatever state it holds.
    auto first = items[0]->viewInstance;
    for (const Step& s : std::vector<Step>{
             {"pressing the third header opens it under its header", 2, {"H0", "H1", "H2", "C2"}, 1},
             {"pressing it again changes nothing", 2, {"H0", "H1", "H2", "C2"}, 1},
             {"the first section comes back", 0, {"H0", "C0", "H1", "H2"}, 2},
         }) {
        click(a->itemToButtonBarItemRenderer(items[std::size_t(s.press)]));
        frame();
        EXPECT_EQ(order(*a), s.order) << s.story;
        EXPECT_EQ(changes, s.changes) << s.story;
        EXPECT_EQ(a->selectedIndex(), s.press) << s.story;
    }
    EXPECT_EQ(items[0]->viewInstance, first) << "content is kept, not made again";
}

TEST_F(AccordionTest, ASelectionByCodeShowsAtTheNextValidation) {
    auto a = make({AccordionItem::withClass<Section>("A"), AccordionItem::withClass<Section>("B"),
                   AccordionItem::withClass<Section>("C")});
    a->setSelectedIndex(0);
    frame();
    EXPECT_EQ(changes, 0) << "the index it already has: nothing";
    // The index is stored at once, but the content and the event wait for validation. Code that
    // needs the new content must let a frame pass first.
    a->setSelectedIndex(1);
    EXPECT_EQ(changes, 0) << "no event at once";
    frame();
    EXPECT_EQ(order(*a), (std::vector<std::string>{"H0", "H1", "C1", "H2"}));
    EXPECT_EQ(changes, 1);

    // From here on, the selection and the content shown disagree: the index is -1 while section 1
    // stays open. The next press must therefore take off what is really shown, since the index no
    // longer names it.
    a->setSelectedItem(std::make_shared<AccordionItem>());
    EXPECT_EQ(a->selectedIndex(), -1) << "an item that is not a section selects nothing";
    EXPECT_EQ(a->selectedItem(), nullptr);
    frame();
    EXPECT_EQ(order(*a), (std::vector<std::string>{"H0", "H1", "C1", "H2"})) << "the content shown stays";
    click(a->itemToButtonBarItemRenderer(items[2]));
    EXPECT_EQ(order(*a), (std::vector<std::string>{"H0", "H1", "H2", "C2"}))
        << "a press with nothing selected takes off what shows";

    // The selection of 0 is still waiting when the header of 1 is pressed. If it were carried out
    // later, it would override the press or leave both C0 and C1 in the stack.
    a->setSelectedIndex(0);
    click(a->itemToButtonBarItemRenderer(items[1]));
    frame();
    EXPECT_EQ(order(*a), (std::vector<std::string>{"H0", "H1", "C1", "H2"}))
        << "a press before the code's selection showed wins, and one section shows";
    EXPECT_EQ(a->selectedIndex(), 1);

    // With three sections the highest index is 2, so 3 is just past the end, and -2 lies below the
    // -1 that means no selection. Each is logged once, hence two lines.
    for (int bad : {3, -2}) {
        a->setSelectedIndex(bad);
        EXPECT_EQ(a->selectedIndex(), 1) << bad << " is ignored before it is stored";
    }
    EXPECT_EQ(logged("ignored").size(), 2u);
}

TEST_F(AccordionTest, ContentLearnsItsPositionAndMustBeAControl) {
    auto placed = std::make_shared<PlacedSection>();
    auto a = make({AccordionItem::withClass<Section>("A"), AccordionItem::withClass<Section>("B"),
                   AccordionItem::withDisplayObject(placed, "C"),
                   AccordionItem::withDisplayObject(std::make_shared<platform::display::Sprite>(), "D")});
    // Positions count from zero, so the third section learns 2.
    click(a->itemToButtonBarItemRenderer(items[2]));
    EXPECT_EQ(placed->index(), 2);
    try {
        // The type of the content is checked only when its section opens, so building the
        // accordion with a plain sprite succeeds and the press is what throws.
        click(a->itemToButtonBarItemRenderer(items[3]));
        FAIL() << "a plain display object is refused";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), Accordion::ONLY_CONTROLS);
    }

    // This can be created but not displayed, so getView answers with null and does not throw.
    class NotAView : public platform::runtime::Object {};
    auto item = AccordionItem::withClass<NotAView>("E");
    EXPECT_EQ(item->getView(nullptr), nullptr) << "a type that makes no display object gives nothing";
    auto made = 0;
    auto fn = AccordionItem::withFunction(
        [&made] {
            ++made;
            return std::make_shared<Section>();
        },
        "F");
    // Asked twice, but the function runs once: the first result is stored and handed out again.
    auto v = fn->getView(nullptr);
    EXPECT_EQ(fn->getView(nullptr), v);
    EXPECT_EQ(made, 1) << "the function's view is kept";
    // The counter is shared by all items, so its value depends on how many were made before. The
    // test therefore compares with the value read here: if that is 7, the next two items get "7"
    // and "8".
    const int before = AccordionItem::internalIDCounter();
    EXPECT_EQ(std::make_shared<AccordionItem>()->internalID, std::to_string(before));
    EXPECT_EQ(std::make_shared<AccordionItem>()->internalID, std::to_string(before + 1));
    EXPECT_EQ(AccordionItem().viewText, "");
}

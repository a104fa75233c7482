// The shared item renderers: check boxes and radios that tell a user's change from a row being
// shown, the ordering cell's arrows and moves, and the wrapping text cells.
#include <gtest/gtest.h>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/ui/controls/GridView.hpp"
#include "platform/ui/controls/GridViewColumn.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "shared/qorxScripts/interfaces/ISelectable.hpp"
#include "shared/views/ViewsTest.hpp"
#include "shared/views/renderers/CheckboxRenderer.hpp"
#include "shared/views/renderers/GridRowOrderingRenderer.hpp"
#include "shared/views/renderers/GridViewColumnMultiline.hpp"

namespace shared::views::renderers {
namespace {

using platform::runtime::Value;
using namespace platform::ui;

// A row item that counts how often its state is written. The starting state goes in through the
// constructor and is not counted, so a writes value of 0 means that a renderer only read the item.
class Record : public platform::runtime::Object, public qorxScripts::interfaces::ISelectable {
public:
    explicit Record(bool selected) : selected_(selected) {}
    bool isSelected() const override { return selected_; }
    void setIsSelected(bool v) override {
        selected_ = v;
        ++writes;
    }
    int writes = 0;

private:
    bool selected_;
};

// Shared ground for the renderer tests: placed() puts a renderer on the stage and counts the
// selections it announces. Comparing that count with what was written into the item tells a change
// by the user from a row that is merely being shown.
class RenderersTest : public ::korvel::testing::ViewsTest {
protected:
    template <class R>
    std::shared_ptr<R> placed() {
        auto r = std::make_shared<R>();
        app->addChild(r);
        // The listener holds a raw pointer, since a shared one would make the renderer own itself
        // through its own listener. The check of the current target counts an event only when it
        // is being delivered at this renderer.
        r->addEventListener(CheckboxRenderer::EVENT_ITEM_SELECT, [this, raw = r.get()](platform::runtime::Event& e) {
            if (e.currentTarget() == static_cast<platform::runtime::EventDispatcher*>(raw)) ++selects[raw];
        });
        frame();
        return r;
    }
    // Keyed by the renderer's address. Looking up a renderer that never announced anything creates
    // an entry of 0, so tests can compare without checking first.
    std::map<const void*, int> selects;
};

TEST_F(RenderersTest, ACheckBoxShowsItsItemAndOnlyAUserChangeWritesAndAnnounces) {
    auto cell = placed<GridViewCheckboxRenderer>();
    auto ticked = std::make_shared<Record>(true);
    auto clear = std::make_shared<Record>(false);
    // The renderer's own state is set to the opposite of the item's, so a ticked box can only have
    // come from the item.
    cell->setIsSelected(false);
    cell->setData(Value(ticked));
    frame();
    EXPECT_TRUE(cell->cbSelect->selected()) << "the item's state wins over the renderer's own";
    cell->setData(Value(clear));
    // The box goes from ticked to clear in this frame because the row changed. That is the case in
    // which a change handler could mistake the new row for a toggle and write into it.
    frame();
    EXPECT_FALSE(cell->cbSelect->selected());
    EXPECT_EQ(selects[cell.get()], 0) << "showing another row is no toggle";
    EXPECT_EQ(clear->writes, 0) << "and writes nothing into the new row";
    EXPECT_EQ(ticked->writes, 0);

    cell->cbSelect->setSelected(true);  // what a click does
    EXPECT_TRUE(clear->isSelected());
    EXPECT_EQ(selects[cell.get()], 1);
    EXPECT_TRUE(cell->isSelected()) << "the box's state, read right after the change";
}

TEST_F(RenderersTest, ACheckBoxWithoutAnItemStateShowsItsOwnAndStillAnnouncesAToggle) {
    struct Row {
        std::string story;
        Value item;
    };
    // Neither item offers a selection state: one is empty, the other a map that lacks the field.
    // The renderer falls back on its own state, and a toggle is announced without adding the field
    // to the map.
    for (const auto& row :
         std::vector<Row>{{"no item", Value()}, {"a map without the field", Value::map({{"name", Value("fw-1")}})}}) {
        auto cell = placed<CheckboxRenderer>();
        cell->setIsSelected(true);
        cell->setText("Log");
        cell->setData(row.item);
        frame();
        EXPECT_TRUE(cell->cbSelect->selected()) << row.story;
        EXPECT_EQ(cell->cbSelect->text(), "Log") << row.story;
        cell->cbSelect->setSelected(false);
        EXPECT_EQ(selects[cell.get()], 1) << row.story;
        EXPECT_EQ(cell->data(), row.item) << row.story << ": nothing written";
    }
}

TEST_F(RenderersTest, AMapItemTakesTheUsersChangeAndANullTextKeepsThePreviousOne) {
    auto cell = placed<CheckboxRenderer>();
    cell->setText("first");
    cell->setData(Value::map({{"isSelected", Value(false)}}));
    frame();
    // A missing text leaves the label as it was, while the new item still changes the box.
    cell->setText(std::nullopt);
    cell->setData(Value::map({{"isSelected", Value(true)}}));
    frame();
    EXPECT_TRUE(cell->cbSelect->selected());
    EXPECT_EQ(cell->cbSelect->text(), "first");
    EXPECT_EQ(selects[cell.get()], 0);
    // With the field present in the map, the user's change is written back into it, unlike in the
    // case without the field.
    cell->cbSelect->setSelected(false);
    EXPECT_EQ(cell->data().get("isSelected"), Value(false));
    EXPECT_EQ(selects[cell.get()], 1);
}

TEST_F(RenderersTest, ADisabledCheckBoxStaysDisabled) {
    auto cell = placed<CheckboxRenderer>();
    cell->setIsEditable(false);
    frame();
    EXPECT_FALSE(cell->cbSelect->enabled());
    // Allowing editing again does not enable the box, so the first false is final for this
    // renderer.
    cell->setIsEditable(true);
    frame();
    EXPECT_FALSE(cell->cbSelect->enabled());
}

TEST_F(RenderersTest, RadiosOfOneGroupAnnounceOnlyTheirOwnSelectionAndFallSilentAfterReset) {
    auto group = std::make_shared<ToggleGroup>();
    // Lets the group stand without a selection, which the reset below needs when it takes the
    // selected radio away.
    group->setRequireSelection(false);
    auto first = placed<RadioRenderer>();
    auto second = placed<GridViewRadioRenderer>();
    first->setToggleGroup(group);
    second->setToggleGroup(group);
    first->setText("a");
    frame();
    first->rbSelect()->setSelected(true);
    // Selecting the second radio makes the group deselect the first. Only the radio that becomes
    // selected announces itself, so the first one's count stays at 1 and does not reach 2.
    second->rbSelect()->setSelected(true);
    EXPECT_EQ(selects[first.get()], 1);
    EXPECT_EQ(selects[second.get()], 1) << "the deselected first one says nothing";
    EXPECT_FALSE(first->isSelected());
    second->resetFields();
    EXPECT_FALSE(second->isSelected());
    // A negative index means that the radio is no longer in the group. The reset has thus cleared
    // the selection, left the group and stopped the announcements.
    EXPECT_LT(group->getItemIndex(second->rbSelect().get()), 0);
    second->rbSelect()->setSelected(true);
    EXPECT_EQ(selects[second.get()], 1) << "silent after its reset";
}

// Adds a grid with a single ordering column over three plain values. The renderers are made by the
// grid and not by placed(), because the arrows depend on a row's index and on the number of rows.
class OrderingTest : public RenderersTest {
protected:
    void SetUp() override {
        RenderersTest::SetUp();
        items = std::make_shared<platform::collections::ArrayCollection<Value>>(
            std::vector<Value>{Value("item 0"), Value("item 1"), Value("item 2")});
        auto column = std::make_shared<GridViewColumn>("Order");
        column->setCellRendererRecycler(GridView::CellRecycler::withClass<GridRowOrderingRenderer>());
        grid = std::make_shared<GridView>(items, std::make_shared<GridView::Columns>(std::vector{column}));
        grid->setWidth(200);
        grid->setHeight(300);
        app->addChild(grid);
        frame();
    }
    // Asks the grid on every call instead of keeping a pointer, so a test always gets the renderer
    // that stands at that row after the last move. It is null if the row has none.
    std::shared_ptr<GridRowOrderingRenderer> cell(int row) {
        return std::dynamic_pointer_cast<GridRowOrderingRenderer>(grid->cellRendererAt(row, 0));
    }
    std::shared_ptr<platform::collections::ArrayCollection<Value>> items;
    std::shared_ptr<GridView> grid;
};

TEST_F(OrderingTest, ArrowsFollowTheRowsPlaceAndMoveItsItem) {
    struct Row {
        int row;
        bool up, down;
    };
    // The first row cannot go up, the last cannot go down, and the middle one can do both.
    for (const auto& r : std::vector<Row>{{0, false, true}, {1, true, true}, {2, true, false}}) {
        ASSERT_NE(cell(r.row), nullptr);
        EXPECT_EQ(cell(r.row)->btnUp->visible(), r.up) << "row " << r.row;
        EXPECT_EQ(cell(r.row)->btnDown->visible(), r.down) << "row " << r.row;
    }
    platform::runtime::Event click(platform::display::MouseEvent::CLICK);
    // Down on row 0 swaps it with row 1, giving 1, 0, 2. Up on the last row then moves item 2 over
    // item 0, giving 1, 2, 0. The collection itself is reordered, and the frames between let the
    // grid catch up before the next cell is fetched.
    cell(0)->onBtnDownClicked(click);
    frame();
    EXPECT_EQ(items->toArray(), (std::vector<Value>{Value("item 1"), Value("item 0"), Value("item 2")}));
    cell(2)->onBtnUpClicked(click);
    frame();
    EXPECT_EQ(items->toArray(), (std::vector<Value>{Value("item 1"), Value("item 2"), Value("item 0")}));
    EXPECT_FALSE(cell(0)->btnUp->visible()) << "the arrows follow the new places";
    EXPECT_TRUE(cell(2)->btnUp->visible());
    EXPECT_FALSE(cell(2)->btnDown->visible());
}

TEST_F(OrderingTest, ARowAloneShowsNoArrowAndTheSameItemAgainRecomputes) {
    // The grid is off the stage while its collection is exchanged, and the frame after it returns
    // builds the single row.
    app->removeChild(grid);
    items = std::make_shared<platform::collections::ArrayCollection<Value>>(std::vector<Value>{Value("item 0")});
    grid->setDataProvider(items);
    app->addChild(grid);
    frame();
    EXPECT_FALSE(cell(0)->btnUp->visible());
    EXPECT_FALSE(cell(0)->btnDown->visible());
    // Clears the flags first, so that the Data flag below can only come from assigning the item
    // the cell already has. A row's place may change while its item stays the same, so this must
    // lead to a new look at the arrows.
    cell(0)->validateNow();
    cell(0)->setData(cell(0)->data());
    EXPECT_TRUE(cell(0)->isInvalid(InvalidationFlag::Data)) << "the same item assigned again counts";
}

TEST_F(RenderersTest, TextCellsWrapAndTakeTheTabletSizesOnlyAsGridCells) {
    // Set before the cells are made, so that they are built with tablet sizes where they use them.
    // The grid cell does, while the list cell keeps its gap of 6.
    setTablet(true);
    auto grid = placed<GridViewColumnMultiline>();
    auto list = placed<ListViewColumnMultiline>();
    auto gridLayout = std::dynamic_pointer_cast<HorizontalLayout>(grid->layout());
    auto listLayout = std::dynamic_pointer_cast<HorizontalLayout>(list->layout());
    EXPECT_EQ(gridLayout->gap(), 12);
    EXPECT_EQ(gridLayout->paddingBottom(), 19);
    EXPECT_EQ(gridLayout->paddingLeft(), gridLayout->paddingRight());
    EXPECT_EQ(listLayout->gap(), 6) << "the list row keeps its fixed sizes";
    EXPECT_TRUE(grid->label()->wordWrap());
    grid->setWidth(80);
    grid->label()->setText("a text much longer than the column is wide");
    list->label()->setText("x");
    frame();
    // The single letter in the list cell gives the height of one line, against which the wrapped
    // grid cell is measured.
    const double oneLine = list->label()->height();
    EXPECT_GT(grid->label()->height(), oneLine) << "more than one line";
}

}  // namespace
}  // namespace shared::views::renderers

namespace shared::views::renderers {
namespace {

TEST_F(RenderersTest, ANarrowTextCellBreaksBetweenWordsAndEndsAWordTooLongWithAnEllipsis) {
    // A grid column of 100 pixels: 84 for the text (paddings 8 and the field's gutter), eight
    // characters a line.
    struct Case {
        const char* story;
        const char* text;
        bool truncated;
    };
    // At 10 pixels a character, "edge nyc" is exactly 80 wide and fills the first line, and "fw"
    // goes to the second. The other text is 16 characters without a blank, 160 pixels, so no break
    // can make it fit and it must be cut.
    for (const Case& c : std::vector<Case>{
             {"short words wrap whole", "edge nyc fw", false},
             {"a word wider than the column is cut with an ellipsis", "fw-nyc-edge-0001", true},
         }) {
        SCOPED_TRACE(c.story);
        auto cell = placed<GridViewColumnMultiline>();
        cell->setWidth(100);
        cell->label()->setText(c.text);
        frame();
        auto field = cell->label()->textField();
        const std::string text = c.text;
        for (int line = 0; line < field->numLines(); ++line) {
            const int begin = field->getLineOffset(line);
            // A line may start only at the beginning of the text or right after a blank, which is
            // what breaking between words means in terms of offsets.
            EXPECT_TRUE(begin == 0 || text[std::size_t(begin) - 1] == ' ')
                << "line " << line << " starts inside a word";
            // The blank a line breaks after may stand past the edge; no character does.
            std::string shown = field->getLineText(line);
            while (!shown.empty() && shown.back() == ' ') shown.pop_back();
            // Counting characters works only for text shown whole. A cut text is measured by its
            // drawn width further down instead.
            if (!field->isTruncated()) {
                EXPECT_LE(shown.size() * 10, 80u) << "line " << line << " runs out of the cell";
            }
        }
        if (field->isTruncated()) {
            EXPECT_LE(field->textWidth(), 80) << "the cut text with its ellipsis fits";
        }
        EXPECT_EQ(cell->label()->isTruncated(), c.truncated);
        // The tool tip is there only when something was cut, and then holds the full text and not
        // the shortened one.
        EXPECT_EQ(cell->toolTip(), c.truncated ? std::optional<std::string>(text) : std::nullopt)
            << "the whole text, over the whole cell";
        app->removeChild(cell);
    }
}

// The arrows of each row, from the first: up and down as two flags.
std::vector<std::pair<bool, bool>> arrowsOf(GridView& grid, std::size_t rows) {
    std::vector<std::pair<bool, bool>> out;
    for (std::size_t i = 0; i < rows; ++i) {
        // A row without an ordering renderer comes out as two false flags, the same as a row with
        // no arrows, instead of a null access.
        auto c = std::dynamic_pointer_cast<GridRowOrderingRenderer>(grid.cellRendererAt(int(i), 0));
        out.emplace_back(c && c->btnUp->visible(), c && c->btnDown->visible());
    }
    return out;
}

// Has no fields, so records can be told apart only by their pointers. The comparisons of the
// collection below therefore check identity and order.
class Firewall : public platform::runtime::Object {};

// Covers a collection of typed records instead of plain values, and changes made to the collection
// directly, without any arrow being pressed. Both have to reach the arrows through the grid.
TEST_F(RenderersTest, ARecordCollectionIsReorderedAndTheArrowsFollowARowRemovedElsewhere) {
    using Records = platform::collections::ArrayCollection<std::shared_ptr<Firewall>>;
    auto a = std::make_shared<Firewall>(), b = std::make_shared<Firewall>(), c = std::make_shared<Firewall>();
    auto records = std::make_shared<Records>(std::vector{a, b, c});
    auto column = std::make_shared<GridViewColumn>("Order");
    column->setCellRendererRecycler(GridView::CellRecycler::withClass<GridRowOrderingRenderer>());
    auto grid = std::make_shared<GridView>(records, std::make_shared<GridView::Columns>(std::vector{column}));
    grid->setWidth(200);
    grid->setHeight(300);
    app->addChild(grid);
    frame();

    platform::runtime::Event click(platform::display::MouseEvent::CLICK);
    std::dynamic_pointer_cast<GridRowOrderingRenderer>(grid->cellRendererAt(0, 0))->onBtnDownClicked(click);
    frame();
    EXPECT_EQ(records->toArray(), (std::vector{b, a, c})) << "records move like plain values";

    // Takes out the last record, leaving b and a. The second row keeps its item and its index, and
    // only the number of rows has changed, so its arrows have to be worked out again for that
    // reason alone.
    records->removeAt(2);
    frame();
    using Arrows = std::vector<std::pair<bool, bool>>;
    EXPECT_EQ(arrowsOf(*grid, 2), (Arrows{{false, true}, {true, false}}))
        << "the second row, its item and index unchanged, is the last now: no down arrow";
    records->add(c);
    frame();
    EXPECT_EQ(arrowsOf(*grid, 3), (Arrows{{false, true}, {true, true}, {true, false}})) << "and it has one again";
    // Each call removes the first record of the moment, so b goes and then a, and c is left as
    // both first and last row.
    records->removeAt(0);
    records->removeAt(0);
    frame();
    EXPECT_EQ(arrowsOf(*grid, 1), (Arrows{{false, false}})) << "a row alone has none";
}

}  // namespace
}  // namespace shared::views::renderers

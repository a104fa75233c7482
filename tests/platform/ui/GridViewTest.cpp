/*
 * Runs a data grid over a collection of shared records and drives it with clicks, drags and
 * scrolling. The fixture keeps hold of both collections it gives the grid, the records and the
 * columns, and many tests change these rather than the grid to see that it follows. Sorting works
 * the other way too: a header click reorders the collection itself, so its order can be read
 * without asking the grid. Cells, rows and column widths are brought up to date by a frame, while
 * the selection and the order can be read straight after a click.
 */
#include <gtest/gtest.h>

#include "RendererProbe.hpp"
#include "UiTestSupport.hpp"
#include "platform/collections/ArrayCollection.hpp"
#include "platform/ui/controls/GridView.hpp"
#include "platform/ui/renderers/ItemRenderer.hpp"
#include "platform/ui/renderers/SortOrderHeaderRenderer.hpp"

using namespace platform::ui;
using korvel::testing::ProbeRenderer;
using korvel::testing::RecyclerProbe;
using platform::collections::ArrayCollection;
using platform::runtime::Event;
using platform::runtime::Object;
using platform::runtime::Value;

namespace {

// A record as the product's grids show them, shared by reference.
class Host : public Object {
public:
    Host(std::string name, int port) : name(std::move(name)), port(port) {}
    std::string name;
    int port;
    std::string className() const override { return "Host"; }
};
using HostPtr = std::shared_ptr<Host>;

// Callers use the result without checking it, so the value passed in has to hold a record of this
// type.
HostPtr hostOf(const Value& v) { return v.asObjectOf<Host>(); }

// Wraps a function on a record into the one on a generic value that a column takes, so tests can
// write plain lambdas. Without a width the column has no size of its own and shares what the
// others leave.
std::shared_ptr<GridViewColumn> column(const std::string& header, std::function<std::string(const Host&)> text,
                                       std::optional<double> width = std::nullopt) {
    return std::make_shared<GridViewColumn>(
        header, [text](const Value& v) { return text(*hostOf(v)); }, width);
}

// Lists the records in the order the collection now presents them, which is how the tests see the
// effect of a sort.
std::vector<std::string> names(const ArrayCollection<HostPtr>& hosts) {
    std::vector<std::string> out;
    for (const auto& h : hosts.toArray()) out.push_back(h->name);
    return out;
}

}  // namespace

class GridViewTest : public korvel::testing::UiTest {
protected:
    std::shared_ptr<ArrayCollection<HostPtr>> hosts = std::make_shared<ArrayCollection<HostPtr>>();
    std::shared_ptr<GridViewColumn> nameColumn = column(
        "Name", [](const Host& h) { return h.name; }, 150);
    // Has no width on purpose. In a grid 400 wide, the name column takes its 150 and this one gets
    // the other 250.
    std::shared_ptr<GridViewColumn> portColumn = column("Port", [](const Host& h) { return std::to_string(h.port); });
    std::shared_ptr<GridView::Columns> columns =
        std::make_shared<GridView::Columns>(std::vector<GridViewColumnPtr>{nameColumn, portColumn});
    std::shared_ptr<GridView> grid;

    void SetUp() override {
        UiTest::SetUp();
        grid = std::make_shared<GridView>(hosts, columns);
        grid->setSize(400, 300);
        // Without padding the column widths add up to the full 400, so the expected widths can be
        // worked out directly.
        grid->setPadding(0);
        stage->addChild(grid);
    }
    // Ports count down from 1000, so neighbouring rows alternate between even and odd, and the row
    // height test builds on that. With 10000 records they run below zero, to -8999, which does no
    // harm as only their text and parity matter.
    void fill(int count) {
        std::vector<HostPtr> v;
        for (int i = 0; i < count; ++i) v.push_back(std::make_shared<Host>("fw-" + std::to_string(i), 1000 - i));
        hosts->reset(v);
        frame();
    }
    // Presses and releases at the same point, just inside the object, with the same modifier keys.
    // It runs no frame, so a caller that looks at renderers afterwards has to run one itself.
    void click(const platform::display::DisplayObjectPtr& o, platform::display::InputModifiers mods = {}) {
        const auto p = o->localToGlobal({3, 3});
        stage->handleMouseDown(p.x, p.y, platform::display::MouseButton::Left, mods);
        stage->handleMouseUp(p.x, p.y, platform::display::MouseButton::Left, mods);
    }
};

TEST_F(GridViewTest, TenThousandRowsKeepRenderersOnlyForTheRowsInViewWhileScrolling) {
    // Even ports ask for a cell 50 high and odd ones for 30. A negative odd port leaves a
    // remainder of -1, which still counts as true, so the rule holds for all 10000 records.
    RecyclerProbe<GridViewCellState> probe([](const Value& v) { return hostOf(v)->port % 2 ? 30.0 : 50.0; });
    portColumn->setCellRendererRecycler(probe.recycler);
    fill(10000);
    // Checks every row renderer the grid holds now and returns how many there are. Each must
    // overlap the view, carry its own row index and be bound to the record at that index, so a
    // recycled row that kept its old record would fail here.
    const auto visibleRows = [&] {
        std::size_t n = 0;
        for (const auto& [row, r] : grid->listViewPort()->renderers()) {
            ++n;
            EXPECT_LT(r->y(), grid->scrollY() + grid->getViewPortVisibleBounds().height);
            // Strict on both sides, so a row that only touches the edge of the view counts as out
            // of view and must not keep a renderer.
            EXPECT_GT(r->y() + r->height(), grid->scrollY());
            auto rowRenderer = std::static_pointer_cast<GridViewRowRenderer>(r);
            EXPECT_EQ(rowRenderer->rowIndex(), int(row));
            auto cell = std::dynamic_pointer_cast<ProbeRenderer>(rowRenderer->cellAt(1));
            EXPECT_TRUE(cell && cell->watching == hosts->valueAt(row))
                << "the port cell of row " << row << " shows its own host";
            // The name cell (the theme's item renderer) is 32 high; the port cell 30 or 50.
            EXPECT_EQ(r->height(), hostOf(hosts->valueAt(row))->port % 2 ? 32 : 50)
                << "a row is as tall as its tallest cell";
        }
        return n;
    };
    const std::size_t first = visibleRows();
    // Rows alternate between 50 and 32, so a pair takes 82 and a grid 300 high holds three pairs
    // and part of a fourth. The bounds leave room for the header and for rows cut off at either
    // edge.
    EXPECT_GE(first, 6u);
    EXPECT_LE(first, 11u);
    // Drops the cells built for the first view from the count, so what follows measures scrolling
    // alone.
    probe.clearCounts();
    for (int page = 0; page < 50; ++page) {
        // Moves by one full view, so most rows are replaced each time. Fifty pages of at most 300
        // pixels are 15000, far from the end of 10000 rows, so no page is cut short.
        grid->setScrollY(grid->scrollY() + grid->getViewPortVisibleBounds().height);
        frame();
        EXPECT_LE(visibleRows(), 11u) << "page " << page;
    }
    // Allows fewer than one new cell for every ten bindings. A grid that built a cell for each row
    // it scrolled to would have about as many of one as of the other.
    EXPECT_LT(probe.creates * 10, probe.updates) << "cells are recycled with their rows";

    probe.clearCounts();
    // All 10000 updates arrive before a single frame. The grid must gather them and bind each
    // visible port cell once, not once for each update.
    for (std::size_t i = 0; i < 10000; ++i) hosts->updateAt(i);
    frame();
    EXPECT_EQ(probe.updates, int(grid->itemRendererCount())) << "updating every item rebinds only the cells in view";
    EXPECT_EQ(probe.resets, probe.updates) << "each unbound from its old state first";
}

TEST_F(GridViewTest, AHeaderClickSortsByTheColumnAndTheNextReversesIt) {
    hosts->reset({std::make_shared<Host>("beta", 443), std::make_shared<Host>("Alpha", 1000),
                  std::make_shared<Host>("gamma", 80)});
    grid->setSortableColumns(true);
    frame();
    int sortChanges = 0;
    grid->addEventListener(ViewEventType::SORT_CHANGE, [&](Event&) { ++sortChanges; });
    struct Step {
        const char* story;
        int header;
        std::vector<std::string> order;
        SortOrder nameMark, portMark;
    };
    // The steps run in sequence on one grid, and each starts from the sort the last one left. As
    // text, the ports order as 1000, 443, 80, which is Alpha, beta, gamma. That is also the order
    // of the first step, so the marks on the headers tell the two apart.
    const std::vector<Step> steps{
        {"names in text order, ignoring case", 0, {"Alpha", "beta", "gamma"}, SortOrder::Ascending, SortOrder::None},
        {"the same header again reverses", 0, {"gamma", "beta", "Alpha"}, SortOrder::Descending, SortOrder::None},
        {"ports sort as text without a comparison of their own",
         1,
         {"Alpha", "beta", "gamma"},
         SortOrder::None,
         SortOrder::Ascending},
    };
    for (const auto& s : steps) {
        click(grid->headerRendererAt(s.header));
        frame();
        EXPECT_EQ(names(*hosts), s.order) << s.story;
        auto nameHeader = std::dynamic_pointer_cast<SortOrderHeaderRenderer>(grid->headerRendererAt(0));
        auto portHeader = std::dynamic_pointer_cast<SortOrderHeaderRenderer>(grid->headerRendererAt(1));
        EXPECT_EQ(nameHeader->sortOrder(), s.nameMark) << s.story;
        EXPECT_EQ(portHeader->sortOrder(), s.portMark) << s.story;
        EXPECT_EQ(hostOf(grid->cellRendererAt(0, 0).get()
                             ? std::dynamic_pointer_cast<ItemRenderer>(grid->cellRendererAt(0, 0))->data()
                             : Value())
                      ->name,
                  s.order.front())
            << s.story << ": the first row shows the first item";
    }
    EXPECT_EQ(sortChanges, 3);

    // A comparison of the column's own, and a column that does not sort.
    portColumn->setSortCompareFunction(
        [](const Value& a, const Value& b) { return hostOf(a)->port - hostOf(b)->port; });
    // Clears the sort left by the steps above. The port column was the sorted one, so without this
    // the next click would reverse it instead of starting at ascending.
    grid->setSortedColumn(nullptr);
    grid->setSortOrder(SortOrder::None);
    click(grid->headerRendererAt(1));
    EXPECT_EQ(names(*hosts), (std::vector<std::string>{"gamma", "beta", "Alpha"})) << "80, 443, 1000";
    nameColumn->setDefaultSortOrder(SortOrder::None);
    frame();
    click(grid->headerRendererAt(0));
    // The port column is still the sorted one, so the click neither sorted by name nor cleared the
    // sort that was there.
    EXPECT_EQ(grid->sortedColumn(), portColumn) << "a column whose default order is None does not sort";

    // The product's own order replaces the grid's, and the header's mark goes.
    hosts->setSortCompareFunction(
        [](const HostPtr& a, const HostPtr& b) { return a->name.size() < b->name.size() ? -1 : 1; });
    EXPECT_EQ(grid->sortedColumn(), nullptr);
    EXPECT_FALSE(hosts->hasViewSort());
}

TEST_F(GridViewTest, ClicksOnCellsSelectOneOrSeveralRows) {
    fill(20);
    grid->setAllowMultipleSelection(true);
    int cellTriggers = 0;
    grid->addEventListener(ViewEventType::CELL_TRIGGER, [&](GridViewEvent& e) {
        ++cellTriggers;
        // Every click in this test is on a port cell, so the event must name column 1 and carry
        // the text of the record in the clicked row.
        EXPECT_EQ(e.state.columnIndex, 1);
        EXPECT_EQ(e.state.text, std::to_string(hostOf(e.state.data)->port));
    });
    click(grid->cellRendererAt(2, 1));
    click(grid->cellRendererAt(5, 1), {.shift = true});
    click(grid->cellRendererAt(3, 1), {.ctrl = true});
    // The first click selects 2, the one with Shift extends that to 2, 3, 4, 5, and the one with
    // Ctrl takes 3 out again.
    EXPECT_EQ(grid->selectedIndices(), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(grid->selectedItems().size(), 3u);
    EXPECT_EQ(cellTriggers, 3);
    frame();
    // Row 4 was never clicked itself. It is selected only through the range, and its cells show
    // that after the frame above.
    auto row = grid->rowRendererAt(4);
    EXPECT_TRUE(row->selected());
    EXPECT_TRUE(std::dynamic_pointer_cast<ItemRenderer>(row->cellAt(0))->selected())
        << "every cell of a selected row shows it";
    EXPECT_EQ(std::dynamic_pointer_cast<ItemRenderer>(row->cellAt(0))->parent(), row)
        << "a cell reaches its row as its parent";
}

TEST_F(GridViewTest, ColumnsAreALiveCollectionAndAColumnMayBeInTwoSets) {
    fill(5);
    // Holding the pointer keeps this cell alive, so a match later means the same object and not a
    // new one at the same address.
    auto first = grid->cellRendererAt(0, 0);
    auto extra = column(
        "Extra", [](const Host& h) { return "#" + h.name; }, 80);
    // Only the collection is changed and the grid is told nothing. The fixed widths 150 and 80
    // then leave 170 of the 400 for the port column.
    columns->add(extra);
    frame();
    EXPECT_EQ(grid->columnWidths(), (std::vector<double>{150, 170, 80})) << "the column without a width takes the rest";
    EXPECT_EQ(std::dynamic_pointer_cast<ItemRenderer>(grid->cellRendererAt(0, 2))->text(),
              std::optional<std::string>("#fw-0"));
    EXPECT_EQ(grid->cellRendererAt(0, 0), first) << "the cells of columns that stay are kept";

    // A second set that shares the name column.
    auto other = std::make_shared<GridView::Columns>(std::vector<GridViewColumnPtr>{extra, nameColumn});
    grid->setColumns(other);
    frame();
    EXPECT_EQ(grid->cellRendererAt(0, 1), first) << "the shared column's cell moves with it";
    EXPECT_EQ(grid->headerRendererAt(0) ? std::dynamic_pointer_cast<ItemRenderer>(grid->headerRendererAt(0))->text()
                                        : std::nullopt,
              std::optional<std::string>("Extra"));
    // Leaves the name column alone in the set now shown. Its width of 150 is overruled, so that
    // the grid has no empty strip on the right.
    other->remove(extra);
    frame();
    EXPECT_EQ(grid->rowRendererAt(0)->cellCount(), 1u);
    EXPECT_EQ(grid->columnWidths(), (std::vector<double>{400})) << "a last column with a width still fills the view";
}

TEST_F(GridViewTest, DraggingAHeaderDividerResizesItsColumn) {
    fill(5);
    grid->setResizableColumns(true);
    frame();
    // The name column is 150 wide, so x 150 in its header is its right edge, where the divider is.
    const auto edge = grid->headerRendererAt(0)->localToGlobal({150, 5});
    int resizes = 0;
    grid->addEventListener(ViewEventType::COLUMN_RESIZE, [&](Event&) { ++resizes; });
    stage->handleMouseDown(edge.x, edge.y);
    EXPECT_TRUE(grid->resizingColumn());
    stage->handleMouseMove(edge.x + 60, edge.y);
    // Nothing is applied during the drag: the column still has its old width after the move, and
    // one resize event is counted for the whole gesture.
    EXPECT_EQ(nameColumn->width(), std::optional<double>(150)) << "the width follows on release";
    stage->handleMouseUp(edge.x + 60, edge.y);
    frame();
    EXPECT_FALSE(grid->resizingColumn());
    // 150 plus the 60 dragged. The port column keeps what is left of 400, which is 190.
    EXPECT_EQ(nameColumn->width(), std::optional<double>(210));
    EXPECT_EQ(grid->columnWidths(), (std::vector<double>{210, 190})) << "the column without a width gives up the room";
    EXPECT_EQ(grid->cellRendererAt(0, 1)->x(), 210);
    EXPECT_EQ(resizes, 1);
    // Never narrower than the column's minimum, and a click there does not sort.
    grid->setSortableColumns(true);
    // The divider has moved with the column, so it is now 60 further right. Releasing 560 to the
    // left of that would make the width negative, 210 - 560 = -350, so the column's minimum
    // applies.
    stage->handleMouseDown(edge.x + 60, edge.y);
    stage->handleMouseUp(edge.x - 500, edge.y);
    EXPECT_EQ(nameColumn->width(), std::optional<double>(nameColumn->minWidth()));
    EXPECT_EQ(grid->sortedColumn(), nullptr);
}

// Fixed bars take room: a grid whose last column shares the width left over must settle on the
// width beside its bar, not lay out at two widths at every validation and so for ever.
TEST_F(GridViewTest, AGridWithAFixedBarAndASharedColumnSettles) {
    grid->setFixedScrollBars(true);
    // At 32 or more a row, 200 rows are far taller than the view, so the grid really has something
    // to scroll.
    fill(200);
    // Gives the grid time to settle. The listeners are added only after this, so the count covers
    // just the two frames in which nothing may happen any more.
    for (int i = 0; i < 3; ++i) frame();
    const auto widths = grid->columnWidths();
    int layouts = 0;
    grid->addEventListener("resize", [&layouts](Event&) { ++layouts; });
    hosts->addEventListener("change", [&layouts](Event&) { ++layouts; });
    frame();
    frame();
    EXPECT_FALSE(grid->isInvalid()) << "nothing waits for the next frame";
    EXPECT_EQ(grid->columnWidths(), widths);
    EXPECT_EQ(layouts, 0);
}

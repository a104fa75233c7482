/*
 * Checks the cells that show list files: the Clean and Load buttons, the marker of the open list
 * and the favourite toggle. Each test puts a cell on the stage with its record already assigned,
 * runs a frame and reads the cell's controls. Where events matter, a listener is attached before
 * the click and notes the record that each event carried, with its favourite flag at that moment.
 * Reuse is tested by assigning another record, or the same one with changed flags, and running a
 * frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/ui/core/ControlEvent.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/views/ViewsTest.hpp"
#include "views/renderers/BookmarkRenderer.hpp"
#include "views/renderers/CleanupZELQRenderer.hpp"
#include "views/renderers/LoadZELQRenderer.hpp"
#include "views/renderers/ZELQTitleRenderer.hpp"

namespace korvel::testing {
namespace {

using platform::runtime::Event;
using platform::runtime::Value;
using shared::qorxScripts::events::FirewallsEvent;
using shared::qorxScripts::events::GeneralEvent;
using shared::qorxScripts::valueObjects::ZELQFileVO;
using namespace views::renderers;

// The flags go by position: record("old", false, true) is a list that is not open but is due for
// clean-up.
std::shared_ptr<ZELQFileVO> record(const std::string& title, bool open = false, bool clean = false,
                                   bool favourite = false) {
    auto r = std::make_shared<ZELQFileVO>();
    r->title = r->titleInUI = title;
    r->setIsPresentlyLoaded(open);
    r->setIsCleanRequires(clean);
    r->setIsBookmarked(favourite);
    return r;
}

// The record each event of a type carried, in order.
struct Heard {
    std::vector<std::shared_ptr<ZELQFileVO>> records;
    // Copied while the listener runs, because the records are shared and their flags can change
    // afterwards. This is what tells a favourite written before the event from one written after
    // it.
    std::vector<bool> flagsAtDispatch;
};

class ZELQCells : public ViewsTest {
protected:
    // The record is assigned before the cell joins the stage, so the first frame already works
    // with it. A null r gives an empty cell.
    template <class Cell>
    std::shared_ptr<Cell> cellOn(const std::shared_ptr<ZELQFileVO>& r) {
        auto cell = std::make_shared<Cell>();
        cell->setData(Value(r));
        cell->setWidth(200);
        stage->addChild(cell);
        frame();
        return cell;
    }
    std::shared_ptr<Heard> listen(platform::runtime::EventDispatcher& on, const std::string& type) {
        auto heard = std::make_shared<Heard>();
        // The listener captures the shared pointer by value, so the notes live as long as either
        // the listener or the test holds them.
        on.addEventListener(type, [heard](Event& e) {
            Value data;
            if (auto* g = dynamic_cast<GeneralEvent*>(&e)) data = g->data();
            if (auto* f = dynamic_cast<FirewallsEvent*>(&e)) data = f->data();
            auto r = data.asObjectOf<ZELQFileVO>();
            heard->records.push_back(r);
            // A null record is noted as false, so the two vectors stay equally long and one index
            // means the same event in both.
            heard->flagsAtDispatch.push_back(r && r->isBookmarked());
            EXPECT_FALSE(e.bubbles()) << e.type() << " must stay on the cell";
        });
        return heard;
    }
};

TEST_F(ZELQCells, TheCleanButtonShowsAndTakesRoomOnlyForAListDueForCleanUp) {
    struct Case {
        const char* story;
        std::shared_ptr<ZELQFileVO> record;
        bool shown;
    };
    const std::vector<Case> cases{
        {"a list due for clean-up offers Clean", record("old", false, true), true},
        {"a list not due shows no button", record("new"), false},
        {"an empty cell shows no button", nullptr, false},
    };
    for (const auto& c : cases) {
        auto cell = cellOn<CleanupZELQRenderer>(c.record);
        EXPECT_EQ(cell->btnLoad->visible(), c.shown) << c.story;
        EXPECT_EQ(cell->btnLoad->includeInLayout(), c.shown) << c.story << ": a hidden button must take no room";
        stage->removeChild(cell);
    }
}

TEST_F(ZELQCells, TheMarkerFollowsTheOpenListWhenACellIsReused) {
    auto open = record("open", true);
    auto other = record("other");
    auto cell = cellOn<ZELQTitleRenderer>(open);
    // The marker is tested as a pointer: a cell whose list is not open has no marker object at
    // all, rather than a hidden one.
    ASSERT_TRUE(cell->imgActive) << "the open list is marked";
    EXPECT_EQ(cell->imgActive->toolTip().value_or(""), "Currently Open");
    EXPECT_EQ(cell->imgActive->width(), 19);
    EXPECT_EQ(cell->imgActive->height(), 19);
    EXPECT_EQ(cell->getChildIndex(cell->imgActive), cell->numChildren() - 1) << "right of the title";

    cell->setData(Value(other));
    frame();
    EXPECT_FALSE(cell->imgActive) << "a cell reused for a list that is not open loses its marker";

    // Another list opened: the grid hands the same records again with their flags changed.
    other->setIsPresentlyLoaded(true);
    // No reset or clearing comes first. Unlike the connection-state cell, this one redraws when it
    // is handed the pointer it already holds.
    cell->setData(Value(other));
    frame();
    EXPECT_TRUE(cell->imgActive) << "the same record handed again is redrawn";
}

TEST_F(ZELQCells, TheFavouriteIsWrittenBeforeTheEventAndAReusedCellReportsTheRecordsOwnState) {
    auto plain = record("plain");
    auto cell = cellOn<BookmarkRenderer>(plain);
    auto heard = listen(*cell, BookmarkRenderer::EVENT_SELECTION_CHANGED);

    click(cell->toggle);
    ASSERT_EQ(heard->records.size(), 1u);
    EXPECT_EQ(heard->records[0], plain);
    EXPECT_TRUE(heard->flagsAtDispatch[0]) << "the listener reads the new value from the record";
    EXPECT_TRUE(plain->isBookmarked());

    auto favourite = record("favourite", false, false, true);
    auto unmarked = record("unmarked");
    // The click left the toggle on for plain, and unmarked is off, so the toggle flips and a
    // second event goes out. The flag noted with it must be false: the state shown for the old
    // record must not be written into the new one.
    cell->setData(Value(unmarked));
    frame();
    ASSERT_EQ(heard->records.size(), 2u) << "showing a record with another state changes the toggle, and says so";
    EXPECT_FALSE(heard->flagsAtDispatch[1]);
    EXPECT_FALSE(unmarked->isBookmarked()) << "the record keeps its own value";
    // The opposite direction, from off to on, checks that the toggle takes its state from the
    // record.
    cell->setData(Value(favourite));
    frame();
    EXPECT_TRUE(favourite->isBookmarked());
    EXPECT_TRUE(cell->toggle->selected());
}

TEST_F(ZELQCells, LoadAndCleanCarryTheRowsRecord) {
    auto open = record("open", true, true);
    auto load = cellOn<LoadZELQRenderer>(open);
    auto loads = listen(*load, FirewallsEvent::EVENT_LOAD_ZELQ_FILE);
    std::shared_ptr<platform::ui::Button> button;
    // The button is found by its type among the cell's children. The loop stops at the first
    // Button and leaves the pointer null if there is none, which the assertion below catches
    // before the button is used.
    for (int i = 0; i < load->numChildren() && !button; ++i)
        button = std::dynamic_pointer_cast<platform::ui::Button>(load->getChildAt(i));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text().value_or(""), "Load");
    EXPECT_TRUE(button->enabled()) << "the list already open can be loaded again";
    click(button);
    ASSERT_EQ(loads->records.size(), 1u);
    EXPECT_EQ(loads->records[0], open);

    auto clean = cellOn<CleanupZELQRenderer>(open);
    auto cleans = listen(*clean, FirewallsEvent::EVENT_DELETE_ZELQ_FILE);
    click(clean->btnLoad);
    ASSERT_EQ(cleans->records.size(), 1u);
    EXPECT_EQ(cleans->records[0], open);
}

TEST_F(ZELQCells, ACellRefusesAnythingButAListFileRecordAndKeepsItsOwn) {
    auto kept = record("kept");
    auto cell = cellOn<ZELQTitleRenderer>(kept);
    EXPECT_THROW(cell->setData(Value(std::string("a text"))), std::invalid_argument);
    // An object this time, but of another class, so being an object is not enough to be accepted.
    EXPECT_THROW(cell->setData(Value(std::make_shared<GeneralEvent>("x", Value()))), std::invalid_argument);
    EXPECT_EQ(cell->stateData(), kept);
    // No frame runs before the check: the record is gone as soon as null is assigned.
    cell->setData(Value());
    EXPECT_FALSE(cell->stateData()) << "null is an empty cell";
}

}  // namespace
}  // namespace korvel::testing

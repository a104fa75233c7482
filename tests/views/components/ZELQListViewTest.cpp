/*
 * Drives the list-loading screen with a fake clock and files planted in a user folder, and checks
 * both what the screen hands its grid and what the store behind it keeps. Two delays shape most
 * cases: the screen waits before it lists the folder, and waits again before a new collection
 * reaches the grid, so a test must advance past both before it reads rows. The fixture's `screen`,
 * `updater`, `stage` and `app` are shared by the helpers, and `start` and `showScreen` come before
 * any use of them. Some cases click real controls, others call the screen's handlers directly with
 * a hand-made event. The ordering rules are checked apart from this, by calling the two static
 * comparisons on bare records.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/FakeFileDialogService.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/views/renderers/GridViewColumnMultiline.hpp"
#include "views/LibraryTest.hpp"
#include "views/components/ZELQDeletedItemRenderer.hpp"
#include "views/components/ZELQFileDeletionInfo.hpp"
#include "views/renderers/BookmarkRenderer.hpp"
#include "views/renderers/LoadZELQRenderer.hpp"
#include "views/renderers/ZELQTitleRenderer.hpp"

namespace korvel::testing {
namespace {

using platform::runtime::Event;
using platform::runtime::Value;
using shared::qorxScripts::valueObjects::ZELQFileVO;
using views::components::ZELQListView;
using views::components::ZELQSortType;

// Without a fourth argument the shown title equals the stored one, so a case that passes one
// argument exercises the shown title too. Only the case that gives both can tell which of the two
// a comparison reads.
std::shared_ptr<ZELQFileVO> record(std::optional<std::string> title, double epoch = 0, bool favourite = false,
                                   std::optional<std::string> shown = std::nullopt) {
    auto r = std::make_shared<ZELQFileVO>();
    r->title = title;
    r->titleInUI = shown ? shown : title;
    r->releaseDateEpoch = epoch;
    r->setIsBookmarked(favourite);
    return r;
}

// Reduces a comparison result to -1, 0 or 1, because a comparator promises only the sign of its
// result. For 5 this gives 1 - 0 = 1, for -5 it gives 0 - 1 = -1.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(ZELQListOrder, BothComparisonsOrderAsTheScreenPromises) {
    struct Case {
        const char* story;
        ZELQSortType sort;
        std::shared_ptr<ZELQFileVO> a, b;
        int expected;
    };
    // Epochs here are in milliseconds: 24 * 60 * 60 * 1000 = 86,400,000. One day apart is enough
    // to tell a newer release from an older one.
    const auto day = 86'400'000.0;
    const std::vector<Case> cases{
        {"titles ascend", ZELQSortType::Normal, record("Alpha"), record("Beta"), -1},
        {"character codes: capitals before small letters", ZELQSortType::Normal, record("beta"), record("Zulu"), 1},
        {"equal titles: the newer release first", ZELQSortType::Normal, record("Site", 2 * day), record("Site", day),
         -1},
        {"equal titles and days are equal", ZELQSortType::Normal, record("Site", day), record("Site", day), 0},
        {"the shown title decides, not the searched one", ZELQSortType::Normal, record("b", 0, false, "A"),
         record("a", 0, false, "B"), -1},
        {"two missing titles are equal", ZELQSortType::Normal, record(std::nullopt), record(std::nullopt), 0},
        {"a missing title sorts first, whichever side it is on", ZELQSortType::Normal, record("A"),
         record(std::nullopt), 1},
        {"a favourite stands above any other", ZELQSortType::Bookmarked, record("Zulu", 0, true), record("Alpha"), -1},
        {"and the other way round", ZELQSortType::Bookmarked, record("Alpha"), record("Zulu", 0, true), 1},
        {"favourites among themselves ascend by title", ZELQSortType::Bookmarked, record("Beta", 0, true),
         record("Alpha", 0, true), 1},
        {"equal titles of one group are equal, whatever their days", ZELQSortType::Bookmarked, record("Site", day),
         record("Site", 2 * day), 0},
    };
    // Each row picks its comparison by its sort type, and the story is printed on failure, since
    // the records themselves would say nothing readable. A mirrored pair of rows, such as the two
    // with one favourite, catches a comparison that is right from one side only.
    for (const auto& c : cases) {
        const int got = c.sort == ZELQSortType::Normal ? ZELQListView::sortZELQFiles(c.a, c.b)
                                                       : ZELQListView::zelqBookmarkedCompareFunction(c.a, c.b);
        EXPECT_EQ(sign(got), c.expected) << c.story;
    }
}

// Adds planted lists, lookups and an event counter to the library fixture. The lookups read the
// live store and grid, so their results hold only until the next listing or re-sort.
class LoadListScreen : public LibraryTest {
protected:
    // Three stored lists, "Site" twice (the day comes from the name).
    void plantThree() {
        // The names are planted in reverse alphabetical order, so a grid that merely kept the
        // planting order could not pass the order checks, which expect Branch, Main, Site.
        plant("Site-03-07-2024.zelq");
        plant("Main-01-15-2024.zelq");
        plant("Branch-02-01-2024.zelq");
    }
    // Finds a record in the store's own list, not in the grid, so the answer does not depend on
    // the sort or on the search text. The first match wins, and no match gives null.
    std::shared_ptr<ZELQFileVO> row(const std::string& prefix) const {
        for (const auto& r : updater->zelqFileListAC->source())
            if (r->title && r->title->rfind(prefix, 0) == 0) return r;
        return nullptr;
    }
    // Gives null both when no cell exists at that place and when the cell is of another type, so
    // callers assert on the result before they use it. Row numbers follow the grid's current
    // order.
    template <class Cell>
    std::shared_ptr<Cell> cellOf(int rowIndex, int column) const {
        return std::dynamic_pointer_cast<Cell>(screen->gridZELQ->cellRendererAt(rowIndex, column));
    }
    int opened = 0;
    // The listener is tied to the screen that exists now, so this must be called after
    // `showScreen` and again for each new screen. `opened` is not reset here and keeps counting
    // through the test.
    void countOpens() {
        screen->addEventListener(ZELQListView::EVENT_OPEN_FIREWALLS_LIST, [this](Event& e) {
            ++opened;
            EXPECT_FALSE(e.bubbles());
        });
    }
};

TEST_F(LoadListScreen, TheListingShowsInTheGridASecondLaterInTheNormalOrder) {
    plantThree();
    start();
    settle();
    showScreen();
    EXPECT_TRUE(gridTitles().empty()) << "nothing before the folder was listed";
    // This ends only the first of the two delays. The store has its listing afterwards, but the
    // grid must stay empty until the second delay has run as well.
    advance(ZELQListView::LIST_FOLDER_DELAY_MS);
    settle();
    frame();
    EXPECT_TRUE(gridTitles().empty()) << "a new collection waits a second for the grid";
    advance(ZELQListView::SHOW_COLLECTION_DELAY_MS);
    frame();
    EXPECT_EQ(gridTitles(),
              (std::vector<std::string>{"Branch-02-01-2024.zelq", "Main-01-15-2024.zelq", "Site-03-07-2024.zelq"}));
    EXPECT_EQ(screen->currentSort, ZELQSortType::Normal);
    EXPECT_FALSE(screen->cbBookmarkOnly->selected()) << "no favourites, no switch";
    // Row 0 is the Branch list in the normal order, and column 2 holds the date.
    EXPECT_EQ(screen->gridZELQ->cellState(0, 2).text, "02 / 01 / 2024") << "the date column shows the text unchanged";
    // What the cells show, not only what the grid hands them: a cell made for a new row gets its
    // text before it is initialised, and must still show it.
    const auto title = cellOf<views::renderers::ZELQTitleRenderer>(0, 0);
    ASSERT_TRUE(title && title->label());
    EXPECT_EQ(title->label()->text(), "Branch-02-01-2024.zelq") << "the title cell shows the title";
    const auto date = cellOf<shared::views::renderers::GridViewColumnMultiline>(0, 2);
    ASSERT_TRUE(date && date->label());
    EXPECT_EQ(date->label()->text(), "02 / 01 / 2024") << "the date cell shows the date";
}

TEST_F(LoadListScreen, FavouritesSwitchTheOrderOnByThemselvesAndTheCheckClearsAHeaderSort) {
    plantThree();
    start();
    settle();
    // The favourite is entered and saved before the screen is shown, so the very first listing
    // already contains it and the switch has to select itself without a click.
    updater->zelqBookmarkMap["Site-03-07-2024.zelq"] = true;
    updater->saveZELQBookmark(nullptr);
    showScreen();
    showListing();
    EXPECT_TRUE(screen->cbBookmarkOnly->selected()) << "a collection with a favourite selects the switch";
    EXPECT_EQ(screen->currentSort, ZELQSortType::Bookmarked);
    EXPECT_EQ(gridTitles().front(), "Site-03-07-2024.zelq") << "the favourite stands first";
    EXPECT_EQ(gridTitles().size(), 3u) << "the switch orders, it hides nothing";

    click(screen->gridZELQ->headerRendererAt(0));
    frame();
    EXPECT_EQ(screen->gridZELQ->sortedColumn(), screen->gridZELQ->columns()->get(0)) << "the title header sorts";
    // The title column is already the sorted one, so a header that wrongly sorted would replace it
    // and show up here. Column 1 is left out of this check.
    for (int column : {2, 3, 4}) {
        click(screen->gridZELQ->headerRendererAt(column));
        frame();
        EXPECT_EQ(screen->gridZELQ->sortedColumn(), screen->gridZELQ->columns()->get(0))
            << "column " << column << " does not sort";
    }

    // A new listing without favourites: the switch only ever switches itself on.
    updater->zelqBookmarkMap.clear();
    updater->saveZELQBookmark(nullptr);
    updater->getZELQFileSys();
    settle();
    // Only the hand-over delay has to pass this time, because the listing was requested from the
    // updater directly and not through the screen's delayed start.
    advance(ZELQListView::SHOW_COLLECTION_DELAY_MS);
    frame();
    EXPECT_TRUE(screen->cbBookmarkOnly->selected());
    EXPECT_FALSE(screen->gridZELQ->sortedColumn()) << "a new collection takes the switch's order, not the header's";

    // The switch is still selected from the favourite that is now gone, so this click clears it.
    // The order falls back to Normal and Branch comes before Main and Site.
    click(screen->cbBookmarkOnly);
    frame();
    EXPECT_EQ(screen->currentSort, ZELQSortType::Normal);
    EXPECT_EQ(gridTitles().front(), "Branch-02-01-2024.zelq");
}

TEST_F(LoadListScreen, ASearchKeepsTheMatchingTitlesAndClearingShowsAllInTheCurrentOrder) {
    plantThree();
    start();
    settle();
    showScreen();
    showListing();
    // Typed text goes to whatever holds the focus on the stage, so the search field must be
    // focused before the text is sent.
    stage->setFocus(screen->zelqSearchBar->txtSearch->stageFocusTarget());
    stage->handleTextInput("main");
    // The filtered titles are read straight after typing, with no clock advance or frame in
    // between. Clearing the search, further down, is read only after 200 ms and a frame.
    EXPECT_EQ(gridTitles(), std::vector<std::string>{"Main-01-15-2024.zelq"}) << "letter case does not matter";
    screen->zelqSearchBar->onClearSearchButtonClicked(*std::make_shared<Event>(Event::CHANGE));
    advance(200);
    frame();
    EXPECT_EQ(gridTitles().size(), 3u);
    EXPECT_EQ(gridTitles().front(), "Branch-02-01-2024.zelq");
}

TEST_F(LoadListScreen, LoadingARowOrAnExternalFileRaisesTheEventOnceEach) {
    plantThree();
    start();
    settle();
    showScreen();
    showListing();
    countOpens();
    // In the normal order Branch is row 0 and Main is row 1, so this is Main's load cell. The
    // later check on row 1 shows that loading did not move it.
    auto load = cellOf<views::renderers::LoadZELQRenderer>(1, 4);
    ASSERT_TRUE(load);
    click(load);
    settle();
    frame();
    EXPECT_EQ(opened, 1) << "the loaded list opens the firewall list";
    EXPECT_TRUE(row("Main")->isPresentlyLoaded());
    EXPECT_EQ(screen->gridZELQ->cellState(1, 0).text, "Main-01-15-2024.zelq");

    // The fake must be installed before the click, since it takes the request in place of a real
    // dialog and holds it as pending until `answer` supplies a path.
    auto dialogs = std::make_shared<platform::fs::FakeFileDialogService>();
    platform::fs::FileDialogService::install(dialogs);
    click(screen->btnBrowse);
    ASSERT_EQ(dialogs->pendingCount(), 1u) << "Load External asks for a file";
    // The chosen path is that of a list which is also stored. It still counts as an external file
    // because it came through the dialog, so Main loses its loaded mark and no stored row has to
    // take it over.
    ASSERT_TRUE(dialogs->answer((userFolder() / "Site-03-07-2024.zelq").string()));
    settle();
    frame();
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(row("Main")->isPresentlyLoaded()) << "a file from disk is no stored list";
    // The service is installed through a static function, so the fake is taken out again rather
    // than left in place for later tests.
    platform::fs::FileDialogService::install(nullptr);
}

TEST_F(LoadListScreen, CleanDeletesTheFileAndTheFavouriteToggleIsStored) {
    plantThree();
    start();
    settle();
    showScreen();
    showListing();
    // Holding the record keeps it alive after the store drops it, so the store can still be asked
    // whether it contains this very object.
    auto main = row("Main");
    screen->onDeleteZELQFileRequested(
        *std::make_shared<shared::qorxScripts::events::FirewallsEvent>("onDeleteZELQFileRequest", Value(main)));
    EXPECT_FALSE(std::filesystem::exists(userFolder() / "Main-01-15-2024.zelq"));
    EXPECT_FALSE(updater->zelqFileListAC->contains(main));

    // Deleting Main leaves Branch at row 0, so the favourite cell there still belongs to Branch.
    auto favourite = cellOf<views::renderers::BookmarkRenderer>(0, 1);
    ASSERT_TRUE(favourite);
    click(favourite->toggle);
    EXPECT_TRUE(updater->zelqBookmarkMap["Branch-02-01-2024.zelq"]) << "the toggle's state reaches the store";

    const auto loadedBefore = updater->presentlySelectedZELQTitle;
    // The number 7 stands in for a payload that is not a record. The handler must log one refusal
    // and leave the current selection untouched.
    screen->onLoadZELQFileRequested(
        *std::make_shared<shared::qorxScripts::events::FirewallsEvent>("onLoadZELQFileRequest", Value(7)));
    EXPECT_EQ(updater->presentlySelectedZELQTitle, loadedBefore)
        << "an event without a record is refused before the updater is called";
    EXPECT_EQ(logged("carries no list-file record").size(), 1u);
}

TEST_F(LoadListScreen, AFavouriteThatCannotBeStoredGoesBackAndSaysWhy) {
    plantThree();
    start();
    settle();
    showScreen();
    showListing();
    auto favourite = cellOf<views::renderers::BookmarkRenderer>(0, 1);
    ASSERT_TRUE(favourite);
    // From here on file writes fail as if the disk were full. The failure stays on until it is set
    // back to 0, which happens before the first expectation, so a failed assertion cannot leave it
    // switched on.
    platform::fs::AtomicFile::failWritesForTests(ENOSPC);
    click(favourite->toggle);
    frame();
    platform::fs::AtomicFile::failWritesForTests(0);
    EXPECT_FALSE(favourite->toggle->selected()) << "the star shows what is stored";
    EXPECT_FALSE(row("Branch")->isBookmarked());
    const auto shown = alertsShown();
    ASSERT_EQ(shown.size(), 1u) << "one alert, not one per change of the star";
    // A prefix test again: the alert must begin with the fixed text and a line break, while the
    // reason that follows is left open because it depends on the system's wording.
    EXPECT_EQ(shown[0].rfind("Error!: " + qorxScripts::managers::ZELQUpdater::BOOKMARK_NOT_SAVED_TEXT + "\n", 0), 0u)
        << shown[0];
    // The first alert is removed so that the last check, which expects none, speaks only of the
    // second click.
    platform::ui::PopUpManager::removeAllPopUps();
    frame();

    click(favourite->toggle);
    frame();
    EXPECT_TRUE(favourite->toggle->selected());
    EXPECT_TRUE(updater->zelqBookmarkMap["Branch-02-01-2024.zelq"]) << "with room on the disk it is stored";
    EXPECT_TRUE(alertsShown().empty());
}

TEST_F(LoadListScreen, DisposeCancelsThePendingDelaysAndEndsTheLinkToTheStore) {
    plantThree();
    start();
    settle();
    showScreen();
    int updates = 0;
    updater->addEventListener(qorxScripts::managers::ZELQUpdater::EVENT_COLLECTION_UPDATED,
                              [&updates](Event&) { ++updates; });
    screen->dispose();
    // Twice the delay is well past the moment at which the folder would have been listed, so a
    // count of 0 means the call was cancelled and not merely still waiting.
    advance(ZELQListView::LIST_FOLDER_DELAY_MS * 2);
    settle();
    EXPECT_EQ(updates, 0) << "the folder is not listed for a screen that has gone";

    // Disposed while a new collection waits for the grid.
    screen.reset();
    showScreen();
    advance(ZELQListView::LIST_FOLDER_DELAY_MS);
    settle();
    // The screen holds the collection but the grid does not have it yet. This is the gap between
    // the two delays, and the only moment at which the second cancellation can be tested.
    ASSERT_TRUE(screen->dataProvider());
    countOpens();
    screen->dispose();
    advance(ZELQListView::SHOW_COLLECTION_DELAY_MS * 2);
    frame();
    EXPECT_FALSE(screen->gridZELQ->dataProvider()) << "the delayed hand-over to the grid was cancelled";
    // Keeping this pointer alive also keeps its address from being reused, so an equal pointer
    // after the new listing really means the same collection.
    const auto held = screen->dataProvider();
    updater->getZELQFileSys();
    settle();
    EXPECT_EQ(screen->dataProvider(), held) << "collection updates no longer reach the screen";
    updater->onZELQLoad(row("Main"));
    settle();
    EXPECT_EQ(opened, 0) << "nor do completed loads";
}

TEST_F(LoadListScreen, AScreenThatGoesWithoutDisposeLeavesNoDelayToRunIntoIt) {
    plantThree();
    start();
    settle();
    int updates = 0;
    updater->addEventListener(qorxScripts::managers::ZELQUpdater::EVENT_COLLECTION_UPDATED,
                              [&updates](Event&) { ++updates; });
    // Gone while the folder listing waits, then while a new collection waits for the grid.
    for (const double before : {0.0, ZELQListView::LIST_FOLDER_DELAY_MS}) {
        SCOPED_TRACE(before);
        showScreen();
        advance(before);
        settle();
        // The second pass does list the folder before the screen goes, and the count carries over
        // between passes, so the comparison is with this baseline and not with zero.
        const int listed = updates;
        const std::weak_ptr<ZELQListView> gone = screen;
        // The app and the fixture each hold the screen, so both have to let go. The weak pointer
        // then proves that nothing else, such as a waiting delay, keeps it alive.
        app->removeChild(screen);
        screen.reset();
        ASSERT_TRUE(gone.expired());
        advance(ZELQListView::LIST_FOLDER_DELAY_MS + ZELQListView::SHOW_COLLECTION_DELAY_MS * 2);
        frame();
        EXPECT_EQ(updates, listed) << "no folder listed for a screen that has gone";
    }
}

TEST_F(LoadListScreen, OnATabletTheColumnsAreFixedAndWider) {
    for (const bool tablet : {false, true}) {
        setTablet(tablet);
        start();
        settle();
        showScreen();
        EXPECT_EQ(screen->gridZELQ->resizableColumns(), !tablet);
        std::vector<double> widths;
        // Starts at 1 because the title column has no width of its own. A missing width on another
        // column becomes -1, which matches none of the expected numbers.
        for (std::size_t i = 1; i < screen->gridZELQ->columns()->length(); ++i)
            widths.push_back(screen->gridZELQ->columns()->get(i)->width().value_or(-1));
        EXPECT_EQ(widths,
                  tablet ? (std::vector<double>{100, 180, 190, 140}) : (std::vector<double>{100, 140, 140, 120}))
            << "tablet=" << tablet;
        EXPECT_FALSE(screen->gridZELQ->columns()->get(0)->width()) << "the title takes the rest";
        // Ends the running application so that the next pass can start it afresh with the other
        // device setting.
        stop();
    }
}

TEST_F(LoadListScreen, TheDeletedFilesNoticeOpensItsWindowAndHides) {
    start();
    settle();
    showScreen();
    EXPECT_FALSE(screen->messageContainer->visible()) << "hidden at start";
    screen->onZELQFilesDeleted(*std::make_shared<Event>("x"));
    EXPECT_TRUE(screen->messageContainer->visible());
    screen->onOpenZELQDeleteInfo(*std::make_shared<Event>("click"));
    frame();
    EXPECT_FALSE(screen->messageContainer->includeInLayout());
    std::shared_ptr<views::components::ZELQFileDeletionInfo> window;
    // The window is not returned by the handler, so it is searched for among the stage's children.
    // The loop stops at the first match, and the pointer found keeps the window alive for the
    // check after closing.
    for (int i = 0; i < stage->numChildren() && !window; ++i)
        window = std::dynamic_pointer_cast<views::components::ZELQFileDeletionInfo>(stage->getChildAt(i));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->title().value_or(""), "Items Auto-cleaned");
    EXPECT_TRUE(window->closeEnabled());
    EXPECT_EQ(window->width(), 500);
    EXPECT_EQ(window->height(), 280);
    EXPECT_TRUE(platform::ui::PopUpManager::isModal(window.get()));
    click(window->closeButton);
    frame();
    EXPECT_FALSE(platform::ui::PopUpManager::isPopUp(window.get())) << "the close button takes it away";
}

TEST_F(LoadListScreen, TheAutoCleanedRowsShowTitleAndDateAsTheirTextAndEscapeCloses) {
    start();
    settle();
    auto window = std::make_shared<views::components::ZELQFileDeletionInfo>();
    auto removed = std::make_shared<platform::collections::ArrayCollection<Value>>();
    platform::runtime::ValueMap entry;
    entry.emplace("title", Value(std::string("A list with a title long enough to need the whole row")));
    entry.emplace("date", Value(std::string("03 / 07 / 2024")));
    removed->add(Value(entry));
    // The second entry has no date key at all, which is different from an empty date. The third is
    // a file record instead of a map, so the rows must read both kinds of item.
    removed->add(Value(platform::runtime::ValueMap{{"title", Value(std::string("no date"))}}));
    auto old = std::make_shared<ZELQFileVO>();
    old->title = "Site-03-07-2024.zelq";
    old->releaseDate = "03 / 07 / 2024";
    removed->add(Value(old));
    window->zelqs = removed;
    window->setWidth(500);
    window->setHeight(280);
    platform::ui::PopUpManager::addPopUp(window, nullptr, true, true);
    frame();
    frame();
    struct Row {
        std::string title, date;
    };
    const std::vector<Row> expected{{"A list with a title long enough to need the whole row", "03 / 07 / 2024"},
                                    {"no date", ""},
                                    {"Site-03-07-2024.zelq", "03 / 07 / 2024"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto row = std::dynamic_pointer_cast<views::components::ZELQDeletedItemRenderer>(
            window->listView->indexToItemRenderer(static_cast<int>(i)));
        ASSERT_TRUE(row) << i;
        EXPECT_EQ(row->lblTitle->text(), expected[i].title) << i;
        EXPECT_EQ(row->lblDate->text(), expected[i].date) << i << ": a missing date shows nothing";
        EXPECT_EQ(row->height(), 30) << i << ": every row is 30 pixels high";
        EXPECT_TRUE(row->lblDate->textFormat() && row->lblDate->textFormat()->italic.value_or(false));
    }
    // The key goes to the focused object, so the focus is moved to the window first. Otherwise
    // Escape would not have to reach it.
    stage->setFocus(window->stageFocusTarget());
    stage->handleKeyDown(platform::display::Keyboard::ESCAPE, 27);
    frame();
    EXPECT_FALSE(platform::ui::PopUpManager::isPopUp(window.get())) << "Escape closes it";
}

}  // namespace
}  // namespace korvel::testing

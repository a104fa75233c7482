/*
 * Runs the Load List screen: a search bar with a favourites box, the grid of list files, a
 * clean-up notice, an options strip and a login strip. A collection from the updater enters
 * through setDataProvider, which sorts it at once; update shows it after the presenter's delay.
 * Cell buttons send their record through events to handlers that call the updater. Ordering and
 * search decisions belong to the presenter, which reaches the screen through two hooks. initialize
 * builds the controls before it listens on the updater, and dispose undoes the delays and
 * listeners.
 */
#include "views/components/ZELQListView.hpp"

#include "core/logging/Logger.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/runtime/Lifetime.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/events/SearchInputEvent.hpp"
#include "shared/qorxScripts/ui/utils/Line.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/views/Shown.hpp"
#include "shared/views/popups/IPChangeLog.hpp"
#include "shared/views/renderers/GridViewColumnMultiline.hpp"
#include "views/components/ZELQFileDeletionInfo.hpp"
#include "views/renderers/BookmarkRenderer.hpp"
#include "views/renderers/CleanupZELQRenderer.hpp"
#include "views/renderers/LoadZELQRenderer.hpp"
#include "views/renderers/ZELQTitleRenderer.hpp"

namespace views::components {

using namespace platform::ui;
using platform::runtime::Event;
using platform::runtime::Value;
using platform::runtime::whileAlive;
using platform::text::TextFormat;
using qorxScripts::managers::ZELQUpdater;
using shared::qorxScripts::events::FirewallsEvent;
using shared::qorxScripts::events::GeneralEvent;
using shared::qorxScripts::events::SearchInputEvent;
using shared::qorxScripts::valueObjects::ZELQFileVO;
using shared::themes::SharedTheme;
using shared::views::setShown;
using CellRecycler = GridView::CellRecycler;

namespace {

ZELQListView::ZELQFileVOPtr recordOf(const Value& value) { return value.asObjectOf<ZELQFileVO>(); }

// The record a cell's event carries. Anything else is refused with an error before the updater
// is called; it is logged rather than thrown, since the raiser is a button deep in the input path.
template <class CellEvent>
ZELQListView::ZELQFileVOPtr recordOfCellEvent(CellEvent& e) {
    ZELQListView::ZELQFileVOPtr record = recordOf(e.data());
    if (!record) core::logging::Logger::error("The list-file grid's " + e.type() + " carries no list-file record.");
    return record;
}

std::shared_ptr<Label> label(const std::string& text, TextFormat format) {
    auto l = std::make_shared<Label>(text);
    l->setTextFormat(std::move(format));
    return l;
}

}  // namespace

// The hooks only capture the screen; they run from delays, once it is whole.
ZELQListView::ZELQListView()
    : presenter_({.listFolder = [this] { zelqUpdater->getZELQFileSys(); },
                  .showCollection = [this] { setInvalid(InvalidationFlag::Data); }}),
      zelqUpdater(ZELQUpdater::getInstance()) {
    // Built here because buildGridArea hands the finished recyclers to the grid and its columns.
    buildRecyclers();
    addEventListener(Event::ADDED_TO_STAGE, this, &ZELQListView::onAddedToStage);
}

void ZELQListView::buildRecyclers() {
    using shared::views::renderers::GridViewColumnMultiline;
    using namespace views::renderers;
    // The recyclers live in the grid, which may briefly outlive the screen: they touch the screen
    // only while it lives.
    columnMultilineStateRecycler = CellRecycler::withFunction<GridViewColumnMultiline>(
        [] { return std::make_shared<GridViewColumnMultiline>(); },
        [](GridViewColumnMultiline& cell, const GridViewCellState& state) {
            // A cell without a label is passed over, both here and in the reset below, which
            // blanks the text before the cell serves another row.
            if (cell.label()) cell.label()->setText(state.text);
        },
        [](GridViewColumnMultiline& cell, const GridViewCellState&) {
            if (cell.label()) cell.label()->setText("");
        });
    columnZELQTitleRecycler =
        CellRecycler::withFunction<ZELQTitleRenderer>([] { return std::make_shared<ZELQTitleRenderer>(); },
                                                      [](ZELQTitleRenderer& cell, const GridViewCellState& state) {
                                                          if (cell.label()) cell.label()->setText(state.text);
                                                      },
                                                      [](ZELQTitleRenderer& cell, const GridViewCellState&) {
                                                          if (cell.label()) cell.label()->setText("");
                                                      });
    // Load and clean-up cells are listened to while they show a row: the update function adds the
    // handler and the reset function takes it off, so a cell waiting for reuse is unheard.
    columnLoadZELQRecycler = CellRecycler::withFunction<LoadZELQRenderer>(
        [] { return std::make_shared<LoadZELQRenderer>(); },
        whileAlive(*this,
                   [this](LoadZELQRenderer& cell, const GridViewCellState&) {
                       cell.addEventListener(FirewallsEvent::EVENT_LOAD_ZELQ_FILE, this,
                                             &ZELQListView::onLoadZELQFileRequested);
                   }),
        whileAlive(*this, [this](LoadZELQRenderer& cell, const GridViewCellState&) {
            cell.removeEventListener(FirewallsEvent::EVENT_LOAD_ZELQ_FILE, this,
                                     &ZELQListView::onLoadZELQFileRequested);
        }));
    columnCleanupZELQRecycler = CellRecycler::withFunction<CleanupZELQRenderer>(
        [] { return std::make_shared<CleanupZELQRenderer>(); },
        whileAlive(*this,
                   [this](CleanupZELQRenderer& cell, const GridViewCellState&) {
                       cell.addEventListener(FirewallsEvent::EVENT_DELETE_ZELQ_FILE, this,
                                             &ZELQListView::onDeleteZELQFileRequested);
                   }),
        whileAlive(*this, [this](CleanupZELQRenderer& cell, const GridViewCellState&) {
            cell.removeEventListener(FirewallsEvent::EVENT_DELETE_ZELQ_FILE, this,
                                     &ZELQListView::onDeleteZELQFileRequested);
        }));
    // A cell made once the screen has gone still comes into being, only unheard.
    auto listenToBookmark = whileAlive(*this, [this](BookmarkRenderer& cell) {
        cell.addEventListener(BookmarkRenderer::EVENT_SELECTION_CHANGED, this, &ZELQListView::onBookmarkToggle);
    });
    // Bookmark cells are heard from creation until destruction, so the update and reset functions
    // stay empty and only the last function, run when the cell is destroyed, removes the handler.
    columnBookmarkRecycler = CellRecycler::withFunction<BookmarkRenderer>(
        [listenToBookmark]() mutable {
            auto cell = std::make_shared<BookmarkRenderer>();
            listenToBookmark(*cell);
            return cell;
        },
        {}, {}, whileAlive(*this, [this](BookmarkRenderer& cell) {
            cell.removeEventListener(BookmarkRenderer::EVENT_SELECTION_CHANGED, this, &ZELQListView::onBookmarkToggle);
        }));
}

// ---- building

void ZELQListView::initialize() {
    // The build order is the order on screen from top to bottom. The updater is listened to after
    // it, because its events act on controls that must exist by then.
    setVariant(SharedTheme::THEME_VARIANT_NATIVE_ROUNDED_CONTAINER);
    buildTopBar();
    buildGridArea();
    buildOptionsStrip();
    buildLoginStrip();
    listenOnUpdater(true);
    NativeLayoutGroup::initialize();
    // The saved login and the preferences are read in the background when the updater starts;
    // the start-up state waits for both.
    if (zelqUpdater->isReadingStoredSettings()) {
        // Remembered so that dispose can take this listener off if the screen goes before the
        // settings are read.
        waitingForStoredSettings_ = true;
        zelqUpdater->addEventListener(ZELQUpdater::EVENT_STORED_SETTINGS_READ, this,
                                      &ZELQListView::onStoredSettingsRead);
    } else {
        checkZELQAuthCredential();
    }
    setupValidators();
    focusFirstField();
    // The presenter lists the folder 200 ms after this, by its listFolder hook; dispose cancels
    // the call if the screen goes first.
    presenter_.listFolderLater();
}

// The screen opens with the cursor in its search field each time it is shown (its start screen
// section is shown again after another section, or it is pushed anew), not on the button that
// opened it; a login strip that asks for a login at once takes the focus after this.
void ZELQListView::focusFirstField() {
    // ADDED_TO_STAGE may come before initialize has built the bar; then nothing happens here, and
    // initialize calls again once it exists. A disposed screen takes no focus.
    if (!zelqSearchBar || disposed_) return;
    // Built now, so that its text field exists to take the focus.
    zelqSearchBar->validateNow();
    zelqSearchBar->setFocus();
}

void ZELQListView::onAddedToStage(Event& e) {
    if (e.target() == this) focusFirstField();
}

void ZELQListView::buildTopBar() {
    auto topBar = std::make_shared<LayoutGroup>();
    topBar->setLayoutData(VerticalLayoutData::fillHorizontal());
    topBar->setVariant(SharedTheme::THEME_VARIANT_DARK_GREY_ROUNDED_BOX);
    addChild(topBar);

    auto search = std::make_shared<shared::views::containers::SearchBarComponentView>();
    zelqSearchBar = search;
    zelqSearchBar->setLayoutData(HorizontalLayoutData::fillHorizontal());
    zelqSearchBar->addEventListener(SearchInputEvent::SEARCH, this, &ZELQListView::onSearchInputChange);
    zelqSearchBar->addEventListener(SearchInputEvent::CLEAR, this, &ZELQListView::onSearchInputClear);
    topBar->addChild(zelqSearchBar);

    auto separator = std::make_shared<shared::qorxScripts::ui::utils::Line>(0x999999, 40);
    separator->setWidth(1);
    topBar->addChild(separator);

    auto favourites = std::make_shared<LayoutGroup>();
    auto favouritesLayout = std::make_shared<VerticalLayout>();
    favouritesLayout->setHorizontalAlign(HorizontalAlign::Center);
    favourites->setLayout(favouritesLayout);
    const auto bookmarkOnly = std::make_shared<Check>();
    bookmarkOnly->addEventListener(Event::CHANGE, this, &ZELQListView::onBookmarkFiltrationChange);
    favourites->addChild(bookmarkOnly);
    cbBookmarkOnly = bookmarkOnly;
    favourites->addChild(label("Favorites", TextFormat(SharedTheme::DEFAULT_FONT, 11, 0xCCCCCC, true)));
    topBar->addChild(favourites);
}

void ZELQListView::buildGridArea() {
    const bool tablet = shared::qorxScripts::utils::Mobile::isIPad();
    auto area = std::make_shared<LayoutGroup>();
    auto areaLayout = std::make_shared<VerticalLayout>();
    areaLayout->setGap(0);
    area->setLayout(areaLayout);
    area->setLayoutData(VerticalLayoutData::fill());
    addChild(area);

    const auto grid = std::make_shared<GridView>();
    grid->setVariant(GridView::VARIANT_BORDERLESS);
    grid->setLayoutData(VerticalLayoutData::fill());
    // A tablet gets fixed columns, which are also wider below, for example 180 instead of 140 for
    // the date.
    grid->setResizableColumns(!tablet);
    // The default for columns without a recycler of their own; of the five here, that is the date
    // column.
    grid->setCellRendererRecycler(columnMultilineStateRecycler);
    grid->setSortableColumns(true);

    auto title = std::make_shared<GridViewColumn>("Currently Installed", [](const Value& item) {
        // The text shown is titleInUI, whereas the search looks in title; a file without a
        // titleInUI shows an empty cell.
        auto record = recordOf(item);
        return record ? record->titleInUI.value_or("") : std::string();
    });
    title->setCellRendererRecycler(columnZELQTitleRecycler);
    // The header sort uses the same comparison as the normal order, so in ascending order files of
    // equal title still come newest first.
    title->setSortCompareFunction(
        [](const Value& a, const Value& b) { return sortZELQFiles(recordOf(a), recordOf(b)); });
    // No text is needed here, nor in the cleanup and action columns: their own renderers make the
    // cell's content.
    auto favourite = std::make_shared<GridViewColumn>(
        "Favorite", [](const Value&) { return std::string(); }, 100);
    favourite->setCellRendererRecycler(columnBookmarkRecycler);
    auto date = std::make_shared<GridViewColumn>(
        "Date (MM/DD/YY)",
        [](const Value& item) {
            auto record = recordOf(item);
            return record ? record->releaseDate.value_or("") : std::string();
        },
        tablet ? 180 : 140);
    // No sort is preset for the date. Compared as month-first text, 01/05/24 would come before
    // 12/31/23, although it is later; the release order lives in sortZELQFiles, which compares
    // epochs.
    date->setDefaultSortOrder(SortOrder::None);
    auto cleanup = std::make_shared<GridViewColumn>(
        "Requires Cleanup", [](const Value&) { return std::string(); }, tablet ? 190 : 140);
    cleanup->setCellRendererRecycler(columnCleanupZELQRecycler);
    cleanup->setDefaultSortOrder(SortOrder::None);
    auto action = std::make_shared<GridViewColumn>(
        "Action", [](const Value&) { return std::string(); }, tablet ? 140 : 120);
    action->setCellRendererRecycler(columnLoadZELQRecycler);
    action->setDefaultSortOrder(SortOrder::None);
    grid->setColumns(
        std::make_shared<GridView::Columns>(std::vector<GridViewColumnPtr>{title, favourite, date, cleanup, action}));
    area->addChild(grid);
    gridZELQ = grid;

    auto message = std::make_shared<LayoutGroup>();
    messageContainer = message;
    messageContainer->setLayoutData(VerticalLayoutData::fillHorizontal());
    messageContainer->setBackgroundSkin(std::make_shared<RectangleSkin>(FillStyle::solidColor(0xF4F4F4)));
    messageContainer->setAutoSizeMode(AutoSizeMode::Content);
    auto noticeLayout = std::make_shared<HorizontalLayout>();
    noticeLayout->setVerticalAlign(VerticalAlign::Middle);
    noticeLayout->setHorizontalAlign(HorizontalAlign::Right);
    noticeLayout->setPadding(2);
    noticeLayout->setPaddingRight(6);
    messageContainer->setLayout(noticeLayout);
    const TextFormat red(SharedTheme::DEFAULT_FONT, 12, 0xFF0000);
    // The notice is one sentence put together from labels and an icon in reading order, because
    // the link and the icon take clicks while the plain words do not. Moving a child changes the
    // sentence.
    messageContainer->addChild(label("Some entries removed based on suggested", red));
    auto settingsLink = label("auto-clean.", TextFormat(SharedTheme::DEFAULT_FONT, 12, 0xFF0000, {}, {}, true));
    settingsLink->setButtonMode(true);
    settingsLink->setUseHandCursor(true);
    settingsLink->addEventListener(platform::display::MouseEvent::CLICK, this, &ZELQListView::onOpenAutoCleanSettings);
    messageContainer->addChild(settingsLink);
    messageContainer->addChild(label("Click ", red));
    auto icon = std::make_shared<AssetLoader>(DELETED_NOTICE_ICON);
    icon->setButtonMode(true);
    icon->setUseHandCursor(true);
    // With its children out of mouse handling, a click lands on the icon loader itself, also while
    // its image is what lies under the pointer.
    icon->setMouseChildren(false);
    icon->addEventListener(platform::display::MouseEvent::CLICK, this, &ZELQListView::onOpenZELQDeleteInfo);
    messageContainer->addChild(icon);
    messageContainer->addChild(label("to know more.", red));
    // Hidden until there are removals to report; opening the details hides it again.
    setShown(messageContainer, false);
    area->addChild(messageContainer);
}

void ZELQListView::buildOptionsStrip() {
    auto options = std::make_shared<LayoutGroup>();
    optionsHorizontalContainer = options;
    optionsHorizontalContainer->setHeight(34);
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setVerticalAlign(VerticalAlign::Middle);
    layout->setPaddingLeft(10);
    layout->setPaddingRight(10);
    layout->setGap(0);
    optionsHorizontalContainer->setLayout(layout);
    optionsHorizontalContainer->setLayoutData(VerticalLayoutData::fillHorizontal());
    addChild(optionsHorizontalContainer);

    const auto retrieveAutomatic = std::make_shared<Check>(TEXT_CB_RETRIEVE_AUTO);
    // The box takes the spare width and thereby pushes both buttons to the right end of the strip.
    retrieveAutomatic->setLayoutData(HorizontalLayoutData::fillHorizontal());
    retrieveAutomatic->addEventListener(Event::CHANGE, this, &ZELQListView::onRetrieveAutomaticChange);
    optionsHorizontalContainer->addChild(retrieveAutomatic);
    cbRetrieveAutomatic = retrieveAutomatic;

    const auto checkForUpdate = std::make_shared<Button>("Check for Update");
    checkForUpdate->setVariant(SharedTheme::THEME_VARIANT_SECTION_BUTTON);
    checkForUpdate->addEventListener(ControlEvent::TRIGGER, this, &ZELQListView::onCheckForUpdatesTriggered);
    optionsHorizontalContainer->addChild(checkForUpdate);
    btnCheckForUpdate = checkForUpdate;

    const auto browse = std::make_shared<Button>();
    browse->setVariant(SharedTheme::IMAGE_VARIANT_BROWSE_BUTTON_ZELQ_LIST);
    browse->setWidth(48);
    browse->setHeight(28);
    browse->setToolTip("Load External");
    browse->setUseHandCursor(true);
    browse->addEventListener(ControlEvent::TRIGGER, this, &ZELQListView::onBrowseZELQFile);
    optionsHorizontalContainer->addChild(browse);
    btnBrowse = browse;
}

void ZELQListView::listenOnUpdater(bool on) {
    // Repeated calls with the same value change nothing, so a handler is not registered twice.
    if (on == listening_) return;
    listening_ = on;
    struct Entry {
        const std::string& type;
        void (ZELQListView::*handler)(Event&);
    };
    // One table serves both directions, so an event added here is also removed on dispose.
    // ZELQ_LOADED is the connection manager's name, yet it is heard on the updater.
    const Entry entries[] = {
        {ZELQUpdater::EVENT_COLLECTION_UPDATED, &ZELQListView::onZELQCollectionUpdated},
        {qorxScripts::managers::KorvelConnectionManager::ZELQ_LOADED, &ZELQListView::onZELQLoadedWithBrowse},
        {ZELQUpdater::EVENT_SHOW_LOAD_LIST_LOGIN, &ZELQListView::onShowLoginView},
        {ZELQUpdater::EVENT_SETTINGS_UPDATED, &ZELQListView::onSettingsValueUpdated},
    };
    for (const auto& entry : entries) {
        if (on) zelqUpdater->addEventListener(entry.type, this, entry.handler);
        else zelqUpdater->removeEventListener(entry.type, this, entry.handler);
    }
    const auto& passed = qorxScripts::managers::ZELQUserLoginManager::EVENT_CREDENTIAL_PASSED;
    if (on) zelqUpdater->addEventListener(passed, this, &ZELQListView::onUserAuthenticated);
    else zelqUpdater->removeEventListener(passed, this, &ZELQListView::onUserAuthenticated);
}

void ZELQListView::update() {
    // The grid receives the collection here rather than in setDataProvider. The favourites box is
    // looked at after that, and a missing collection goes to the grid as null.
    if (isInvalid(InvalidationFlag::Data) && gridZELQ) {
        gridZELQ->setDataProvider(_dataProvider);
        autoSelectBookmarkedOptionIfNeeded();
    }
    NativeLayoutGroup::update();
}

void ZELQListView::dispose() {
    // Set first, so that a focus request during the teardown finds the screen closed. Cancelling
    // the delays then keeps a pending hook from asking the updater for files or invalidating a
    // screen that is done.
    disposed_ = true;
    presenter_.cancelDelays();
    listenOnUpdater(false);
    if (waitingForStoredSettings_) {
        zelqUpdater->removeEventListener(ZELQUpdater::EVENT_STORED_SETTINGS_READ, this,
                                         &ZELQListView::onStoredSettingsRead);
        waitingForStoredSettings_ = false;
    }
    if (gridZELQ) gridZELQ->dispose();
}

// ---- the collection and its order

const std::shared_ptr<ZELQListView::Collection>& ZELQListView::setDataProvider(std::shared_ptr<Collection> value) {
    // From here on search and sorting act on the new collection, while the grid keeps its old one
    // until the next Data refresh. The presenter asks for that refresh after 1000 ms and starts
    // the wait anew for each call: lists arriving at 0 and 400 ms lead to one refresh at 1400 ms,
    // with the later list.
    _dataProvider = std::move(value);
    // A new collection takes over the order in force; null skips the sort but still schedules the
    // refresh, so the grid lets go of the old list.
    if (_dataProvider) applySort(currentSort);
    presenter_.showCollectionLater();
    return _dataProvider;
}

void ZELQListView::applySort(ZELQSortType sort) {
    // The grid's own column sort is cleared first, so a header clicked earlier does not stand
    // beside the order the collection is about to get.
    if (gridZELQ) {
        gridZELQ->setSortOrder(SortOrder::None);
        gridZELQ->setSortedColumn(nullptr);
    }
    // Without a collection the presenter just remembers the order, and setDataProvider applies it
    // to the next one.
    presenter_.applySort(sort, _dataProvider.get());
}

void ZELQListView::doBookmarkFiltration() { applySort(ZELQSortType::Bookmarked); }

void ZELQListView::doNormalFiltration() { applySort(ZELQSortType::Normal); }

void ZELQListView::autoSelectBookmarkedOptionIfNeeded() {
    // The box is only ever ticked here: a collection without favourites leaves it as it was. The
    // order itself is not touched, as that is the work of the box's change handler.
    if (!_dataProvider || !cbBookmarkOnly) return;
    if (ZELQListPresenter::hasBookmarked(*_dataProvider)) cbBookmarkOnly->setSelected(true);
}

void ZELQListView::onBookmarkFiltrationChange(Event&) {
    if (cbBookmarkOnly->selected()) doBookmarkFiltration();
    else doNormalFiltration();
}

void ZELQListView::onSearchInputChange(Event&) {
    if (!_dataProvider) return;
    // The filter is made anew from the whole text on each change; an empty text yields an empty
    // filter, the same as clearing the search.
    _dataProvider->setFilterFunction(ZELQListPresenter::searchFilter(zelqSearchBar->text()));
}

void ZELQListView::onSearchInputClear(Event&) {
    if (_dataProvider) _dataProvider->setFilterFunction({});
}

// ---- cells and the list updater

void ZELQListView::onLoadZELQFileRequested(FirewallsEvent& e) {
    // An event without a record has been logged by then and ends here, so the updater is not
    // called with null. The delete and bookmark handlers keep the same rule.
    if (auto record = recordOfCellEvent(e)) zelqUpdater->onZELQLoad(record);
}

void ZELQListView::onDeleteZELQFileRequested(FirewallsEvent& e) {
    if (auto record = recordOfCellEvent(e)) zelqUpdater->onZELQDelete(record);
}

void ZELQListView::onBookmarkToggle(GeneralEvent& e) {
    if (auto record = recordOfCellEvent(e)) zelqUpdater->saveZELQBookmark(record);
}

// The event carries nothing used here: the current list is read from the updater, so several
// events in a row end with its latest list.
void ZELQListView::onZELQCollectionUpdated(Event&) { setDataProvider(zelqUpdater->zelqFileListAC); }

void ZELQListView::onZELQLoadedWithBrowse(Event&) {
    // Neither bubbling nor cancelable, so it has to be listened for on this screen itself.
    dispatchEvent(std::make_shared<Event>(EVENT_OPEN_FIREWALLS_LIST, false, false));
}

void ZELQListView::onBrowseZELQFile(Event&) {
    qorxScripts::managers::KorvelConnectionManager::getInstance()->loadAuthList();
}

void ZELQListView::onOpenAutoCleanSettings(Event&) {
    // The handler is the one SettingsView::installOpenSettingsHandler sets; while none is set, the
    // click does nothing.
    if (const auto& open = shared::views::popups::IPChangeLog::openSettingsHandler()) open();
}

void ZELQListView::onOpenZELQDeleteInfo(Event&) {
    auto window = std::make_shared<ZELQFileDeletionInfo>();
    // The list is set before the window is shown, because the window passes zelqs to its list view
    // in its data refresh.
    window->zelqs = zelqUpdater->zelqDeletedList();
    window->setWidth(500);
    window->setHeight(280);
    PopUpManager::addPopUp(window, nullptr, true, true);
    // The notice goes once its details are opened, and stays away until onZELQFilesDeleted shows
    // it again.
    setShown(messageContainer, false);
}

void ZELQListView::onZELQFilesDeleted(Event&) { setShown(messageContainer, true); }

}  // namespace views::components

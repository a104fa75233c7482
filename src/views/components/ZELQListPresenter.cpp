/*
 * Holds the Load List screen's decisions as plain functions and a little state. A chosen sort is
 * remembered in currentSort and set on the collection as a compare function, while the search text
 * becomes a filter over titles. For automatic retrieval, retrieveSwitched records a request made
 * without a login and afterLogin later turns it into a switch state. Both delays go through arm,
 * which calls the screen back through its hooks.
 */
#include "views/components/ZELQListPresenter.hpp"

#include "platform/runtime/Value.hpp"
#include "shared/qorxScripts/utils/SearchFilter.hpp"

namespace views::components {

using platform::runtime::Value;
using shared::qorxScripts::valueObjects::ZELQFileVO;

namespace {

// Text order by character codes; a missing text sorts before every text and equals another
// missing one, so that the order stays a strict weak one.
int compareTexts(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (a == b) return 0;
    if (!a) return -1;
    if (!b) return 1;
    return *a < *b ? -1 : 1;
}

}  // namespace

ZELQListPresenter::ZELQListPresenter(Hooks hooks) : hooks_(std::move(hooks)) {}

// ---- order and search

int ZELQListPresenter::zelqBookmarkedCompareFunction(const ZELQFileVOPtr& a, const ZELQFileVOPtr& b) {
    // A null record counts as no favourite with no title. A favourite "Zeta" gives -1 against a
    // plain "Alpha", so titles decide only between two files of the same standing.
    const bool favouriteA = a && a->isBookmarked();
    const bool favouriteB = b && b->isBookmarked();
    if (favouriteA != favouriteB) return favouriteA ? -1 : 1;
    return compareTexts(a ? a->title : std::nullopt, b ? b->title : std::nullopt);
}

int ZELQListPresenter::sortZELQFiles(const ZELQFileVOPtr& a, const ZELQFileVOPtr& b) {
    const int byTitle = compareTexts(a ? a->titleInUI : std::nullopt, b ? b->titleInUI : std::nullopt);
    if (byTitle != 0) return byTitle;
    const double epochA = a ? a->releaseDateEpoch : 0;
    const double epochB = b ? b->releaseDateEpoch : 0;
    // The later epoch sorts first: for equal titles, 200 against 100 gives -1. A null record
    // counts as epoch 0.
    if (epochA > epochB) return -1;
    if (epochB > epochA) return 1;
    return 0;
}

ZELQListPresenter::Collection::SortCompareFunction ZELQListPresenter::compareFunction(ZELQSortType sort) {
    return sort == ZELQSortType::Bookmarked ? &ZELQListPresenter::zelqBookmarkedCompareFunction
                                            : &ZELQListPresenter::sortZELQFiles;
}

void ZELQListPresenter::applySort(ZELQSortType sort, Collection* collection) {
    currentSort = sort;
    if (collection) collection->setSortCompareFunction(compareFunction(sort));
}

bool ZELQListPresenter::hasBookmarked(const Collection& collection) {
    for (std::size_t i = 0; i < collection.length(); ++i) {
        const auto& record = collection.get(i);
        if (record && record->isBookmarked()) return true;
    }
    return false;
}

ZELQListPresenter::Collection::FilterFunction ZELQListPresenter::searchFilter(const std::string& text) {
    auto filter = shared::qorxScripts::utils::SearchFilter::searchIn(
        [](const Value& item) -> const std::string* {
            // The returned pointer leads into the record's own title, which stays valid because
            // the caller holds the record during the filter call.
            auto record = item.asObjectOf<ZELQFileVO>();
            return record && record->title ? &*record->title : nullptr;
        },
        text);
    if (!filter) return {};
    return [filter](const ZELQFileVOPtr& record) { return filter(Value(record)); };
}

// ---- automatic retrieval

std::string ZELQListPresenter::retrieveText(const std::optional<std::string>& savedLogin) {
    if (!savedLogin) return TEXT_CB_RETRIEVE_AUTO;
    return TEXT_CB_RETRIEVE_AUTO + " (" + *savedLogin + ")";
}

bool ZELQListPresenter::isRetrieveOnInPreferences(bool isAutoUpdatesOn, double autoUpdateInEvery) {
    // Both settings must agree: updates switched on with an interval of 0 still count as off.
    return isAutoUpdatesOn && autoUpdateInEvery != 0;
}

ZELQListPresenter::RetrieveRequest ZELQListPresenter::retrieveSwitched(bool hasSavedLogin, bool selected) {
    // With a saved login, or when switching off, the updater can be told at once; only switching
    // on without one leaves a pending request.
    if (hasSavedLogin || !selected) return RetrieveRequest::Tell;
    isPendingAutoRetrieveRequest = true;
    return RetrieveRequest::AskForLogin;
}

ZELQListPresenter::SwitchState ZELQListPresenter::afterLogin(bool isSaveAuthentication,
                                                             const std::optional<std::string>& savedLogin) const {
    SwitchState state;
    if (isSaveAuthentication) {
        state.text = retrieveText(savedLogin);
        // Without a pending request, selected stays empty and the screen leaves the switch as it
        // is.
        if (isPendingAutoRetrieveRequest) state.selected = true;
    } else {
        state.text = TEXT_CB_RETRIEVE_AUTO;
        state.selected = false;
    }
    return state;
}

// ---- delays

void ZELQListPresenter::arm(platform::runtime::Delay& slot, double delayMs, std::function<void()> Hooks::*hook) {
    // The hook is looked up when the delay fires, and an empty one is skipped. The delays are
    // declared after hooks_, so they are destroyed before it.
    slot.start(delayMs, [this, hook] {
        if (hooks_.*hook) (hooks_.*hook)();
    });
}

void ZELQListPresenter::listFolderLater() { arm(listFolderDelay_, LIST_FOLDER_DELAY_MS, &Hooks::listFolder); }

void ZELQListPresenter::showCollectionLater() {
    arm(showCollectionDelay_, SHOW_COLLECTION_DELAY_MS, &Hooks::showCollection);
}

void ZELQListPresenter::cancelDelays() {
    listFolderDelay_.cancel();
    showCollectionDelay_.cancel();
}

}  // namespace views::components

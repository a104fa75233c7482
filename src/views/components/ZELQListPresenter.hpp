#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/Lifetime.hpp"
#include "qorxScripts/managers/ZELQUserLoginManager.hpp"
#include "views/components/ZELQSortType.hpp"

namespace views::components {

// What the Load List screen decides, apart from its controls: the two orders of the list files
// and the search that narrows them, whether favourites are shown first on their own, the
// automatic retrieval switch's text and state through a login, and the two delays of the screen.
// It knows no control and no stage; the screen acts on the controls and the updater through the
// hooks. Main thread only.
class ZELQListPresenter {
public:
    using ZELQFileVOPtr = shared::qorxScripts::valueObjects::ZELQFileVOPtr;
    using Collection = qorxScripts::managers::ZELQFileCollection;

    static inline const std::string TEXT_CB_RETRIEVE_AUTO = "Retrieve & Load Updates Automatically";
    // How long after start the folder is listed, and how long a new collection waits for the grid.
    static constexpr double LIST_FOLDER_DELAY_MS = 200;
    static constexpr double SHOW_COLLECTION_DELAY_MS = 1000;

    struct Hooks {
        // Asks the updater for the stored list files.
        std::function<void()> listFolder;
        // Hands the current collection to the grid.
        std::function<void()> showCollection;
    };

    explicit ZELQListPresenter(Hooks hooks);
    ZELQListPresenter(const ZELQListPresenter&) = delete;
    ZELQListPresenter& operator=(const ZELQListPresenter&) = delete;

    // ---- state the screen shows under its own names
    ZELQSortType currentSort = ZELQSortType::Normal;
    // The switch was turned on without a saved login: it turns on once a login is saved.
    bool isPendingAutoRetrieveRequest = false;

    // ---- order and search
    // Favourites first, then by title; equal titles count as equal.
    static int zelqBookmarkedCompareFunction(const ZELQFileVOPtr& a, const ZELQFileVOPtr& b);
    // By the shown title (character codes, case-sensitive); equal titles newest release first.
    static int sortZELQFiles(const ZELQFileVOPtr& a, const ZELQFileVOPtr& b);
    static Collection::SortCompareFunction compareFunction(ZELQSortType sort);
    // Applies the order to a collection (none: only remembered).
    void applySort(ZELQSortType sort, Collection* collection);
    // A list with a favourite opens with "Favorites" ticked.
    static bool hasBookmarked(const Collection& collection);
    // The files whose title matches the search text; an empty filter for an empty text.
    static Collection::FilterFunction searchFilter(const std::string& text);

    // ---- automatic retrieval
    static std::string retrieveText(const std::optional<std::string>& savedLogin);
    static bool isRetrieveOnInPreferences(bool isAutoUpdatesOn, double autoUpdateInEvery);
    // What turning the switch asks for.
    enum class RetrieveRequest {
        // Passed to the updater with the switch's state.
        Tell,
        // Refused for now: the login strip opens, and a saved login turns the switch on.
        AskForLogin,
    };
    RetrieveRequest retrieveSwitched(bool hasSavedLogin, bool selected);
    // The switch after a list login succeeded; its selection is left alone when absent. The
    // screen ends the request (isPendingAutoRetrieveRequest) once the switch is set: setting it
    // may turn it again.
    struct SwitchState {
        std::string text{};
        std::optional<bool> selected{};
        bool operator==(const SwitchState&) const = default;
    };
    SwitchState afterLogin(bool isSaveAuthentication, const std::optional<std::string>& savedLogin) const;

    // ---- delays
    void listFolderLater();
    // A newer collection restarts the wait.
    void showCollectionLater();
    bool isListFolderPending() const { return listFolderDelay_.pending(); }
    bool isShowCollectionPending() const { return showCollectionDelay_.pending(); }
    void cancelDelays();

private:
    // Runs the hook after delayMs; the delay goes with the presenter, so a hook never runs into a
    // screen that has gone.
    void arm(platform::runtime::Delay& slot, double delayMs, std::function<void()> Hooks::*hook);

    Hooks hooks_;
    platform::runtime::Delay listFolderDelay_;
    platform::runtime::Delay showCollectionDelay_;
};

}  // namespace views::components

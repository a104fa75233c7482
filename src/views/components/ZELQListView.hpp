#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display/Handle.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/GridView.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/validators/Validator.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "shared/qorxScripts/core/NativeLayoutGroup.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/qorxScripts/ui/navigator/interfaces/INavigatorView.hpp"
#include "shared/views/containers/SearchBarComponentView.hpp"
#include "views/components/ZELQListPresenter.hpp"
#include "views/components/ZELQSortType.hpp"

namespace views::components {

// The Load List screen: the stored list files in a grid (title, favourite, date, clean-up,
// Load), ordered by title or favourites first and narrowed by a search; "Load External" for a
// file from anywhere; under the grid either the options strip (automatic retrieval, "Check for
// Update", Load External) or the login strip of the list download.
//
// The screen changes no store: loading, deleting, favourites, the list login and automatic
// retrieval are calls on the list updater, a file from disk goes to the connection manager. It
// raises EVENT_OPEN_FIREWALLS_LIST on itself whenever a list file has been loaded, however the
// load started, until it is disposed.
//
// Start-up state (the saved login in the strip, the retrieval switch) is applied only once the
// updater has read its preferences and saved login: applied earlier, a switch that is on in the
// preferences would find no login yet and switch the user's retrieval off.
//
// The screen builds the controls and binds them to its presenter, which holds the orders, the
// search, the retrieval switch's rules and the delays.
class ZELQListView : public shared::qorxScripts::core::NativeLayoutGroup,
                     public shared::qorxScripts::ui::navigator::interfaces::INavigatorView {
    // First, since the public names below refer into it.
    ZELQListPresenter presenter_;

public:
    using ZELQFileVOPtr = shared::qorxScripts::valueObjects::ZELQFileVOPtr;
    using Collection = qorxScripts::managers::ZELQFileCollection;

    static inline const std::string NAMESPACE = "net.halvoric.shared.views.korvel::ZELQListView";
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_OPEN_FIREWALLS_LIST{
        "eventFirewallsListLoaded"};
    static inline const std::string& TEXT_CB_RETRIEVE_AUTO = ZELQListPresenter::TEXT_CB_RETRIEVE_AUTO;
    static inline const std::string DELETED_NOTICE_ICON = "theme/images/icoRoundError.png";
    // How long after start the folder is listed, and how long a new collection waits for the grid.
    static constexpr double LIST_FOLDER_DELAY_MS = ZELQListPresenter::LIST_FOLDER_DELAY_MS;
    static constexpr double SHOW_COLLECTION_DELAY_MS = ZELQListPresenter::SHOW_COLLECTION_DELAY_MS;
    // Room under the login strip's fields, so that an error callout fits below them.
    static constexpr double ERROR_ROOM_BELOW_FIELDS = 4;

    ZELQListView();

    const std::shared_ptr<Collection>& dataProvider() const { return _dataProvider; }
    const std::shared_ptr<Collection>& setDataProvider(std::shared_ptr<Collection> value);
    bool isZELQRetrieveAutomatically() const;
    bool setIsZELQRetrieveAutomatically(bool value);

    std::string viewID() const override { return NAMESPACE; }
    std::optional<shared::qorxScripts::ui::navigator::interfaces::SectionButtonItems> sectionButtons() const override {
        return std::nullopt;
    }
    // Withdraws the listeners on the list updater, cancels the pending delays and disposes the grid.
    void dispose() override;

    // ---- sorting and search
    void doBookmarkFiltration();
    void doNormalFiltration();
    static int zelqBookmarkedCompareFunction(const ZELQFileVOPtr& a, const ZELQFileVOPtr& b) {
        return ZELQListPresenter::zelqBookmarkedCompareFunction(a, b);
    }
    static int sortZELQFiles(const ZELQFileVOPtr& a, const ZELQFileVOPtr& b) {
        return ZELQListPresenter::sortZELQFiles(a, b);
    }
    void autoSelectBookmarkedOptionIfNeeded();
    void onBookmarkFiltrationChange(platform::runtime::Event&);
    void onSearchInputChange(platform::runtime::Event&);
    void onSearchInputClear(platform::runtime::Event&);

    // ---- the grid's cells and the list updater
    void onLoadZELQFileRequested(shared::qorxScripts::events::FirewallsEvent& e);
    void onDeleteZELQFileRequested(shared::qorxScripts::events::FirewallsEvent& e);
    void onBookmarkToggle(shared::qorxScripts::events::GeneralEvent& e);
    void onZELQCollectionUpdated(platform::runtime::Event&);
    void onZELQLoadedWithBrowse(platform::runtime::Event&);
    void onBrowseZELQFile(platform::runtime::Event&);
    void onOpenAutoCleanSettings(platform::runtime::Event&);
    void onOpenZELQDeleteInfo(platform::runtime::Event&);
    void onZELQFilesDeleted(platform::runtime::Event&);

    // ---- list login and automatic retrieval
    void checkZELQAuthCredential();
    void setupValidators();
    bool isInvalidAuthentication();
    void onCheckForUpdates();
    void onCheckForUpdatesTriggered(platform::runtime::Event&) { onCheckForUpdates(); }
    void onShowLoginView(platform::runtime::Event&) { onCheckForUpdates(); }
    void onLoginOptionCancel(platform::runtime::Event&);
    void onLoginRequest();
    void onLoginTriggered(platform::runtime::Event&) { onLoginRequest(); }
    void onKeyPressedInPassword(platform::display::KeyboardEvent& key);
    void onRetrieveAutomaticChange(platform::runtime::Event&);
    void onUserAuthenticated(shared::qorxScripts::events::GeneralEvent&);
    void onSettingsValueUpdated(platform::runtime::Event&);
    void onStoredSettingsRead(platform::runtime::Event&);

    platform::display::Handle<platform::ui::GridView> gridZELQ;
    std::shared_ptr<platform::ui::GridView::CellRecycler> columnZELQTitleRecycler;
    std::shared_ptr<platform::ui::GridView::CellRecycler> columnBookmarkRecycler;
    std::shared_ptr<platform::ui::GridView::CellRecycler> columnLoadZELQRecycler;
    std::shared_ptr<platform::ui::GridView::CellRecycler> columnCleanupZELQRecycler;
    std::shared_ptr<platform::ui::GridView::CellRecycler> columnMultilineStateRecycler;
    platform::display::Handle<shared::views::containers::SearchBarComponentView> zelqSearchBar;
    platform::display::Handle<platform::ui::Check> cbBookmarkOnly;
    ZELQSortType& currentSort = presenter_.currentSort;
    // Children for the screen's whole life, named here.
    platform::display::Handle<platform::ui::LayoutGroup> messageContainer;
    platform::display::Handle<platform::ui::LayoutGroup> optionsHorizontalContainer;
    platform::display::Handle<platform::ui::LayoutGroup> loginHorizontalContainer;
    platform::display::Handle<platform::ui::TextInput> txtLoginUsername;
    platform::display::Handle<platform::ui::TextInput> txtLoginPassword;
    platform::display::Handle<platform::ui::Check> cbLoginRememberPassword;
    platform::display::Handle<platform::ui::Check> cbRetrieveAutomatic;
    platform::display::Handle<platform::ui::Button> btnCheckForUpdate;
    platform::display::Handle<platform::ui::Button> btnBrowse;
    platform::display::Handle<platform::ui::Button> btnLoginSubmit;
    platform::display::Handle<platform::ui::Button> btnLoginCancel;
    std::shared_ptr<platform::ui::EmailValidator> emailValidator;
    std::shared_ptr<platform::ui::StringValidator> passwordValidator;
    bool& isPendingAutoRetrieveRequest = presenter_.isPendingAutoRetrieveRequest;
    std::shared_ptr<qorxScripts::managers::ZELQUpdater> zelqUpdater;

    std::string className() const override { return "ZELQListView"; }

protected:
    void initialize() override;
    void update() override;

private:
    void buildTopBar();
    void buildGridArea();
    void buildOptionsStrip();
    void buildLoginStrip();
    void buildRecyclers();
    void focusFirstField();
    void onAddedToStage(platform::runtime::Event&);
    void listenOnUpdater(bool on);
    void applySort(ZELQSortType sort);
    void showLoginStrip(bool on);
    std::string retrieveText() const;

    std::shared_ptr<Collection> _dataProvider;
    bool listening_ = false;
    bool waitingForStoredSettings_ = false;
    bool disposed_ = false;
    // The control the login strip was opened from, which Cancel gives the focus back to.
    std::weak_ptr<platform::ui::UIControl> focusBeforeLogin_;
};

}  // namespace views::components

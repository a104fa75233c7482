#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/display/Handle.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/Lifetime.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/GridView.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/PopUpListView.hpp"
#include "platform/ui/controls/TreeView.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "shared/qorxScripts/core/NativeLayoutGroup.hpp"
#include "shared/qorxScripts/interfaces/IKorvelConnectionRetriever.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"
#include "shared/qorxScripts/ui/navigator/interfaces/INavigatorView.hpp"
#include "shared/qorxScripts/ui/navigator/interfaces/IViewDataTarget.hpp"
#include "shared/views/containers/SearchBarComponentView.hpp"
#include "shared/views/others/IPLabel.hpp"
#include "views/components/FirewallListsPresenter.hpp"
#include "views/components/FirewallsShowByTypes.hpp"
#include "views/components/ZELQListView.hpp"
#include "views/components/ZELQTreeListView.hpp"
#include "views/popups/PopupSaveListTarget.hpp"
#include "views/renderers/ConnectionFiltrationRenderer.hpp"

namespace shared::qorxScripts::ui::navigator {
class RootNavigatorController;
}

namespace views::components {

// The main logged-in screen: every connection of the loaded list in a grid (default or ping
// columns) or a location tree, the connected and ping counters, the public address with its
// check state, search, the View drop-down, the ping legend and the four connect buttons. It
// builds the controls and binds them to its presenter, which holds the rules (counters, state
// filter, button states, the restart set, the delays); the connection manager, the list
// retriever and the address label do the work.
//
// The presenter owns every delay the screen arms and cancels them in dispose(); each delayed
// step also checks that the screen is still live and a list is loaded, so a late step never
// touches a retired screen or an absent collection. Main thread only.
class FirewallListsView : public shared::qorxScripts::core::NativeLayoutGroup,
                          public shared::qorxScripts::ui::navigator::interfaces::INavigatorView,
                          public shared::qorxScripts::ui::navigator::interfaces::IViewDataTarget {
    // First, since the public names below refer into it.
    FirewallListsPresenter presenter_;

public:
    using ConnectionVO = shared::qorxScripts::valueObjects::ConnectionVO;
    using ConnectionVOPtr = shared::qorxScripts::valueObjects::ConnectionVOPtr;
    using Event = platform::runtime::Event;
    using CellRecycler = platform::ui::GridView::CellRecycler;
    using HeaderRecycler = platform::ui::GridView::HeaderRecycler;
    using Columns = platform::ui::GridView::Columns;
    using SectionButtonItems = shared::qorxScripts::ui::navigator::interfaces::SectionButtonItems;

    static inline const std::string NAMESPACE = "net.halvoric.shared.views.korvel::FirewallListsView";
    static inline const platform::runtime::EventType<shared::qorxScripts::events::GeneralEvent>&
        EVENT_SHOW_DEBUG_COLUMN = qorxScripts::managers::ZELQUpdater::EVENT_SHOW_DEBUG_COLUMN;
    // Raised by the state column's header cell with the chosen state ("All" or a state).
    static inline const platform::runtime::EventType<shared::qorxScripts::events::GeneralEvent>&
        EVENT_CONNECTION_FILTRATION_CHANGE =
            views::renderers::ConnectionFiltrationRenderer::EVENT_CONNECTION_FILTRATION_CHANGE;
    // Raised by the Save List dialog with {isAppMaintained, filename}.
    static inline const platform::runtime::EventType<shared::qorxScripts::events::GeneralEvent>&
        EVENT_SET_SAVELIST_PREF = views::popups::PopupSaveListTarget::EVENT_SET_SAVELIST_PREF;
    // Raised by the manual connection form and the Load List screen when they are done.
    static inline const platform::runtime::EventType<platform::runtime::Event>& EVENT_OPEN_FIREWALLS_LIST =
        ZELQListView::EVENT_OPEN_FIREWALLS_LIST;

    static constexpr double START_DELAY_MS = FirewallListsPresenter::START_DELAY_MS;
    static constexpr double VIEW_MODE_DELAY_MS = FirewallListsPresenter::VIEW_MODE_DELAY_MS;
    static constexpr double FILTER_REFRESH_MS = FirewallListsPresenter::FILTER_REFRESH_MS;
    static constexpr double IP_RESTART_DELAY_MS = FirewallListsPresenter::IP_RESTART_DELAY_MS;
    static constexpr double RETURN_DELAY_MS = FirewallListsPresenter::RETURN_DELAY_MS;

    // The pop-ups the section buttons open, made by the screens that own them; an empty entry
    // opens nothing. The Save List dialog raises EVENT_SET_SAVELIST_PREF; the preferences window
    // saves by itself.
    struct PopUps {
        std::function<platform::ui::UIControlPtr()> saveListDialog;
        std::function<platform::ui::UIControlPtr()> settings;
        // The manual connection form's last new record (null when none); installed with the form.
        std::function<ConnectionVOPtr(const platform::ui::UIControlPtr& form)> newConnectionOf;
    };
    static PopUps& popUps();

    FirewallListsView();

    // ---- fields the navigator and the other Parts read or write; the logic's own live in the
    // presenter and keep their names here
    bool isUpdateAfterSlideInComplete = false;
    bool& isAutoConnect = presenter_.isAutoConnect;
    std::optional<std::string>& currentIP = presenter_.currentIP;
    std::optional<std::string>& selectedStateFilterType = presenter_.selectedStateFilterType;
    std::int32_t& lastConnectedCount = presenter_.lastConnectedCount;
    bool isIPad = false;

    std::shared_ptr<qorxScripts::managers::ZELQUpdater> zelqUpdater;
    std::shared_ptr<qorxScripts::managers::KorvelConnectionManager> connectionsManager;
    std::shared_ptr<shared::qorxScripts::interfaces::IKorvelConnectionRetriever> connnectionRetriever;
    // Weak: the locator holds the navigator that holds this screen.
    std::weak_ptr<shared::qorxScripts::locators::CoreModelLocator> coreModelLocator;

    // ---- controls (null until initialize)
    std::shared_ptr<shared::views::others::IPLabel> ipLabel;
    platform::ui::AssetLoaderPtr icoIPCopy, icoIPChecking;
    platform::ui::LabelPtr lblIPChecking;
    // An owner: lent to the navigator's section row, which may be missing or show another screen's.
    std::shared_ptr<platform::ui::LayoutGroup> ipGroup;
    platform::ui::ButtonPtr btnConnect, btnConnectAll, btnDisconnect, btnDisconnectAll;
    platform::ui::LabelPtr lblConnectInfo, lblPingInfo;
    platform::ui::LabelPtr lblRechableValue, lblPacketLossValue, lblUnrechableValue;
    platform::ui::LabelPtr captionReachable, captionPacketLoss, captionUnreachable;
    platform::display::Handle<platform::ui::LayoutGroup> pingStatusContainer;
    platform::display::Handle<shared::views::containers::SearchBarComponentView> searchBar;
    platform::display::Handle<platform::ui::PopUpListView> ddlFilterTypes;
    std::shared_ptr<platform::ui::LayoutGroup> containerListings, showByContainer, searchContainer;
    platform::ui::GridViewPtr gridFirewalls;
    std::shared_ptr<Columns> defaultColumns, pingStatsColumns;
    platform::ui::GridViewColumnPtr debugColumn;
    // The location tree and its inner tree control.
    platform::display::Handle<ZELQTreeListView> treeZELQView;
    platform::ui::TreeViewPtr treeZELQ;

    // ---- cell recyclers (made by the constructor)
    std::shared_ptr<CellRecycler> columnCenteredLabelRecycler, columnFirewallIconStateRecycler,
        columnMultilineStateRecycler, columnPingStateIconStateRecycler, columnSelectRecycler;
    std::shared_ptr<HeaderRecycler> columnStatusHeaderStateRecycler;

    // ---- navigator
    std::string viewID() const override { return NAMESPACE; }
    std::optional<SectionButtonItems> sectionButtons() const override;
    const shared::qorxScripts::ui::navigator::interfaces::ViewDataTable& viewDataTable() const override;
    void dispose() override;
    bool isDisposed() const { return disposed_; }

    // ---- connection actions and live updates
    void onConnectFirewallRequest(Event* e = nullptr);
    void onDisconnectFirewallRequest(Event* e = nullptr);
    void onConnectAllFirewallsRequest(Event* e = nullptr);
    void onDisconnectAllFirewallsRequest(Event* e = nullptr);
    void onFirewallsReconnect(shared::qorxScripts::events::FirewallsEvent& event);
    void updateConnectionButtonStates();
    // Refused (false) while a reload runs.
    bool refreshList();
    bool isReloading() const { return presenter_.isReloading(); }
    void refreshFirewallsList();
    void onFirewallsListUpdated(Event& e);
    void onZELQFileLoaded(Event& e);
    void onItemBeingUpdated(Event& e);
    void onFirewallsConnectCountUpdated(Event* e = nullptr);
    void filterRefreshTimer_completeHandler(Event* e = nullptr);
    void resetRefreshTimer();
    void onSocketUpdated(Event* e = nullptr);
    void onItemSelectionChange(Event& e);
    void onIPCheckRequested(Event& e);
    void onIPCheckFailed(Event& e);
    void onIPCheckValueReceived(shared::qorxScripts::events::GeneralEvent& event);
    void onIPCopyToClipboard(Event& e);
    // Whether an address-change restart is waiting for its delay, and the firewalls it will
    // reconnect.
    bool isRestartPending() const { return presenter_.isRestartPending(); }
    const std::vector<ConnectionVOPtr>& restartSet() const { return presenter_.restartSet(); }

    // ---- section buttons and navigation
    void onManualAuth();
    void onLoadList();
    void onLogin();
    void onManualConnectionCompletes(Event& e);
    void onZELQListLoaded(Event& e);
    void onLoginSuccess(Event& e);
    void onReturnToFirewallsList(Event* e = nullptr);
    void onSaveList();
    void onSaveListSubmit(shared::qorxScripts::events::GeneralEvent& event);
    void onSettingsRequest();

    // ---- grid
    bool isShowDebugColumn() const { return _isShowDebugColumn; }
    bool setIsShowDebugColumn(bool v);
    void checkShowDebugColumnRequest();
    void onShowDebugColumn(shared::qorxScripts::events::GeneralEvent& event);
    void onGridViewChangeEvent(Event& e);
    // The row texts of the grid's columns, from a row's record.
    static std::string stateText(const ConnectionVO& record) { return FirewallListsPresenter::stateText(record); }
    static int compareNumbers(std::int64_t a, std::int64_t b) { return FirewallListsPresenter::compareNumbers(a, b); }
    static int compareAddresses(const std::optional<std::string>& a, const std::optional<std::string>& b) {
        return FirewallListsPresenter::compareAddresses(a, b);
    }

    // ---- view modes, sorting and filtering
    std::string selectedViewType() const;
    void onFilterTypeChanges(Event* e = nullptr);
    void onPingReachableSortRequest(Event& e);
    void onPingPacketLossSortRequest(Event& e);
    void onPingUnreachableSortRequest(Event& e);
    void sortFirewallsByIPStatusType(shared::qorxScripts::valueObjects::PingState type);
    void onSearchInputChange(shared::qorxScripts::events::SearchInputEvent& event);
    void onSearchInputClear(Event* e = nullptr);
    void runFilter(const std::optional<std::string>& viewType = std::nullopt);
    void onConnectionFilterChange(shared::qorxScripts::events::GeneralEvent& event);
    bool isTreeShown() const;
    // How many view-mode switches ran; a delayed step of an older one does nothing.
    std::uint64_t viewModeGeneration() const { return presenter_.viewModeGeneration(); }

    // Delays armed and not yet run or cancelled (tests).
    std::size_t pendingDelays() const { return presenter_.pendingDelays(); }
    const FirewallListsPresenter& presenter() const { return presenter_; }

    std::string className() const override { return "FirewallListsView"; }

protected:
    void initialize() override;
    void update() override;

private:
    class IntervalTarget;

    void buildIPGroup();
    void buildTopBar();
    void buildGrid();
    void buildListings();
    void buildLegend();
    void buildButtons();
    void makeRecyclers();
    void startUp();
    void listenToManager();
    std::shared_ptr<shared::qorxScripts::ui::navigator::RootNavigatorController> navigator() const;
    void pushScreen(const char* title, platform::ui::UIControlPtr view, const std::string& viewID,
                    const std::string& eventType, void (FirewallListsView::*handler)(Event&));
    std::vector<ConnectionVOPtr> selectedConnections() const;
    FirewallListsPresenter::Hooks presenterHooks();
    void later(double delayMs, std::function<void()> step, bool needsList = true) {
        presenter_.later(delayMs, std::move(step), needsList);
    }
    // A listener of the screen on another object: removed by dispose(), or dropped by the source
    // once the screen's life has ended.
    template <class E, class F>
    void listen(const std::shared_ptr<platform::runtime::EventDispatcher>& source,
                const platform::runtime::EventType<E>& type, F&& handler) {
        if (!source) return;
        listening_.push_back({source, source.get(), source->addEventListener(type, life_, std::forward<F>(handler))});
    }
    void stopListening(const platform::runtime::EventDispatcher* source);
    bool hasList() const;
    void showGrid();
    void setPingCounters();
    bool isPingShownDisabled() const;
    // Where the keyboard goes when the screen opens, and back to once a pushed screen is done.
    void focusSearchField();
    void focusAfterReturn();

    bool _isShowDebugColumn = false;
    bool initialized_ = false;
    bool disposed_ = false;
    std::shared_ptr<IntervalTarget> intervalTarget_;
    // The control that had the focus when another screen was pushed over this one.
    std::weak_ptr<platform::ui::UIControl> focusBeforePush_;
    struct Listening {
        std::weak_ptr<platform::runtime::EventDispatcher> source;
        const platform::runtime::EventDispatcher* key;
        platform::runtime::ListenerToken token;
    };
    std::vector<Listening> listening_;
    shared::qorxScripts::ui::navigator::interfaces::ViewDataTable dataTable_;
    // The record each state cell listens to, from update to reset.
    struct CellRecord {
        std::weak_ptr<ConnectionVO> record;
        platform::runtime::ListenerToken token;
    };
    std::unordered_map<const void*, CellRecord> cellRecordTokens_;
    void releaseCellRecord(const void* cell);
    // Ends first as the screen goes, before its grid and tree let go of their cells: the delays
    // and the listeners the screen put on other objects end with it.
    platform::runtime::LifeGuard life_;
};

using FirewallListsViewPtr = std::shared_ptr<FirewallListsView>;

}  // namespace views::components

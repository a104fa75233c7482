/*
 * Builds the connection list screen in code, binds its controls and outside event sources to
 * handler methods, and releases those ties when the screen is retired. The constructor fetches the
 * shared managers and gives the presenter its hooks. initialize() then builds the sections,
 * subscribes to the connection manager and lets startUp() choose how the list is first filled.
 * After that, events from the manager, the address label and the controls drive the handlers. The
 * flags initialized_ and disposed_ mark which stage the screen is in, and listening_ records the
 * subscriptions that dispose() has to undo, so a subscription on a long-lived object belongs in
 * listen().
 */
#include "views/components/FirewallListsView.hpp"

#include "app/AppContext.hpp"
#include "core/logging/Logger.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/sys/Clipboard.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "qorxScripts/implementation/SharedKorvelBridgeImp.hpp"
#include "qorxScripts/managers/KorvelConnectionRetriever.hpp"
#include "qorxScripts/managers/KorvelLoginManager.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "qorxScripts/valueObjects/URLDescriptorKRVVO.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/controllers/LoginManager.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/events/SearchInputEvent.hpp"
#include "shared/qorxScripts/ui/navigator/RootNavigatorComponent.hpp"
#include "shared/qorxScripts/ui/navigator/RootNavigatorController.hpp"
#include "shared/qorxScripts/ui/utils/Spacer.hpp"
#include "shared/qorxScripts/utils/IPChecker.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsSharedQorx.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"
#include "shared/qorxScripts/valueObjects/ViewTypes.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/views/Focus.hpp"
#include "shared/views/Shown.hpp"

namespace views::components {

namespace sq = shared::qorxScripts;
using core::logging::Logger;
using platform::runtime::Event;
using platform::runtime::Value;
using platform::text::TextFormat;
using platform::text::TextFormatAlign;
using platform::ui::AssetLoader;
using platform::ui::Button;
using platform::ui::HorizontalAlign;
using platform::ui::HorizontalLayout;
using platform::ui::HorizontalLayoutData;
using platform::ui::Label;
using platform::ui::LayoutGroup;
using platform::ui::VerticalAlign;
using platform::ui::VerticalLayout;
using platform::ui::VerticalLayoutData;
using qorxScripts::managers::KorvelConnectionManager;
using shared::themes::SharedTheme;
using shared::views::setShown;
using sq::events::SearchInputEvent;
using sq::utils::IPChecker;
using sq::valueObjects::ConstantsCoreVO;
using sq::valueObjects::ConstantsSharedQorx;
using sq::valueObjects::ViewTypes;

namespace {

// An unset view type counts as not native, so the value is tested before it is dereferenced.
bool isNativeViewType() {
    return ConstantsSharedQorx::viewType() && *ConstantsSharedQorx::viewType() == ViewTypes::NATIVE;
}

// Without centred, the alignment is passed as nullopt, which leaves it unset instead of forcing
// left alignment.
std::shared_ptr<Label> formattedLabel(double size, std::uint32_t colour, bool bold, bool centred = false) {
    auto label = std::make_shared<Label>();
    label->setTextFormat(TextFormat(SharedTheme::DEFAULT_FONT, size, colour, bold, std::nullopt, std::nullopt,
                                    centred ? std::optional(TextFormatAlign::Center) : std::nullopt));
    return label;
}

// The gap may be negative: the ping counters pass -6 to pull a caption and its value closer
// together.
std::shared_ptr<HorizontalLayout> row(double gap) {
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setVerticalAlign(VerticalAlign::Middle);
    layout->setGap(gap);
    return layout;
}

}  // namespace

// The address label as the preferences see it: only the check interval, and only while the
// label lives.
class FirewallListsView::IntervalTarget : public qorxScripts::managers::IIPCheckIntervalTarget {
public:
    // Holds the label weakly, so publishing this target to the updater does not prolong the
    // label's life.
    explicit IntervalTarget(std::weak_ptr<shared::views::others::IPLabel> label) : label_(std::move(label)) {}
    void setDefaultIPCheckInterval(std::int32_t seconds) override {
        // The lock keeps the label alive for the length of the call. Once the label is gone, the
        // new interval is dropped silently.
        if (auto label = label_.lock()) label->setDefaultIPCheckInterval(seconds);
    }

private:
    std::weak_ptr<shared::views::others::IPLabel> label_;
};

// The set lives in a slot of the current application context and is returned by reference, so the
// code that installs a factory and the screen that calls it work on the same object.
FirewallListsView::PopUps& FirewallListsView::popUps() { return app::AppContext::current().slot<PopUps>(); }

// presenter_ is declared ahead of the public fields because several of them are references into
// it. Moving that declaration below them would bind those references to an object not yet
// constructed.
FirewallListsView::FirewallListsView() : presenter_(presenterHooks()) {
    isIPad = false;
    // This is a reference to the presenter's flag, so the assignment changes the presenter too.
    // startUp() clears it again for the native view type.
    isAutoConnect = true;
    coreModelLocator = sq::locators::CoreModelLocator::getInstance();
    connnectionRetriever = std::make_shared<qorxScripts::managers::KorvelConnectionRetriever>();
    connectionsManager = KorvelConnectionManager::getInstance();
    zelqUpdater = qorxScripts::managers::ZELQUpdater::getInstance();
    isUpdateAfterSlideInComplete = false;
    makeRecyclers();
    // The navigator writes it before the first validation, so before initialize reads it.
    dataTable_.field("isUpdateAfterSlideInComplete",
                     [this](const Value& v) { isUpdateAfterSlideInComplete = v.isBool() && v.asBool(); });
    // Shown again: a screen pushed over it went (done, Back or the breadcrumb), or its tab came
    // to the front. Its own first showing gives the focus in initialize().
    addEventListener(Event::ADDED_TO_STAGE, [this](Event& e) {
        // The target test ignores events raised for another object, and the two flags restrict
        // this to a screen that is built and not yet retired.
        if (e.target() == this && initialized_ && !disposed_) focusAfterReturn();
    });
}

const sq::ui::navigator::interfaces::ViewDataTable& FirewallListsView::viewDataTable() const { return dataTable_; }

// Drops each subscription made on the given source. The raw pointer is compared and never
// dereferenced, so a source that has already been destroyed is fine: its lock() fails and the
// entry is just erased. Passing null matches nothing, because listen() refuses null sources.
void FirewallListsView::stopListening(const platform::runtime::EventDispatcher* source) {
    std::erase_if(listening_, [&](const Listening& l) {
        if (l.key != source) return false;
        if (auto s = l.source.lock()) s->removeEventListener(l.token);
        return true;
    });
}

// Built before any other member: the hooks only capture the screen, and run once it is whole.
FirewallListsPresenter::Hooks FirewallListsView::presenterHooks() {
    return {
        .listedRecords = [this]() -> std::shared_ptr<const FirewallListsPresenter::Records> {
            auto list = connectionsManager ? connectionsManager->connectionAC() : nullptr;
            if (!list) return nullptr;
            // This pointer shares ownership with the collection but points at the records inside
            // it. Whoever holds it keeps the whole collection alive, so the records cannot vanish
            // while the presenter reads them. It relies on source() returning a reference to
            // storage owned by the collection.
            return {list, &list->source()};
        },
        .reconnect = [this](const ConnectionVOPtr& record) { connectionsManager->connectExistingFirewallItem(record); },
        .refreshFilter = [this] { filterRefreshTimer_completeHandler(nullptr); },
    };
}

// A loaded list with no records still counts as a list; callers that need records must check the
// length themselves.
bool FirewallListsView::hasList() const { return connectionsManager && connectionsManager->connectionAC(); }

// Null when the locator is gone, when no controller is set, or when the current one is of another
// type, so callers have to test the result.
std::shared_ptr<sq::ui::navigator::RootNavigatorController> FirewallListsView::navigator() const {
    const auto model = coreModelLocator.lock();
    if (!model) return nullptr;
    return std::dynamic_pointer_cast<sq::ui::navigator::RootNavigatorController>(model->currentNavigatorController);
}

// ---- initialize

void FirewallListsView::initialize() {
    buildIPGroup();
    setVariant(SharedTheme::THEME_VARIANT_NATIVE_ROUNDED_CONTAINER);
    // The next four calls each append one row to this screen, so their order is the order from top
    // to bottom. The address group is different: it is lent to the navigator's section row and is
    // not a child of the screen.
    buildTopBar();
    // buildGrid() is evaluated first, as the argument, because buildListings() sets columns on
    // gridFirewalls and needs it to exist.
    buildListings(buildGrid());
    buildLegend();
    buildButtons();
    NativeLayoutGroup::initialize();
    // Subscribing after the controls are built means that a manager event cannot reach a handler
    // while the controls are still null.
    listenToManager();
    // From here on dispose() may empty the grid and the tree, which do not exist before this
    // point, and a return to the stage restores the focus.
    initialized_ = true;
    startUp();
    focusSearchField();
}

void FirewallListsView::focusSearchField() {
    // Built now, so that its text field exists to take the focus.
    searchBar->validateNow();
    if (auto manager = focusManager(); manager && searchBar->txtSearch) manager->setFocus(searchBar->txtSearch);
}

// Builds the address label, the copy icon and the two checking indicators, then lends the group to
// the navigator. With no navigator or no view the group is still built and simply not shown;
// dispose() takes it back.
void FirewallListsView::buildIPGroup() {
    ipGroup = std::make_shared<LayoutGroup>();
    ipGroup->setLayout(row(8));

    const auto label = std::make_shared<shared::views::others::IPLabel>();
    ipLabel = label;
    intervalTarget_ = std::make_shared<IntervalTarget>(label);
    // The updater keeps this weakly, as the lock() in dispose() shows, so intervalTarget_ is the
    // owner. Assigning a temporary here would leave the updater with an expired target.
    zelqUpdater->ipLabel = intervalTarget_;
    // Preferences that are already present are applied at once. When there are none, the label
    // keeps its own interval until one arrives through the target.
    if (zelqUpdater->updaterPrefVO)
        ipLabel->setDefaultIPCheckInterval(zelqUpdater->updaterPrefVO->defaultIPCheckInterval());
    listen(ipLabel, IPChecker::EVENT_IP_CHECK_IP_RECEIVED,
           [this](sq::events::GeneralEvent& e) { onIPCheckValueReceived(e); });
    listen(ipLabel, IPChecker::EVENT_IP_CHECK_REQUESTED, [this](Event& e) { onIPCheckRequested(e); });
    listen(ipLabel, IPChecker::EVENT_IP_CHECK_FAILED, [this](Event& e) { onIPCheckFailed(e); });
    ipGroup->addChild(ipLabel);

    const auto copy = std::make_shared<AssetLoader>(std::string("theme/images/icoClipboard.png"));
    icoIPCopy = copy;
    icoIPCopy->setWidth(15);
    icoIPCopy->setHeight(18);
    icoIPCopy->setButtonMode(true);
    icoIPCopy->setUseHandCursor(true);
    icoIPCopy->setToolTip(std::string("Copy to clipboard"));
    icoIPCopy->addEventListener(platform::display::MouseEvent::CLICK, [this](Event& e) { onIPCopyToClipboard(e); });
    shared::views::pressableByKeyboard(*icoIPCopy);
    ipGroup->addChild(icoIPCopy);

    const auto checking = std::make_shared<AssetLoader>(std::string("theme/images/icoLoading.png"));
    icoIPChecking = checking;
    icoIPChecking->setWidth(10);
    icoIPChecking->setHeight(14);
    icoIPChecking->setToolTip(std::string("Checking.."));
    icoIPChecking->setVisible(false);
    ipGroup->addChild(icoIPChecking);

    const auto checkingText = formattedLabel(isIPad ? 16 : 12, 0x666666, false);
    lblIPChecking = checkingText;
    lblIPChecking->setText(std::string("Checking.."));
    lblIPChecking->setVisible(false);
    ipGroup->addChild(lblIPChecking);

    if (auto nav = navigator()) {
        if (auto component = nav->view()) component->setSectionAdditionalLeftContent(ipGroup);
    }
}

void FirewallListsView::buildTopBar() {
    auto top = std::make_shared<LayoutGroup>();
    auto topLayout = row(6);
    topLayout->setPadding(0);
    top->setLayout(topLayout);
    top->setLayoutData(std::make_shared<VerticalLayoutData>(100));

    const auto search = std::make_shared<LayoutGroup>();
    searchContainer = search;
    // The search box and the View box ask for 74 and 26 percent, 100 together, while the counters
    // box between them is sized by its content. Change the two numbers together.
    searchContainer->setLayoutData(std::make_shared<HorizontalLayoutData>(74));
    searchContainer->setVariant(SharedTheme::THEME_VARIANT_DARK_GREY_ROUNDED_BOX);
    auto bar = std::make_shared<shared::views::containers::SearchBarComponentView>();
    searchBar = bar;
    searchBar->setLayoutData(std::make_shared<HorizontalLayoutData>(100));
    listen(searchBar, SearchInputEvent::SEARCH, [this](SearchInputEvent& e) { onSearchInputChange(e); });
    listen(searchBar, SearchInputEvent::CLEAR, [this](Event& e) { onSearchInputClear(&e); });
    searchContainer->addChild(searchBar);
    top->addChild(searchContainer);

    auto counters = std::make_shared<LayoutGroup>();
    auto countersLayout = std::make_shared<VerticalLayout>();
    countersLayout->setVerticalAlign(VerticalAlign::Middle);
    countersLayout->setHorizontalAlign(HorizontalAlign::Center);
    countersLayout->setGap(0);
    countersLayout->setPaddingLeft(isIPad ? 14 : 10);
    countersLayout->setPaddingRight(isIPad ? 14 : 10);
    counters->setLayout(countersLayout);
    counters->setAutoSizeMode(platform::ui::AutoSizeMode::Content);
    counters->setVariant(SharedTheme::THEME_VARIANT_DARK_GREY_ROUNDED_BOX);

    const auto connectInfo = formattedLabel(isIPad ? 18 : 16, 0xFFFFFF, true, true);
    lblConnectInfo = connectInfo;
    lblConnectInfo->setHtmlText(
        std::string("<font color=\"#99ff99\">Connected:</font> <font color=\"#ffffff\">0/0</font>"));
    counters->addChild(lblConnectInfo);

    const auto pingInfo = formattedLabel(isIPad ? 15 : 12, 0xCCCCCC, true, true);
    lblPingInfo = pingInfo;
    lblPingInfo->setLayoutData(std::make_shared<VerticalLayoutData>(100));
    lblPingInfo->setWordWrap(true);
    counters->addChild(lblPingInfo);

    auto pings = std::make_shared<LayoutGroup>();
    pingStatusContainer = pings;
    // The gap applies between all neighbours, spacers included. A Spacer of 10 between two pairs
    // therefore nets 10 - 6 - 6 = -2, against -6 inside a pair, so changing the gap also shifts
    // the distance between the pairs.
    auto pingLayout = row(-6);
    pingLayout->setHorizontalAlign(HorizontalAlign::Center);
    pingStatusContainer->setLayout(pingLayout);
    pingStatusContainer->setAutoSizeMode(platform::ui::AutoSizeMode::Content);
    const double pingSize = isIPad ? 15 : 12;
    // Makes an underlined caption that works as a sort button and adds it to the row at once, so
    // the calls below fix the order from left to right.
    auto caption = [&](const char* text, std::uint32_t colour, void (FirewallListsView::*sort)(Event&)) {
        auto label = formattedLabel(pingSize, colour, true);
        label->setText(std::string(text));
        label->setBackgroundSkin(std::make_shared<platform::ui::UnderlineSkin>(
            std::nullopt, platform::ui::LineStyle::solidColor(1, 0x999999)));
        label->setButtonMode(true);
        label->setUseHandCursor(true);
        // Makes the label itself the target of the mouse, not the text inside it, so the hand
        // cursor and the click cover the whole caption.
        label->setMouseChildren(false);
        // The listener outlives this method, so it copies the member pointer. The enclosing lambda
        // may capture by reference because it is called only while buildTopBar() runs.
        label->addEventListener(platform::display::MouseEvent::CLICK, [this, sort](Event& e) { (this->*sort)(e); });
        pingStatusContainer->addChild(label);
        return label;
    };
    auto value = [&](bool bullet) {
        auto label = formattedLabel(pingSize, 0xCCCCCC, true);
        label->setHtmlText(FirewallListsPresenter::countText(0, bullet));
        pingStatusContainer->addChild(label);
        return label;
    };
    captionReachable = caption("Reachable:", 0x99FF99, &FirewallListsView::onPingReachableSortRequest);
    lblRechableValue = value(true);
    pingStatusContainer->addChild(std::make_shared<sq::ui::utils::Spacer>(10));
    captionPacketLoss = caption("Packet Loss:", 0xFFF531, &FirewallListsView::onPingPacketLossSortRequest);
    lblPacketLossValue = value(true);
    pingStatusContainer->addChild(std::make_shared<sq::ui::utils::Spacer>(10));
    captionUnreachable = caption("Unreachable:", 0xFF7171, &FirewallListsView::onPingUnreachableSortRequest);
    lblUnrechableValue = value(false);
    counters->addChild(pingStatusContainer);
    top->addChild(counters);
    setPingCounters();

    const auto showBy = std::make_shared<LayoutGroup>();
    showByContainer = showBy;
    auto showByLayout = row(6);
    showByLayout->setHorizontalAlign(HorizontalAlign::Center);
    showByLayout->setPaddingLeft(isIPad ? 14 : 10);
    showByLayout->setPaddingRight(isIPad ? 14 : 10);
    showByContainer->setLayout(showByLayout);
    showByContainer->setLayoutData(std::make_shared<HorizontalLayoutData>(26));
    showByContainer->setVariant(SharedTheme::THEME_VARIANT_DARK_GREY_ROUNDED_BOX);
    auto viewLabel = formattedLabel(isIPad ? 18 : 12, 0xCCCCCC, true);
    viewLabel->setText(std::string("View"));
    showByContainer->addChild(viewLabel);
    auto filterTypes = std::make_shared<platform::ui::PopUpListView>(FirewallsShowByTypes::getList());
    ddlFilterTypes = filterTypes;
    ddlFilterTypes->setLayoutData(std::make_shared<HorizontalLayoutData>(100));
    // Added after the list is constructed, so a selection made during construction does not run
    // the handler while the listings are still missing.
    ddlFilterTypes->addEventListener(Event::CHANGE, [this](Event& e) { onFilterTypeChanges(&e); });
    showByContainer->addChild(ddlFilterTypes);
    top->addChild(showByContainer);

    addChild(top);
}

// Puts the grid and the location tree into one anchor layout, where they share the same area and
// are switched by visibility. The tree starts hidden, so the grid is the opening view.
void FirewallListsView::buildListings(const std::shared_ptr<platform::ui::GridView>& grid) {
    const auto listings = std::make_shared<LayoutGroup>();
    containerListings = listings;
    containerListings->setLayout(std::make_shared<platform::ui::AnchorLayout>());
    containerListings->setLayoutData(VerticalLayoutData::fill());
    containerListings->addChild(grid);
    gridFirewalls->setColumns(defaultColumns);

    auto tree = std::make_shared<ZELQTreeListView>();
    treeZELQView = tree;
    // Two guards are needed here: whileAlive covers a call after the screen is destroyed, and
    // disposed_ covers the time between dispose() and destruction, when the object exists but is
    // retired.
    treeZELQView->onItemBeingUpdated = platform::runtime::whileAlive(life_, [this](Event& e) {
        if (!disposed_) onItemBeingUpdated(e);
    });
    treeZELQView->setLayoutData(platform::ui::AnchorLayoutData::fill());
    setShown(treeZELQView, false);
    containerListings->addChild(treeZELQView);
    // Built now, so that its inner tree exists for the listener and for dispose.
    treeZELQView->validateNow();
    // Valid only after the validation above, which creates the inner tree. dispose() uses this
    // pointer without a null test once initialized_ is set.
    treeZELQ = treeZELQView->treeZELQ;
    treeZELQ->addEventListener(Event::CHANGE, [this](Event& e) { onGridViewChangeEvent(e); });
    addChild(listings);
}

void FirewallListsView::buildLegend() {
    auto legend = std::make_shared<LayoutGroup>();
    auto layout = row(2);
    layout->setHorizontalAlign(HorizontalAlign::Center);
    layout->setPadding(0);
    legend->setLayout(layout);
    legend->setLayoutData(std::make_shared<VerticalLayoutData>(100));
    // Both helpers append to the legend as they are called, so the sequence of calls below forms
    // the sentence on screen. The texts are fixed and read no setting, so a changed ping rule has
    // to be reworded here as well.
    auto text = [&](const char* t) {
        auto label = std::make_shared<Label>(std::string(t));
        label->setVariant(SharedTheme::THEME_VARIANT_TEXT_ITALIC);
        legend->addChild(label);
    };
    auto icon = [&](const char* path) {
        auto loader = std::make_shared<AssetLoader>(std::string(path));
        loader->setWidth(11);
        loader->setHeight(10);
        legend->addChild(loader);
    };
    text("Ping legend:- ");
    icon("theme/images/icoActive.png");
    text(": Normal, ");
    icon("theme/images/icoYellow.png");
    text(": >1% packet loss in the past 10 minutes, ");
    icon("theme/images/icoPending.png");
    text(": >X consecutive failures, ");
    icon("theme/images/icoOtherStates.png");
    text(": Disabled");
    addChild(legend);
}

void FirewallListsView::buildButtons() {
    auto buttons = std::make_shared<LayoutGroup>();
    auto layout = std::make_shared<platform::ui::HorizontalDistributedLayout>();
    layout->setGap(8);
    layout->setPadding(0);
    layout->setPaddingBottom(4);
    buttons->setLayout(layout);
    buttons->setLayoutData(std::make_shared<VerticalLayoutData>(100));
    // The handlers take a pointer so that other code can call them with no event; the listener
    // passes the address of the real one.
    auto make = [&](const char* text, void (FirewallListsView::*handler)(Event*)) {
        auto button = std::make_shared<Button>(std::string(text));
        button->setVariant(SharedTheme::THEME_VARIANT_LARGE_BUTTON);
        // Each button starts disabled, since at this point nothing has been checked about the
        // list. update() has the states recomputed once there is a list.
        button->setEnabled(false);
        button->addEventListener(platform::ui::TriggerEvent::TRIGGER,
                                 [this, handler](Event& e) { (this->*handler)(&e); });
        buttons->addChild(button);
        return button;
    };
    btnConnect = make("Connect", &FirewallListsView::onConnectFirewallRequest);
    btnDisconnect = make("Disconnect", &FirewallListsView::onDisconnectFirewallRequest);
    btnConnectAll = make("Connect All", &FirewallListsView::onConnectAllFirewallsRequest);
    btnDisconnectAll = make("Disconnect All", &FirewallListsView::onDisconnectAllFirewallsRequest);
    addChild(buttons);
}

// The manager is a shared instance that can outlive the screen, so each subscription goes through
// listen(), which records it for dispose() and ties it to the screen's life.
void FirewallListsView::listenToManager() {
    listen(connectionsManager, EVENT_SHOW_DEBUG_COLUMN, [this](sq::events::GeneralEvent& e) { onShowDebugColumn(e); });
    listen(connectionsManager, KorvelConnectionManager::EVENT_FIREWALLS_LIST_UPDATED,
           [this](Event& e) { onFirewallsListUpdated(e); });
    listen(connectionsManager, KorvelConnectionManager::EVENT_SOCKET_UPDATED,
           [this](Event& e) { onSocketUpdated(&e); });
    listen(connectionsManager, KorvelConnectionManager::EVENT_FIREWALLS_CONNECT_COUNT_UPDATED,
           [this](Event& e) { onFirewallsConnectCountUpdated(&e); });
    listen(connectionsManager, KorvelConnectionManager::ZELQ_LOADED, [this](Event& e) { onZELQFileLoaded(e); });
}

// Chooses the first fill. Logged in or native with records: show them after a delay. The same with
// an empty or absent list: reload. Opened with manual connections: hand each record to the
// manager. In other cases nothing is loaded here. With three records, a logged-in session
// refreshes and connects them, while a native one refreshes and updates the count without
// connecting.
void FirewallListsView::startUp() {
    const bool native = isNativeViewType();
    if (native) isAutoConnect = false;
    if (ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() || native) {
        auto list = connectionsManager->connectionAC();
        if (list && list->length() > 0) {
            later(START_DELAY_MS, [this, native] {
                refreshFirewallsList();
                // The flag is read when the step runs, not when it is armed, so a change made
                // during the delay still counts.
                if (isAutoConnect) connectionsManager->connectCurrentFirewallList();
                if (native) onFirewallsConnectCountUpdated(nullptr);
            });
        } else {
            // There is nothing to show yet, so the reload starts at once without the delay.
            refreshList();
        }
    } else if (qorxScripts::valueObjects::ConstantsKorvelVO::IS_OPENED_WITH_MANUAL_CONNECTIONS()) {
        if (auto list = connectionsManager->connectionAC()) {
            for (const auto& record : list->source()) connectionsManager->addManualConnection(record);
        }
    }
    // Independent of the branches above, so both delayed steps can be armed together; a native
    // start with records and this flag set refreshes the grid twice.
    if (isUpdateAfterSlideInComplete) {
        later(START_DELAY_MS, [this] {
            // Cleared inside the step, so the request stays set until it has actually been carried
            // out.
            isUpdateAfterSlideInComplete = false;
            onFirewallsConnectCountUpdated(nullptr);
            refreshFirewallsList();
        });
    }
}

void FirewallListsView::update() {
    // Button states are recomputed only when the data was invalidated, not for each layout or
    // style pass. Validation can also run before a list is loaded, hence the second test.
    if (isInvalid(platform::ui::InvalidationFlag::Data) && hasList()) updateConnectionButtonStates();
    NativeLayoutGroup::update();
}

// Can be called repeatedly, and also on a screen that was never initialized. The flag is set
// before any teardown, so callbacks raised by the steps below already find the screen retired.
void FirewallListsView::dispose() {
    if (disposed_) return;
    disposed_ = true;
    presenter_.dispose();
    // The retriever's answer will find the screen retired; the overlay must not wait for it.
    if (presenter_.endReload()) {
        // Done only when endReload() reports a reload, so a busy overlay raised for another reason
        // is not taken down here.
        sq::controllers::GenericCoreControls::showApplicationBusy(false);
    }
    if (ipLabel) {
        // The listeners go first, so that nothing the label raises while being disposed comes back
        // to this screen.
        stopListening(ipLabel.get());
        ipLabel->dispose();
        // Another screen may have published its own label since; that one stays.
        if (zelqUpdater->ipLabel.lock() == intervalTarget_) zelqUpdater->ipLabel.reset();
    }
    if (auto nav = navigator()) {
        // Another screen may have put its own content into the section row by now, so the row is
        // cleared only if it still shows this group.
        if (auto component = nav->view(); component && component->sectionAdditionalLeftContent() == ipGroup)
            component->setSectionAdditionalLeftContent(nullptr);
    }
    stopListening(connectionsManager.get());
    // In the native view type the manager stays undisposed and carries on after the screen, which
    // is why this screen's listeners had to be removed from it separately just above.
    if (!isNativeViewType()) connectionsManager->dispose();
    resetRefreshTimer();
    if (initialized_) {
        // Without initialize() there is no grid or tree to empty.
        gridFirewalls->setDataProvider(nullptr);
        // Validating now makes the grid let go of its rows immediately. Otherwise that would wait
        // for a later validation pass, which a screen already taken off the stage may not get.
        gridFirewalls->validateNow();
        treeZELQ->setDataProvider(nullptr);
        lastConnectedCount = 0;
        treeZELQ->validateNow();
    }
    // Repeated outside the block so that a screen that was never initialized resets it as well.
    // The field refers to the presenter's count.
    lastConnectedCount = 0;
    Logger::info("Firewalls view disposed");
}

// ---- section buttons

std::optional<FirewallListsView::SectionButtonItems> FirewallListsView::sectionButtons() const {
    // The method is const but the buttons it hands out act on the screen. The cast is sound as
    // long as the screen object itself was not created const.
    auto* self = const_cast<FirewallListsView*>(this);
    // The navigator may keep the returned items longer than the screen exists, so each action
    // carries its own copy of this watch.
    const platform::runtime::LifeWatch life(life_);
    auto guarded = [self, life](void (FirewallListsView::*handler)()) {
        return [self, life, handler] {
            // The order matters: disposed_ is a member of the screen, so it may be read only after
            // the watch has confirmed that the screen still exists.
            if (life.alive() && !self->disposed_) (self->*handler)();
        };
    };
    SectionButtonItems items;
    // refreshList() returns a bool and does not fit the void handler type that guarded() takes, so
    // the same checks are written out here.
    items.push_back({"Refresh List", [self, life] {
                         if (life.alive() && !self->disposed_) self->refreshList();
                     }});
    items.push_back({"Manual Connection", guarded(&FirewallListsView::onManualAuth)});
    if (isNativeViewType()) {
        items.push_back({"Settings", guarded(&FirewallListsView::onSettingsRequest)});
    } else {
        items.push_back({"Load List", guarded(&FirewallListsView::onLoadList)});
        // Inserting at index 1 keeps Refresh List first. The list goes from Refresh List, Manual
        // Connection, Load List to Refresh List, Login, Manual Connection, Load List.
        items.insert(items.begin() + 1, {"Login", guarded(&FirewallListsView::onLogin)});
        // Inserted at the same index after Login, so Save List ends up ahead of it: Refresh List,
        // Save List, Login, Manual Connection, Load List. The login state is read at the time of
        // the call, so a later change shows only when the items are asked for again.
        if (!ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() &&
            qorxScripts::valueObjects::ConstantsKorvelVO::IS_OPENED_WITH_MANUAL_CONNECTIONS())
            items.insert(items.begin() + 1, {"Save List", guarded(&FirewallListsView::onSaveList)});
    }
    return items;
}

}  // namespace views::components

// The firewall list's connection actions, live updates and section navigation.
#include <algorithm>

#include "core/logging/Logger.hpp"
#include "platform/sys/Clipboard.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "qorxScripts/implementation/SharedKorvelBridgeImp.hpp"
#include "qorxScripts/managers/KorvelLoginManager.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "qorxScripts/valueObjects/URLDescriptorKRVVO.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/controllers/KorvelInterfaceProvider.hpp"
#include "shared/qorxScripts/controllers/LoginManager.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/events/SearchInputEvent.hpp"
#include "shared/qorxScripts/ui/navigator/RootNavigatorComponent.hpp"
#include "shared/qorxScripts/ui/navigator/RootNavigatorController.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsSharedQorx.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"
#include "shared/qorxScripts/valueObjects/ViewTypes.hpp"
#include "shared/views/Shown.hpp"
#include "shared/views/renderers/CheckboxRenderer.hpp"
#include "views/components/FirewallListsView.hpp"

namespace views::components {

namespace sq = shared::qorxScripts;
using core::logging::Logger;
using platform::runtime::Event;
using platform::runtime::Value;
using qorxScripts::implementation::SharedKorvelBridgeImp;
using qorxScripts::managers::KorvelConnectionManager;
using qorxScripts::valueObjects::ConnectionNode;
using shared::views::setShown;
using sq::valueObjects::ConstantsCoreVO;
using sq::valueObjects::ConstantsSharedQorx;
using sq::valueObjects::ViewTypes;

namespace {

// An unset view type counts as not native, so the pointer is tested before it is read.
bool isNativeViewType() {
    return ConstantsSharedQorx::viewType() && *ConstantsSharedQorx::viewType() == ViewTypes::NATIVE;
}

}  // namespace

// ---- selection and buttons

std::vector<FirewallListsView::ConnectionVOPtr> FirewallListsView::selectedConnections() const {
    // The tree gives at most one record and the grid one for each selected row. Before the
    // controls exist the result is empty, so callers that loop over it simply do nothing.
    std::vector<ConnectionVOPtr> records;
    if (!initialized_) return records;
    if (isTreeShown()) {
        // A location row stands for no firewall.
        if (auto node = treeZELQ->selectedItem().asObjectOf<ConnectionNode>(); node && node->connVO)
            records.push_back(node->connVO);
        return records;
    }
    // A row that is not a ConnectionVO is left out, so callers never meet a null record.
    for (const auto& item : gridFirewalls->selectedItems()) {
        if (auto record = item.asObjectOf<ConnectionVO>()) records.push_back(record);
    }
    return records;
}

void FirewallListsView::updateConnectionButtonStates() {
    if (!initialized_) return;
    auto list = connectionsManager->connectionAC();
    const bool any = list && list->length() > 0;
    // The selection is looked up only when the list has entries. An empty or missing list gives
    // buttonStates(false, false); three firewalls with nothing selected give (true, false).
    const auto states = FirewallListsPresenter::buttonStates(any, any && !selectedConnections().empty());
    btnConnectAll->setEnabled(states.connectAll);
    btnDisconnectAll->setEnabled(states.disconnectAll);
    btnConnect->setEnabled(states.connect);
    btnDisconnect->setEnabled(states.disconnect);
}

void FirewallListsView::onGridViewChangeEvent(Event&) { updateConnectionButtonStates(); }

// ---- connection actions

void FirewallListsView::onConnectFirewallRequest(Event*) {
    // The loop runs over a vector of its own that shares ownership of the records, so a selection
    // that changes while connections start cannot disturb it.
    for (const auto& record : selectedConnections()) {
        // A record the user connects by hand leaves the restart set first, so that a waiting
        // restart does not deal with it a second time.
        presenter_.leaveRestartSet(record);
        connectionsManager->connectExistingFirewallItem(record);
    }
}

void FirewallListsView::onDisconnectFirewallRequest(Event*) {
    for (const auto& record : selectedConnections()) {
        // Without this a waiting restart could bring back a firewall that the user has just
        // disconnected.
        presenter_.leaveRestartSet(record);
        connectionsManager->disconnectSingle(record);
    }
}

// A null event marks a call that is not the user's own, and such a call leaves the restart set as
// it is.
void FirewallListsView::onConnectAllFirewallsRequest(Event* e) {
    // The flag stays set after this call: the success handler in refreshList() reads it and
    // connects the new list as well.
    isAutoConnect = true;
    // The user's own Connect All: every firewall is asked for, so no restart is left to do.
    if (e) presenter_.dropRestartSet();
    if (auto list = connectionsManager->connectionAC()) connectionsManager->reconnectAll(list);
}

// The address-change handler passes null here, because it has just held the restart set and still
// needs it after the disconnect.
void FirewallListsView::onDisconnectAllFirewallsRequest(Event* e) {
    // The user's own Disconnect All outweighs a restart that is waiting.
    if (e) presenter_.dropRestartSet();
    if (auto list = connectionsManager->connectionAC()) connectionsManager->disconnectAll(list);
}

// Reached from the reconnect event of a state cell, so it acts on the record carried by the event
// and not on the grid's selection. An event without a record is ignored.
void FirewallListsView::onFirewallsReconnect(sq::events::FirewallsEvent& event) {
    auto record = event.data().asObjectOf<ConnectionVO>();
    if (!record) return;
    presenter_.leaveRestartSet(record);
    connectionsManager->connectExistingFirewallItem(record);
}

// ---- reload and rebinding

bool FirewallListsView::refreshList() {
    // The result tells whether anything was started: false for a disposed view or while another
    // reload is running, true otherwise.
    if (disposed_) return false;
    const bool native = isNativeViewType();
    // Without a login, and outside the native view type, no list is fetched. The known connections
    // are asked to reconnect, and neither the reload flag nor the busy overlay is touched.
    if (!ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() && !native) {
        connectionsManager->reconnectAll();
        return true;
    }
    // The retriever keeps one pair of handlers: a second reload would orphan the first's
    // overlay and answer twice.
    if (!presenter_.beginReload()) {
        Logger::info("Firewalls-list reload already running; request ignored");
        return false;
    }
    // The overlay goes up before the request, since both handlers take it down. Raised afterwards,
    // it would stay up if the retriever answered within the call.
    sq::controllers::GenericCoreControls::showApplicationBusy(true);
    const std::string url = native ? sq::valueObjects::URLDescriptorVO::KORVEL_CONFIG().value_or("")
                                   : qorxScripts::valueObjects::URLDescriptorKRVVO::ME_CONNECTIONLIST();
    // The handlers hold a bare pointer to the view and may run after it is gone, so each holds
    // this watch and checks it before touching a member.
    const platform::runtime::LifeWatch life(life_);
    connnectionRetriever->retrieve(
        url,
        [this, life] {
            if (!life.alive()) return;
            // The reload flag and the overlay are cleared before the disposed check, so a view
            // disposed during the request does not leave the application looking busy.
            presenter_.endReload();
            Logger::info("Connecting firewalls-list");
            sq::controllers::GenericCoreControls::showApplicationBusy(false);
            if (disposed_) return;
            lastConnectedCount = 0;
            // The new list is bound first; connecting and searching then work on what the user
            // sees.
            refreshFirewallsList();
            if (isAutoConnect) connectionsManager->connectCurrentFirewallList();
            // The search text outlives the reload, so it is applied again to the new list.
            // Otherwise the field would show a search that the rows do not follow.
            if (initialized_ && !searchBar->text().empty()) {
                sq::events::SearchInputEvent search(sq::events::SearchInputEvent::SEARCH, Value(searchBar->text()));
                onSearchInputChange(search);
            }
        },
        [this, life](const std::string&) {
            if (!life.alive()) return;
            // A failed reload must also clear the flag, or beginReload() would refuse the next
            // try. The rows are left as they were.
            presenter_.endReload();
            sq::controllers::GenericCoreControls::showApplicationBusy(false);
        });
    return true;
}

// Binds the shown control to the manager's current list again. The provider is set to null and
// validated first, so the control lets go of its old rows before what may be the same list object
// is bound once more.
void FirewallListsView::refreshFirewallsList() {
    if (!initialized_ || disposed_) return;
    auto list = connectionsManager->connectionAC();
    if (selectedViewType() == FirewallsShowByTypes::TYPE_LOCATION) {
        treeZELQ->setDataProvider(nullptr);
        treeZELQ->validateNow();
        if (list && list->treeCollection) {
            // Tree updates are switched on before the connected values are worked out, and the
            // tree is bound only after that, so its first drawing already has them.
            list->enableTreeUpdate = true;
            list->updateConnectedValueInTreeView(nullptr, true);
            treeZELQ->setDataProvider(list->treeCollection);
            treeZELQView->expandAllTreeZELQ();
        }
    } else {
        gridFirewalls->setDataProvider(nullptr);
        gridFirewalls->validateNow();
        // The list may be null here, which leaves the grid without a provider.
        gridFirewalls->setDataProvider(list);
    }
    setInvalid(platform::ui::InvalidationFlag::Data);
}

// Asks only for a data pass; the provider stays bound, unlike in refreshFirewallsList().
void FirewallListsView::onFirewallsListUpdated(Event&) { setInvalid(platform::ui::InvalidationFlag::Data); }

void FirewallListsView::onZELQFileLoaded(Event&) {
    if (!initialized_) return;
    // A newly loaded file knows nothing of the filter in force, so it is run again when a state is
    // chosen or text is typed. With neither, the list is left alone.
    if (selectedStateFilterType || !searchBar->text().empty()) runFilter();
}

// Called when a record shown in a state cell changes. The record is the event's target; its place
// in the list is looked up and only that row is drawn again. A record that is not in the list
// gives a negative index and is ignored.
void FirewallListsView::onItemBeingUpdated(Event& e) {
    auto list = connectionsManager->connectionAC();
    auto record = (e.target() ? e.target()->sharedAs<ConnectionVO>() : nullptr);
    if (!list || !record) return;
    const int index = list->indexOf(record);
    if (index >= 0) list->updateAt(static_cast<std::size_t>(index));
}

// ---- counters

void FirewallListsView::onFirewallsConnectCountUpdated(Event*) {
    if (!initialized_ || disposed_) return;
    // The count is read once, so the label and the presenter work from the same number.
    const auto connected = connectionsManager->connectedConnection();
    lblConnectInfo->setHtmlText(
        FirewallListsPresenter::connectedText(connected, connectionsManager->totalConnection()));
    presenter_.followConnectedCount(connected);
}

// Refreshes only the collection behind the view that is showing: the tree's collection in the
// location view, otherwise the list itself. It touches no control, so it does not ask whether the
// view is initialised.
void FirewallListsView::filterRefreshTimer_completeHandler(Event*) {
    auto list = connectionsManager->connectionAC();
    if (disposed_ || !list) return;
    if (selectedViewType() == FirewallsShowByTypes::TYPE_LOCATION) {
        if (list->treeCollection) list->treeCollection->refresh();
    } else {
        list->refresh();
    }
}

void FirewallListsView::resetRefreshTimer() { presenter_.resetRefreshTimer(); }

bool FirewallListsView::isPingShownDisabled() const {
    return connectionsManager->pingDisabled() || connectionsManager->pingUnavailable();
}

// Shows either one message or the three counters, never both. With ping disabled or unavailable
// the message label is shown and the container hidden; otherwise the container shows the sizes of
// the three host lists. Before the label exists there is nothing to fill.
void FirewallListsView::setPingCounters() {
    if (!lblPingInfo) return;
    const auto texts = FirewallListsPresenter::pingTexts({.disabled = isPingShownDisabled(),
                                                          .reachable = connectionsManager->healthyHosts().size(),
                                                          .packetLoss = connectionsManager->packetLossHosts().size(),
                                                          .unreachable = connectionsManager->failedHosts().size()});
    if (texts.disabled) {
        lblPingInfo->setHtmlText(*texts.disabled);
        setShown(lblPingInfo, true);
        setShown(pingStatusContainer, false);
        return;
    }
    lblRechableValue->setHtmlText(texts.reachable);
    lblPacketLossValue->setHtmlText(texts.packetLoss);
    lblUnrechableValue->setHtmlText(texts.unreachable);
    setShown(lblPingInfo, false);
    setShown(pingStatusContainer, true);
}

void FirewallListsView::onSocketUpdated(Event*) {
    if (!initialized_ || disposed_) return;
    setPingCounters();
}

// ---- the "Log" column

void FirewallListsView::onItemSelectionChange(Event& e) {
    auto* cell = e.currentTargetAs<shared::views::renderers::CheckboxRenderer>();
    if (!cell) return;
    auto record = cell->data().asObjectOf<ConnectionVO>();
    if (!record) return;
    const auto& selected = connectionsManager->selectedIPs();
    const std::string key = KorvelConnectionManager::selectionKey(*record);
    // The manager's set of keys is the recorded state and the record's flag the new one. Ticking a
    // box whose key is not listed compares true with false and goes on; the same event again finds
    // true on both sides and stops at the check below.
    const bool listed = selected.contains(key);
    // A recycled cell bound to a row raises nothing, but a repeated event for the state already
    // recorded must not write the firewall's log header again either.
    if (record->isSelected() == listed) return;
    connectionsManager->setIPSelected(record, record->isSelected());
    connectionsManager->onAuthLogDebugChangeRequest(record);
}

// ---- the public address

void FirewallListsView::onIPCheckRequested(Event&) {
    // The icon and text shown here stay until a value or a failure arrives; both of those handlers
    // hide them.
    if (!initialized_) return;
    icoIPChecking->setVisible(true);
    lblIPChecking->setVisible(true);
}

void FirewallListsView::onIPCheckFailed(Event&) {
    if (!initialized_) return;
    icoIPChecking->setVisible(false);
    lblIPChecking->setVisible(false);
}

void FirewallListsView::onIPCheckValueReceived(sq::events::GeneralEvent& event) {
    if (disposed_) return;
    const std::string address = event.data().isString() ? event.data().asString() : event.data().toString();
    const auto prefs = zelqUpdater->updaterPrefVO;
    // The presenter returns a text only when this address calls for a restart. Missing preferences
    // count as the reconnect option being off.
    if (auto change = presenter_.addressChange(address, prefs && prefs->isReconnectIfIPChanges)) {
        Logger::info(*change + ".\nRe-starting connections..");
        if (ipLabel) ipLabel->updateChangeLog(*change);
        // The order matters: the set is held before the disconnect, the disconnect gets a null
        // event so that it does not drop the set, and the restart is armed last.
        presenter_.holdRestartSet();
        onDisconnectAllFirewallsRequest(nullptr);
        presenter_.armRestart();
    }
    // Recorded whether or not a restart followed, and only after the comparison above. The restart
    // needs no controls, so an address that comes before initialisation is handled too; only the
    // hiding below waits for them.
    currentIP = address;
    if (initialized_) {
        icoIPChecking->setVisible(false);
        lblIPChecking->setVisible(false);
    }
}

void FirewallListsView::onIPCopyToClipboard(Event&) {
    // With no address known yet the clipboard is left untouched.
    if (!ipLabel || !ipLabel->ip()) return;
    platform::sys::Clipboard::generalClipboard()->setData(platform::sys::ClipboardFormat::Text, *ipLabel->ip());
}

// ---- section navigation

void FirewallListsView::pushScreen(const char* title, platform::ui::UIControlPtr view, const std::string& viewID,
                                   const std::string& eventType, void (FirewallListsView::*handler)(Event&)) {
    // A missing navigator or view means no navigation at all; callers pass a null view when no
    // factory is registered for the screen.
    auto nav = navigator();
    if (!nav || !view) return;
    auto descriptor = std::make_shared<sq::ui::navigator::vo::NavigatorViewVO>();
    descriptor->viewTitle = std::string(title);
    descriptor->viewWithDisplayObject = std::move(view);
    descriptor->setViewID(viewID);
    // The navigator may keep the descriptor longer than this view lives, so the handler is tied to
    // the view's life and also checks for disposal.
    descriptor->viewListeners[eventType] = platform::runtime::whileAlive(life_, [this, handler](Event& e) {
        if (!disposed_) (this->*handler)(e);
    });
    // Taken before the push, which can move the focus away. focusAfterReturn() reads it when the
    // user comes back.
    if (auto manager = focusManager()) focusBeforePush_ = manager->focus();
    nav->push(descriptor);
}

void FirewallListsView::onManualAuth() {
    const auto& make = SharedKorvelBridgeImp::screens().manualConnection;
    pushScreen("Manual Connection", make ? make() : nullptr, SharedKorvelBridgeImp::MANUAL_CONNECTION_VIEW_ID,
               EVENT_OPEN_FIREWALLS_LIST, &FirewallListsView::onManualConnectionCompletes);
}

void FirewallListsView::onLoadList() {
    const auto& make = SharedKorvelBridgeImp::screens().loadList;
    pushScreen("Load List", make ? make() : nullptr, SharedKorvelBridgeImp::LOAD_LIST_VIEW_ID,
               EVENT_OPEN_FIREWALLS_LIST, &FirewallListsView::onZELQListLoaded);
}

void FirewallListsView::onLogin() {
    const auto& make = SharedKorvelBridgeImp::screens().authentication;
    auto manager = std::make_shared<qorxScripts::managers::KorvelLoginManager>();
    // Unlike the other two screens, this one reports back through the login manager's
    // authenticated event.
    pushScreen("Login", make ? make(manager) : nullptr, SharedKorvelBridgeImp::AUTHENTICATION_VIEW_ID,
               sq::controllers::LoginManager::EVENT_AUTHENTICATED, &FirewallListsView::onLoginSuccess);
}

void FirewallListsView::onManualConnectionCompletes(Event& e) {
    auto form = (e.target() ? e.target()->sharedAs<platform::ui::UIControl>() : nullptr);
    const auto& newConnectionOf = popUps().newConnectionOf;
    // The form is turned into a record only if there is both a form and a converter. A null record
    // adds nothing, but the user is still taken back to the list.
    if (auto record = form && newConnectionOf ? newConnectionOf(form) : nullptr) {
        connectionsManager->addManualConnection(record);
    }
    onReturnToFirewallsList(nullptr);
}

void FirewallListsView::onZELQListLoaded(Event&) { onReturnToFirewallsList(nullptr); }

void FirewallListsView::onLoginSuccess(Event&) {
    // The reload is only started here and answers later; its success handler binds the list again,
    // whatever the delayed refresh below has shown meanwhile.
    refreshList();
    onReturnToFirewallsList(nullptr);
}

void FirewallListsView::onReturnToFirewallsList(Event*) {
    if (auto nav = navigator()) nav->popTo(NAMESPACE);
    // The list is bound again a moment after the pop, not within it.
    later(RETURN_DELAY_MS, [this] { refreshFirewallsList(); });
}

void FirewallListsView::focusAfterReturn() {
    auto manager = focusManager();
    if (!manager || !initialized_) return;
    // The control the user left from, while it is still there (the section row is made anew for
    // each screen); otherwise the screen's own first field.
    auto before = focusBeforePush_.lock();
    // Forgotten as soon as it is read, so one push serves one return and a later return cannot
    // jump to an old control.
    focusBeforePush_.reset();
    if (before && before->stage() && before->canTakeFocus() && !before->isDisposed()) manager->setFocus(before);
    else focusSearchField();
}

void FirewallListsView::onSaveList() {
    const auto& make = popUps().saveListDialog;
    auto dialog = make ? make() : nullptr;
    if (!dialog) return;
    // Three quarters of this view's width: a view 1000 wide gives a dialog 750 wide.
    dialog->setWidth(width() * 0.75);
    // The listener stays until onSaveListSubmit() removes it, so a dialog left open after a failed
    // save can submit again.
    listen(dialog, EVENT_SET_SAVELIST_PREF, [this](sq::events::GeneralEvent& e) { onSaveListSubmit(e); });
    platform::ui::PopUpManager::addPopUp(dialog, sharedAs<FirewallListsView>(), true, true);
}

// The event data must be a map. With a file name and isAppMaintained set to true, the updater
// saves the list; with a file name alone, the connection manager does. Anything else saves nothing
// and only ends the listening.
void FirewallListsView::onSaveListSubmit(sq::events::GeneralEvent& event) {
    if (!event.data().isMap()) {
        if (event.target()) stopListening(event.target());
        return;
    }
    const auto& data = event.data().asMap();
    auto field = [&](const char* name) -> const Value* {
        auto it = data.find(name);
        // An absent key gives null, which the tests below treat like a value of the wrong type.
        return it == data.end() ? nullptr : &it->second;
    };
    const Value* filename = field("filename");
    const Value* maintained = field("isAppMaintained");
    if (filename && filename->isString() && maintained && maintained->isBool() && maintained->asBool()) {
        // A true result means the save failed. Preventing the default tells the dialog so, and the
        // early return keeps its listener in place.
        if (zelqUpdater->saveUrbitaryFileSys(filename->asString())) {
            // Not saved (the updater has said why): the dialog stays open for another try.
            event.preventDefault();
            return;
        }
    } else if (filename && filename->isString()) {
        KorvelConnectionManager::getInstance()->saveAuthList(false, filename->asString());
    }
    if (event.target()) stopListening(event.target());
}

void FirewallListsView::onSettingsRequest() {
    const auto& make = popUps().settings;
    auto settings = make ? make() : nullptr;
    if (!settings) return;
    // The view's own size is the fallback when there is no top-level application. The popup takes
    // 80 percent of each side, so 1000 by 800 gives 800 by 640.
    double w = width(), h = height();
    if (auto app = platform::ui::Application::topLevelApplication()) {
        w = app->width();
        h = app->height();
    }
    settings->setWidth(w * 0.8);
    settings->setHeight(h * 0.8);
    platform::ui::PopUpManager::addPopUp(settings, sharedAs<FirewallListsView>(), true, true);
}

}  // namespace views::components

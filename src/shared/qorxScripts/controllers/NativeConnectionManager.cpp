/*
 * Makes a target reachable before running the caller's connect handler. connect checks the port;
 * if it is closed, runApplication takes the native or the Velmora route, both of which find a
 * firewall connection and open it through the bridge. The socket listener's events then lead to
 * onFWAuthenticated, which checks the same port once more. If that fails too, or credentials are
 * missing, reqForceConnection lets the user connect anyway. The steps are asynchronous and share
 * the item, handler, kind and last address in members, so one attempt runs at a time.
 */
#include "shared/qorxScripts/controllers/NativeConnectionManager.hpp"

#include "core/logging/Trace.hpp"
#include "platform/sys/AlertChoice.hpp"
#include "platform/sys/AlertService.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/business/FrontlineDelegate.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/events/KorvelSocketListenerEvent.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/FieldLookup.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

namespace shared::qorxScripts::controllers {

using events::KorvelSocketListenerEvent;
using platform::runtime::Value;
using valueObjects::ConnectionVO;
using valueObjects::ConnectionVOPtr;
using valueObjects::ConstantsCoreVO;

namespace {

std::shared_ptr<NativeConnectionManager>& instance() {
    return SharedContext::current().slot<std::shared_ptr<NativeConnectionManager>>();
}

using FirewallDictionary = interfaces::ISharedKorvelBridge::FirewallDictionary;

// Calling this creates the dictionary. onPortNotOpendNative reads a null KORVEL_DATA_DICT as
// "firewall list not yet requested", so that test must look at the pointer itself and not go
// through here.
FirewallDictionary& dictionary() {
    if (!ConstantsCoreVO::KORVEL_DATA_DICT())
        ConstantsCoreVO::KORVEL_DATA_DICT() = std::make_shared<FirewallDictionary>();
    return *ConstantsCoreVO::KORVEL_DATA_DICT();
}

// An absent text passes; only the empty text fails.
bool notEmpty(const std::optional<std::string>& text) { return !text || !text->empty(); }
bool notEmpty(const Value& value) { return value.isNull() || value.toString() != ""; }

// Cuts at the first colon: "host:22" gives "host" and "22", and "host" alone gives "host" and an
// empty port.
std::pair<std::string, std::string> splitIpPort(const std::string& ipPort) {
    const auto colon = ipPort.find(':');
    if (colon == std::string::npos) return {ipPort, ""};
    return {ipPort.substr(0, colon), ipPort.substr(colon + 1)};
}

// Lets the connection checker show and remove the application's single overlay. The plain removal
// serves here too, since it takes down whichever form is up.
utils::ConnectionChecker::Overlay overlay() {
    return {[](const std::string& message, std::function<void()> skip, std::function<void()> cancel) {
                GenericCoreControls::showConnectionCheckBusy(true, message, std::move(skip), std::move(cancel));
            },
            [] { GenericCoreControls::showApplicationBusy(false); }};
}

}  // namespace

NativeConnectionManager::NativeConnectionManager(Key)
    : connectionChecker(std::make_unique<utils::ConnectionChecker>(overlay())),
      krvInterfaceProvider(KorvelInterfaceProvider::getInstance()) {
    // Fetched once, so the bridge must be set before the first getInstance. Otherwise both stay
    // null for the manager's life: the native list load ends at once and attach adds no listeners.
    krvConnectionRetriever = krvInterfaceProvider->korvelConnectionRetriever();
    korvelConnect = krvInterfaceProvider->korvelSocketListener();
}

std::shared_ptr<NativeConnectionManager> NativeConnectionManager::getInstance() {
    if (!instance()) instance() = std::make_shared<NativeConnectionManager>(Key{});
    return instance();
}

// Unlike the retriever and the listener, the bridge is looked up at each use, so one set later is
// picked up. The pointer is not owned.
interfaces::ISharedKorvelBridge* NativeConnectionManager::bridge() const {
    return krvInterfaceProvider->sharedKRVBridge.get();
}

Value NativeConnectionManager::itemField(const char* name) const {
    return valueObjects::lookupField(editItem, name).value_or(Value());
}

void NativeConnectionManager::connect(const std::string& ip, int port, Value item, std::function<void()> handler,
                                      const std::optional<std::string>& kind) {
    // Stored before the check starts, because the later steps read them from the members. Another
    // connect during an attempt replaces them, and the earlier attempt would go on with the new
    // item and handler.
    editItem = std::move(item);
    connectHandler = std::move(handler);
    runAs = kind.value_or(RUN_AS_NATIVE);
    connectionChecker->checkConnection(
        ip, port,
        platform::runtime::whileAlive(
            life_, [this](bool success, const std::string& ipPort, std::optional<bool> retry,
                          std::optional<bool> cancelled) { runApplication(success, ipPort, retry, cancelled); }),
        2000);
}

void NativeConnectionManager::runApplication(bool success, const std::string& ipPort, std::optional<bool> retry,
                                             std::optional<bool> isCancelled) {
    // Tested before success: a cancelled check runs no handler and opens no firewall, whatever its
    // result.
    if (isCancelled.value_or(false)) {
        removeKRVListeners();
        return;
    }
    if (success) {
        if (connectHandler) connectHandler();
        return;
    }
    // Kept for the steps that come back after a wait: the reload of the firewall list, the final
    // port check and the failure alert all take the target from here.
    lastProcessedIPPort = ipPort;
    if (runAs == RUN_AS_NATIVE) {
        onPortNotOpendNative(ipPort, retry.value_or(false));
    } else if (runAs == RUN_AS_VELMORA) {
        onPortNotOpenedVelmora(ipPort);
    }
}

void NativeConnectionManager::onPortNotOpendNative(const std::string& ipPort, bool retry) {
    if (!ConstantsCoreVO::KORVEL_DATA_DICT()) {
        // Created before the request goes out, so that when onKorvelDataLoaded runs this method
        // again it finds a dictionary and moves on to the lookup instead of loading a second time.
        dictionary();
        GenericCoreControls::showConnectionCheckBusy(
            true, "Loading firewall data", [this] { onListLoadSkip(); }, [this] { onConnectionCancel(); });
        if (!krvConnectionRetriever) {
            onKorvelDataLoadFailed("no retriever");
            return;
        }
        // Set before retrieve, so records delivered while the list loads are put in the dictionary
        // by the time onKorvelDataLoaded looks one up.
        krvConnectionRetriever->setNativeConnectionDictionaryUpdateFunction(platform::runtime::whileAlive(
            life_, [this](const ConnectionVOPtr& c) { nativeConnectionDictionaryUpdateFunction(c); }));
        krvConnectionRetriever->retrieve(valueObjects::URLDescriptorVO::KORVEL_CONFIG().value_or(""),
                                         platform::runtime::whileAlive(life_, [this] { onKorvelDataLoaded(); }),
                                         platform::runtime::whileAlive(life_, [this](const std::string& reason) {
                                             onKorvelDataLoadFailed(reason);
                                         }));
        return;
    }
    // Native records are keyed by unid, which itemFirewallID must match. An item without that
    // field, or with an unknown one, leaves record null and leads to the lookup message below.
    ConnectionVOPtr record;
    if (auto id = itemField("itemFirewallID").toOptionalString()) {
        auto found = dictionary().find(*id);
        if (found != dictionary().end()) record = found->second;
    }
    // An absent host or user name passes, an empty one fails, and the password must not be empty.
    // So a record with port 22, a password and no user name is tried, while one with port 0 goes
    // to the alert. A retry skips authentication altogether.
    if (record && !retry && notEmpty(record->hostIP) && record->hostPort != 0 && notEmpty(record->userName) &&
        !record->userPass.empty()) {
        GenericCoreControls::showConnectionCheckBusy(
            true, "Authenticating firewall", [this] { onAuthSkip(); }, [this] { onConnectionCancel(); });
        openKorvelPort(record);
        return;
    }
    // With a record the message is left absent, which makes the alert use its general advice.
    reqForceConnection(ipPort,
                       record ? std::nullopt : std::optional<std::string>("Unable to lookup firewall credentials"));
}

void NativeConnectionManager::onPortNotOpenedVelmora(const std::string& ipPort) {
    auto& firewalls = dictionary();
    // Velmora connections are keyed by firewall address, in the same dictionary that holds the
    // native ones by unid. A stored connection is reused as it is, which lets openKorvelPort find
    // it already connected.
    const std::string key = itemField("itemFirewallAddress").toString();
    if (auto found = firewalls.find(key); found != firewalls.end()) {
        editItemConnection = found->second;
    } else {
        editItemConnection = std::make_shared<ConnectionVO>();
        editItemConnection->hostIP = itemField("itemFirewallAddress").toOptionalString();
        editItemConnection->hostPort = static_cast<std::int32_t>(itemField("itemFirewallPort").toInt());
        editItemConnection->userName = itemField("itemFirewallUsername").toOptionalString();
        editItemConnection->userPass =
            platform::runtime::Secret(itemField("itemFirewallPassword").toOptionalString().value_or(""));
        firewalls[key] = editItemConnection;
    }
    const Value port = itemField("itemFirewallPort");
    // An absent port passes, as absent texts do. A number passes unless it is 0, so 22 is
    // accepted; a port held as text is not.
    const bool portGiven = port.isNull() || (port.isNumber() && port.toNumber() != 0);
    if (notEmpty(itemField("itemFirewallAddress")) && notEmpty(itemField("itemFirewallUsername")) &&
        notEmpty(itemField("itemFirewallPassword")) && portGiven) {
        GenericCoreControls::showConnectionCheckBusy(
            true, "Authenticating firewall", [this] { onAuthSkip(); }, [this] { onConnectionCancel(); });
        openKorvelPort(editItemConnection);
        return;
    }
    reqForceConnection(ipPort, "Missing firewall credentials!");
}

void NativeConnectionManager::attach() {
    if (!korvelConnect) return;
    // Clears earlier listeners first; otherwise a second attempt would leave two sets, and one
    // event would be handled twice.
    removeKRVListeners();
    // Tied to the guard: the listener goes with the manager, which needs no teardown of its own.
    connectedToken_ = korvelConnect->addEventListener(KorvelSocketListenerEvent::EVENT_FIREWALL_CONNECTED, life_,
                                                      [this](platform::runtime::Event&) { onFWAuthenticated(); });
    const auto failed = [this](platform::runtime::Event& e) { onFWNOConnection(e); };
    refusedToken_ = korvelConnect->addEventListener(KorvelSocketListenerEvent::EVENT_FIREWALL_REFUSED, life_, failed);
    unavailableToken_ =
        korvelConnect->addEventListener(KorvelSocketListenerEvent::EVENT_FIREWALL_UNAVAILABLE, life_, failed);
}

void NativeConnectionManager::openKorvelPort(const ConnectionVOPtr& connection) {
    if (!connection) return;
    // A connection that is already authenticated and connected will raise no new event to wait
    // for, so the final port check starts directly.
    if (connection->authClass && connection->isConnected()) {
        onFWAuthenticated();
        return;
    }
    // The dictionary goes along only while the connection has no authClass; otherwise null is
    // passed.
    if (bridge()) bridge()->connect({connection}, korvelConnect, connection->authClass ? nullptr : &dictionary());
    attach();
}

// Success, failure, cancel and skip all pass through here, some twice (onAuthSkip, then
// onFWAuthenticated). Resetting the tokens keeps a later call from using stale ones.
void NativeConnectionManager::removeKRVListeners() {
    if (!korvelConnect) return;
    korvelConnect->removeEventListener(connectedToken_);
    korvelConnect->removeEventListener(refusedToken_);
    korvelConnect->removeEventListener(unavailableToken_);
    connectedToken_ = refusedToken_ = unavailableToken_ = {};
}

// Reached after real authentication and also after either Skip, so it does not take the firewall
// to be open: the port check decides. The listeners go first, so a late refusal cannot raise an
// alert beside the running check.
void NativeConnectionManager::onFWAuthenticated() {
    GenericCoreControls::showApplicationBusy(false);
    removeKRVListeners();
    const auto [address, port] = splitIpPort(lastProcessedIPPort.value_or(""));
    // For "host:22" this checks host on port 22; a missing or unreadable port becomes 0.
    connectionChecker->checkConnection(
        address, static_cast<int>(platform::runtime::parseInt(port).value_or(0)),
        platform::runtime::whileAlive(
            life_, [this](bool success, const std::string& ipPort, std::optional<bool> retry,
                          std::optional<bool> cancelled) { onPortCheckLastTime(success, ipPort, retry, cancelled); }));
}

void NativeConnectionManager::onPortCheckLastTime(bool success, const std::string& ipPort, std::optional<bool>,
                                                  std::optional<bool> isCancelled) {
    if (isCancelled.value_or(false)) {
        onConnectionCancel();
    } else if (success) {
        if (connectHandler) connectHandler();
    } else {
        // An empty message, not an absent one: the alert then names the target and gives no
        // further advice.
        reqForceConnection(ipPort, std::string());
    }
}

// Serves both refused and unavailable, and the event type picks the text. The alert names the
// target last checked, not the firewall.
void NativeConnectionManager::onFWNOConnection(const platform::runtime::Event& event) {
    GenericCoreControls::showApplicationBusy(false);
    removeKRVListeners();
    reqForceConnection(lastProcessedIPPort.value_or(""),
                       event.type() == KorvelSocketListenerEvent::EVENT_FIREWALL_REFUSED
                           ? "Host refused firewall credential."
                           : "Connection error!");
}

void NativeConnectionManager::reqForceConnection(const std::string& ipPort, const std::optional<std::string>& message) {
    // One alert at a time; a request made while it is open is dropped, not queued.
    if (isConnectAnywayAlertShowing) return;
    const auto [address, port] = splitIpPort(ipPort);
    const std::string text = "Ferrowyn could not connect to the target machine: " + address + ":" + port + ". " +
                             message.value_or("Please check that Korvel is running properly.");
    // Set before show, because an answer given during the call clears it; set afterwards, it would
    // stay true and block later alerts.
    isConnectAnywayAlertShowing = true;
    enum class Answer { ConnectAnyway, Done };
    platform::sys::AlertService::current()->show(platform::sys::alertRequest<Answer>(
        "Error!", text, {{Answer::ConnectAnyway, "Connect Anyway"}, {Answer::Done, "Done"}},
        platform::runtime::whileAlive(life_, [this](std::optional<Answer> answer) {
            // Cleared for any outcome, including an alert closed without a choice. The handler is
            // read now, not when the alert opened, so it is the one from the latest connect.
            isConnectAnywayAlertShowing = false;
            if (answer == Answer::ConnectAnyway && connectHandler) connectHandler();
        })));
}

void NativeConnectionManager::nativeConnectionDictionaryUpdateFunction(const ConnectionVOPtr& connection) {
    if (!connection || !connection->unid) return;
    // The first record for a unid wins. A duplicate is ignored, so a connection object already in
    // use is not swapped for another.
    dictionary().try_emplace(*connection->unid, connection);
}

void NativeConnectionManager::onConnectionCancel() {
    // Listeners go first, so nothing the firewall reports during the cancel can open the alert.
    removeKRVListeners();
    // The firewall list's request is the running one; it ends through its own error callback.
    if (auto running = locators::CoreModelLocator::getInstance()->lastRunningService) running->cancelGenericEvent();
    GenericCoreControls::showApplicationBusy(false);
}

// Gives up the list but not the connection: the cancel ends the load, so it cannot restart
// runApplication, and the target port is then checked without a firewall step.
void NativeConnectionManager::onListLoadSkip() {
    onConnectionCancel();
    onFWAuthenticated();
}

void NativeConnectionManager::onAuthSkip() {
    // Removed before the disconnect, so an event it raises is not taken for a failed
    // authentication.
    removeKRVListeners();
    if (runAs == RUN_AS_NATIVE) {
        // The native route keeps no connection in a member, so it is looked up again by the item's
        // firewall id; the Velmora route has it in editItemConnection.
        if (auto id = itemField("itemFirewallID").toOptionalString(); id && bridge()) {
            auto found = dictionary().find(*id);
            if (found != dictionary().end()) bridge()->disconnect({found->second});
        }
    } else if (runAs == RUN_AS_VELMORA && editItemConnection && bridge()) {
        bridge()->disconnect({editItemConnection});
    }
    onFWAuthenticated();
}

void NativeConnectionManager::onKorvelDataLoaded() {
    GenericCoreControls::showApplicationBusy(false);
    // Success is passed as false to resume where the closed port left off, and with no retry
    // given, a matching record may now be authenticated.
    runApplication(false, lastProcessedIPPort.value_or(""));
}

// Ends the attempt with only the overlay's removal: the handler does not run and no alert opens.
// The reason is not shown or logged.
void NativeConnectionManager::onKorvelDataLoadFailed(const std::string&) {
    core::logging::Trace::trace("Korvel Data Load fails!");
    GenericCoreControls::showApplicationBusy(false);
}

}  // namespace shared::qorxScripts::controllers

/*
 * Builds the product's screens from installed factories and turns requests on firewall records
 * into calls on the shared connection manager. The factories and the name lookup sit in a slot of
 * the current engine context, while the connection manager is fetched once, when the bridge is
 * constructed. A record's authClass decides how connecting goes: with one, the existing socket is
 * reused; without one, the manager creates it. Name lookups leave the calling thread and come back
 * through the frame loop, so records are changed there and not on the worker.
 */
#include "qorxScripts/implementation/SharedKorvelBridgeImp.hpp"

#include <netdb.h>
#include <sys/socket.h>

#include <cstdio>
#include <thread>

#include "core/logging/Logger.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "qorxScripts/EngineContext.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/KorvelConnectionRetriever.hpp"
#include "qorxScripts/managers/KorvelLoginManager.hpp"
#include "qorxScripts/managers/KorvelSocketListener.hpp"
#include "qorxScripts/socket/KorvelSocket.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsSharedQorx.hpp"
#include "shared/qorxScripts/valueObjects/ViewTypes.hpp"

namespace qorxScripts::implementation {

using shared::qorxScripts::interfaces::IKorvelSocketListener;
using shared::qorxScripts::ui::navigator::vo::NavigatorViewVO;
using shared::qorxScripts::valueObjects::ConnectionVOPtr;

namespace {
// Lives as long as the engine context's slot: a new context starts with empty factories and
// reverseLookup as resolver, so screens have to be installed again after the context is replaced.
struct Installed {
    SharedKorvelBridgeImp::ScreenFactories screens;
    SharedKorvelBridgeImp::Resolver resolver = &SharedKorvelBridgeImp::reverseLookup;
};
Installed& installed() { return EngineContext::current().slot<Installed>(); }
}  // namespace

SharedKorvelBridgeImp::ScreenFactories& SharedKorvelBridgeImp::screens() { return installed().screens; }

SharedKorvelBridgeImp::Resolver& SharedKorvelBridgeImp::resolver() { return installed().resolver; }

SharedKorvelBridgeImp::SharedKorvelBridgeImp() : connectionManager_(managers::KorvelConnectionManager::getInstance()) {}

// The view may be null when no factory is installed; the descriptor still carries its title, ID
// and closeable flag, so callers must check the view and not the descriptor.
SharedKorvelBridgeImp::ViewDescriptor SharedKorvelBridgeImp::describe(const char* title, View view,
                                                                      const std::string& viewID, bool closeable) {
    auto descriptor = std::make_shared<NavigatorViewVO>();
    descriptor->viewTitle = title;
    descriptor->viewWithDisplayObject = std::move(view);
    descriptor->setViewID(viewID);
    descriptor->setIsNativeTabCloseable(closeable);
    return descriptor;
}

SharedKorvelBridgeImp::ViewDescriptor SharedKorvelBridgeImp::firewallsViewNavigatorView() {
    const auto& make = screens().firewallLists;
    namespace vo = shared::qorxScripts::valueObjects;
    // The product's own list tab is the one tab the user cannot close.
    const bool closeable = vo::ConstantsSharedQorx::viewType() != vo::ViewTypes::KORVEL;
    return describe("Firewalls /Home", make ? make() : nullptr, FIREWALL_LISTS_VIEW_ID, closeable);
}

SharedKorvelBridgeImp::ViewDescriptor SharedKorvelBridgeImp::manualConnectionNavigatorView() {
    const auto& make = screens().manualConnection;
    return describe("Manual Connection", make ? make() : nullptr, MANUAL_CONNECTION_VIEW_ID, true);
}

SharedKorvelBridgeImp::ViewDescriptor SharedKorvelBridgeImp::authenticationNavigatorView() {
    const auto& make = screens().authentication;
    // Made anew for each call, so two login forms never share one manager.
    auto loginManager = std::make_shared<managers::KorvelLoginManager>();
    return describe("Login", make ? make(loginManager) : nullptr, AUTHENTICATION_VIEW_ID, true);
}

SharedKorvelBridgeImp::ViewDescriptor SharedKorvelBridgeImp::loadListNavigatorView() {
    const auto& make = screens().loadList;
    return describe("Load List", make ? make() : nullptr, LOAD_LIST_VIEW_ID, true);
}

SharedKorvelBridgeImp::View SharedKorvelBridgeImp::wrapperKorvelMultiStartView() {
    const auto& make = screens().multiStart;
    // Checked before the sections are built, so nothing is created and thrown away when there is
    // no start screen to hold them. A section whose own factory is missing is still passed on, as
    // null.
    if (!make) return nullptr;
    auto login = authenticationNavigatorView()->viewWithDisplayObject;
    auto manual = manualConnectionNavigatorView()->viewWithDisplayObject;
    auto loadList = loadListNavigatorView()->viewWithDisplayObject;
    return make(std::move(login), std::move(manual), std::move(loadList));
}

std::shared_ptr<IKorvelSocketListener> SharedKorvelBridgeImp::korvelSocketListener() {
    return std::make_shared<managers::KorvelSocketListener>();
}

std::shared_ptr<shared::qorxScripts::interfaces::IKorvelConnectionRetriever>
SharedKorvelBridgeImp::korvelConnectionRetriever() {
    return std::make_shared<managers::KorvelConnectionRetriever>();
}

std::optional<std::string> SharedKorvelBridgeImp::reverseLookup(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // A host may resolve to several addresses; the reverse name is asked for the first one alone.
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    char name[NI_MAXHOST] = {};
    // NI_NAMEREQD makes the call fail when the address has no name. Without it the numeric address
    // would come back as text and pass for a found name.
    const int rc = ::getnameinfo(found->ai_addr, found->ai_addrlen, name, sizeof name, nullptr, 0, NI_NAMEREQD);
    ::freeaddrinfo(found);
    if (rc != 0) return std::nullopt;
    return std::string(name);
}

void SharedKorvelBridgeImp::getDNSResolver(const shared::qorxScripts::valueObjects::KRVServiceVOPtr& service) {
    if (!service || !service->hostIP || service->hostIP->empty()) return;
    // A lookup may wait for the resolver's time-outs: never on the main thread. The record is
    // touched only on the main loop, and only while someone still holds it.
    std::weak_ptr<shared::qorxScripts::valueObjects::KRVServiceVO> weak = service;
    // The host and the resolver are copied here, on the calling thread, so the worker reads
    // neither the record nor the context's slot, and a resolver replaced later does not affect a
    // lookup already running. The thread is detached, so nothing waits for it. An exception must
    // not leave its body, as that would end the process; an empty resolver throws inside the try
    // and is reported like a failed lookup.
    std::thread([weak, host = *service->hostIP, resolve = resolver()] {
        std::optional<std::string> name;
        try {
            name = resolve(host);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Name lookup of %s failed: %s\n", host.c_str(), e.what());
        }
        if (!name) return;
        platform::runtime::FrameLoop::instance().post([weak, name] {
            if (auto record = weak.lock()) record->setLookupIP(name);
        });
    }).detach();
}

// Given a null entry, a connected record with a socket and a record without one, the first two are
// skipped and the third goes to connectNew().
void SharedKorvelBridgeImp::connect(const std::vector<ConnectionVOPtr>& items,
                                    const std::shared_ptr<IKorvelSocketListener>& listener,
                                    FirewallDictionary* dictionary) {
    for (const auto& record : items) {
        if (!record) continue;
        if (record->authClass) {
            if (record->isConnected() || record->isConnecting()) continue;
            // The socket already exists here, so the listener is attached before the attempt
            // starts and can follow it from the beginning.
            if (listener) listener->startListen(record->authClass);
            connectionManager_->connectExistingFirewallItem(record);
        } else {
            // Entered before the connection starts, so code run by the attempt can already find
            // the record by its unid. A record with the same unid replaces the earlier entry; one
            // without a unid connects but is not entered.
            if (dictionary && record->unid) (*dictionary)[*record->unid] = record;
            connectNew(record, listener);
        }
    }
}

void SharedKorvelBridgeImp::connectNew(const ConnectionVOPtr& record,
                                       const std::shared_ptr<IKorvelSocketListener>& listener) {
    auto created = connectionManager_->connectNewFirewallItem(record);
    // Attached once the authentication has started, as the listener follows that socket.
    if (created && listener) listener->startListen(created->authClass);
}

void SharedKorvelBridgeImp::disconnect(const std::vector<ConnectionVOPtr>& items) {
    for (const auto& record : items) {
        // A record still connecting is disconnected too, which abandons its attempt; idle records
        // are left alone.
        if (record && (record->isConnected() || record->isConnecting())) connectionManager_->disconnectSingle(record);
    }
}

void SharedKorvelBridgeImp::refreshAll() {
    const auto collection = connectionManager_->connectionAC();
    if (!collection) return;
    // A copy: the records' change events may reach code that edits the list.
    const auto records = collection->source();
    // The state is read as each record's turn comes, so one that an earlier record's events have
    // disconnected is passed over.
    for (const auto& record : records) {
        if (!record || !record->isConnected()) continue;
        // Both flags change before forceUpdate(), so a state which that step sets itself is not
        // overwritten afterwards.
        record->setIsConnected(false);
        record->setIsConnecting(true);
        if (auto socket = std::dynamic_pointer_cast<socket::KorvelSocket>(record->authClass)) socket->forceUpdate();
    }
}

}  // namespace qorxScripts::implementation

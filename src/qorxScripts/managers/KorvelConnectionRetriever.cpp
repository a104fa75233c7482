/*
 * Fetches a firewall and service list from a server and puts it into the connection manager. A run
 * starts in retrieve, passes through a sign-in request when one is needed, then asks for the list
 * and turns the reply into records and services. Each request goes out through send, which ties
 * its callbacks to the run number in retrieval_. Both endings take a copy of the handler, reset
 * the run and only then call the handler, so a handler can start the next run at once.
 */
#include "qorxScripts/managers/KorvelConnectionRetriever.hpp"

#include <exception>

#include "core/logging/Logger.hpp"
#include "platform/runtime/Value.hpp"
#include "platform/sys/AlertService.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "qorxScripts/utils/Encryptions.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "shared/qorxScripts/utils/HalvoricAccess.hpp"
#include "shared/qorxScripts/valueObjects/KRVServiceVO.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

namespace qorxScripts::managers {

using core::logging::Logger;
using shared::qorxScripts::events::FormPayload;
using shared::qorxScripts::events::FrontlineGenericDataEvent;
using shared::qorxScripts::utils::HalvoricAccess;
using shared::qorxScripts::valueObjects::ConnectionVO;
using shared::qorxScripts::valueObjects::KRVServiceVO;
using shared::qorxScripts::valueObjects::URLDescriptorVO;

namespace {

// The integer a text starts with; 0 when it starts with no number (or there is no text).
std::int32_t leadingInt(const std::optional<std::string>& text) {
    // Negative numbers and those above 2147483647 become 0 as well, which keeps the cast below
    // within range: 3000000000 gives 0, not a wrapped value.
    const auto value = text ? platform::runtime::parseInt(*text) : std::nullopt;
    if (!value || *value < 0 || *value > 0x7FFFFFFF) return 0;
    return static_cast<std::int32_t>(*value);
}

// Keeps a missing attribute (nullopt) apart from an empty one (an empty text), so each caller can
// choose its own default.
std::optional<std::string> attribute(const HalvoricAccess& element, const char* name) {
    auto found = element.x().attribute(name);
    if (!found) return std::nullopt;
    return std::string(found.value());
}

}  // namespace

KorvelConnectionRetriever::KorvelConnectionRetriever()
    : connectionsManager(KorvelConnectionManager::getInstance()),
      appModelLocator(shared::qorxScripts::locators::CoreModelLocator::getInstance()) {}

// Starts a run and replaces one still under way, whose handlers are overwritten without being
// called. The sign-in is sent only if the last authentication was not the user's own and the
// current contact has a password; otherwise the list is asked for directly.
void KorvelConnectionRetriever::retrieve(const std::string& url, std::function<void()> success,
                                         std::function<void(const std::string&)> error) {
    ++retrieval_;
    successHandler = std::move(success);
    errorHandler = std::move(error);
    firewallsURL = url;
    const auto model = appModelLocator.lock();
    const auto contact = model ? model->currentContact : nullptr;
    if (!connectionsManager->isLastAuthenticationByMe() && contact && contact->userPassword()) {
        FormPayload form;
        form.push_back({"username", contact->emailPrimary().value_or("")});
        form.push_back({"redirectto", URLDescriptorVO::LOGIN_REDIRECTION().value_or("")});
        form.push_back({"password", *contact->userPassword()});
        send(URLDescriptorVO::LOGIN_USER().value_or(""), FrontlineGenericDataEvent::POSTEVENT, std::move(form),
             &KorvelConnectionRetriever::onReLoginSuccess);
        return;
    }
    // No sign-in was sent, so there is no reply to examine: the empty data makes onReLoginSuccess
    // skip its status check.
    onReLoginSuccess(std::nullopt, {});
}

// Raising the number cuts off replies still on their way. nativeConnectionDictionaryUpdateFunction
// is left alone here; only a list that was loaded clears it.
void KorvelConnectionRetriever::reset() {
    ++retrieval_;
    successHandler = nullptr;
    errorHandler = nullptr;
}

void KorvelConnectionRetriever::send(const std::string& url, const std::string& method, std::optional<FormPayload> form,
                                     void (KorvelConnectionRetriever::*onSuccess)(const std::optional<std::string>&,
                                                                                  const Replies&)) {
    std::weak_ptr<KorvelConnectionRetriever> weak = sharedAs<KorvelConnectionRetriever>();
    // Copied when the request is sent. If it goes out in run 1 and reset makes the number 2, the
    // reply still carries 1 and is dropped. The same holds for a second reply after the run has
    // ended.
    const unsigned retrieval = retrieval_;
    // Wraps the success and the error handler in the same check, so neither can act for an
    // outdated run.
    auto bind = [weak, retrieval](auto handler) {
        return [weak, retrieval, handler](const std::optional<std::string>& message, const Replies& data) {
            auto self = weak.lock();
            if (!self || self->retrieval_ != retrieval) return;
            ((*self).*handler)(message, data);
        };
    };
    std::make_shared<FrontlineGenericDataEvent>(FrontlineGenericDataEvent::GENERICPOSTEVENT, url, bind(onSuccess),
                                                bind(&KorvelConnectionRetriever::onConnectionsRetrieveError),
                                                std::move(form), method)
        ->dispatch();
}

void KorvelConnectionRetriever::onReLoginSuccess(const std::optional<std::string>&, const Replies& data) {
    if (!data.empty() && data.front()) {
        // A reply to the new sign-in: only a session of the user lets the list be asked for.
        const std::string status = data.front()->node("root").node("status").innerData();
        // Any other status ends the run through the error path, before the session is marked as
        // the user's own.
        if (status != "authenticated") {
            shared::qorxScripts::ui::errorConsole::ErrorConsole::error(
                "Firewall-list Error: the new sign-in was not accepted (" + status + ")");
            onConnectionsRetrieveError(std::string("sign-in not accepted"), {});
            return;
        }
    }
    // Marked before the list arrives, so a later retrieval does not sign in again even if this
    // list request fails.
    connectionsManager->setIsLastAuthenticationByMe(true);
    Logger::info("Starts retrieving firewalls-list from server..");
    send(firewallsURL, FrontlineGenericDataEvent::GETEVENT, std::nullopt,
         &KorvelConnectionRetriever::onConnectionRetrieved);
}

void KorvelConnectionRetriever::onConnectionRetrieved(const std::optional<std::string>&, const Replies& data) {
    HalvoricAccess reply = data.empty() || !data.front() ? HalvoricAccess() : *data.front();
    // The old list is dropped only once a reply is here; a failed request leaves it as it was.
    connectionsManager->reset();
    Logger::info("Firewalls-list retrieved; Attempting to parse..");
    const auto config = reply.node("root").node("korvelappletconfig");
    for (const auto& firewall : config.node("firewalls").nodes("firewall")) {
        auto record = std::make_shared<ConnectionVO>();
        record->hostIP = firewall.att("host");
        record->hostPort = leadingInt(firewall.att("port"));
        record->bindedIP = attribute(firewall, "bindWith").value_or("");
        record->unid = firewall.att("unid");
        record->userName = firewall.att("id");
        record->description = attribute(firewall, "desc");
        const std::string pass = firewall.att("password").value_or("");
        // Stored passwords arrive enciphered under the entry's user, as in a list file; one that
        // does not decipher is kept as it came.
        try {
            // userName must be filled before this line, since the password is deciphered with it.
            record->userPass = qorxScripts::utils::Encryptions::decryptString(record->userName, pass);
        } catch (const qorxScripts::utils::DecryptError&) {
            record->userPass = platform::runtime::Secret(pass);
        }
        // The key is made from the record itself, so this has to follow the filling of its address
        // and user fields.
        record->setIsSelected(
            connectionsManager->selectedIPs().contains(KorvelConnectionManager::selectionKey(*record)));
        std::int32_t* parts[] = {&record->ipPart1, &record->ipPart2, &record->ipPart3, &record->ipPart4};
        const std::string host = record->hostIP.value_or("");
        std::size_t start = 0;
        for (auto* part : parts) {
            // substr throws when it starts past the end, so parts after the last one found are set
            // to 0 here.
            if (start > host.size()) {
                *part = 0;
                continue;
            }
            const std::size_t dot = host.find('.', start);
            *part = leadingInt(host.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            // One past the length marks the host as used up. A host ending in a dot leaves start
            // equal to the length instead, which is still valid and reads an empty part as 0.
            start = dot == std::string::npos ? host.size() + 1 : dot + 1;
        }
        // Fills the field only when the element is present; an absent one leaves the field at its
        // default.
        auto child = [&firewall](const char* name, std::optional<std::string>& field) {
            if (firewall.hasNode(name)) field = std::string(firewall.x().child(name).text().get());
        };
        child("hostid", record->hostId);
        child("room", record->room);
        child("rack", record->rack);
        child("vm", record->vm);
        try {
            connectionsManager->connectionAC()->add(record);
        } catch (const std::exception& e) {
            Logger::error("KorvelConnectionRetriever: the record for " + record->hostIP.value_or("null") +
                          " was left out: " + e.what());
            // A rejected record also skips the hook below, so the hook sees only records that are
            // in the list.
            continue;
        }
        if (nativeConnectionDictionaryUpdateFunction) nativeConnectionDictionaryUpdateFunction(record);
        Logger::info(record->hostIP.value_or("null") + " parsed.");
    }
    // Sorted once, after all records are in.
    connectionsManager->connectionAC()->sortTreeCollection();
    connectionsManager->releaseManualConnections();
    ZELQUpdater::getInstance()->clearPresentlySelectedZELQRef();
    // Filled as a separate list and handed over whole, so the manager never holds a half-read set
    // of services.
    auto services = std::make_shared<KorvelConnectionManager::Services>();
    Logger::info("Attempting to parse Services..");
    for (const auto& element : config.node("services").nodes("service")) {
        auto service = std::make_shared<KRVServiceVO>();
        service->setDescription(attribute(element, "description"));
        service->expectedIP = attribute(element, "ip");
        service->hostIP = attribute(element, "host");
        service->hostPort = leadingInt(attribute(element, "port"));
        services->add(service);
        Logger::info(service->hostIP.value_or("null") + " parsed.");
    }
    connectionsManager->setServicesAC(services);
    // The hook serves one loaded list; it has to be set again before the next retrieval.
    nativeConnectionDictionaryUpdateFunction = nullptr;
    // Copied first because reset empties successHandler. Calling it before reset would wipe out
    // the handlers of a new run started inside it.
    auto success = successHandler;
    reset();
    if (success) success();
}

// Also called directly when the sign-in is refused. The user and the error handler get the general
// text, while the actual message goes only to the log.
void KorvelConnectionRetriever::onConnectionsRetrieveError(const std::optional<std::string>& message, const Replies&) {
    platform::sys::AlertService::current()->show({"Error!", PROBLEM_TEXT, {"OK"}, {}});
    Logger::error("Firewall-list Error: " + message.value_or("null") + " : " + PROBLEM_TEXT);
    auto error = errorHandler;
    reset();
    if (error) error(PROBLEM_TEXT);
}

}  // namespace qorxScripts::managers

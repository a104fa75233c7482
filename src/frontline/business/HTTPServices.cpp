/*
 * Keeps the HTTP services found among a locator's members and applies credentials and logout to
 * all of them. registerServices fills the map that every other operation works on, so before it
 * has run lookups throw and the loops do nothing. The time-out must be set on the group earlier
 * still, because it is copied into each service during the filling.
 */
#include "frontline/business/HTTPServices.hpp"

#include "frontline/FrontlineError.hpp"
#include "frontline/business/ServiceLocator.hpp"
#include "platform/net/HttpService.hpp"

namespace frontline::business {

using platform::runtime::Value;

void HTTPServices::registerServices(ServiceLocator& locator) {
    for (const auto& [name, read] : locator.members()) {
        // The cast gives null both for a member that is null and for one of another kind, so these
        // are skipped without an error.
        if (auto service = std::dynamic_pointer_cast<platform::net::HttpService>(read())) {
            service->setRequestTimeout(timeout());
            // Of two members with the same name, the one declared later replaces the earlier. The
            // move empties the pointer, so the time-out has to be set before it.
            services_[name] = std::move(service);
        }
    }
}

std::shared_ptr<platform::runtime::Object> HTTPServices::getService(const std::string& name) {
    return getHTTPService(name);
}

std::shared_ptr<platform::net::HttpService> HTTPServices::getHTTPService(const std::string& name) {
    auto found = services_.find(name);
    if (found == services_.end()) throw FrontlineError(FrontlineMessageCodes::HTTP_SERVICE_NOT_FOUND, {Value(name)});
    return found->second;
}

void HTTPServices::setCredentials(const std::string& userName, const platform::runtime::Secret& password) {
    for (const auto& [name, service] : services_) service->setCredentials(userName, password);
}

void HTTPServices::setRemoteCredentials(const std::string& userName, const platform::runtime::Secret& password) {
    for (const auto& [name, service] : services_) service->setRemoteCredentials(userName, password);
}

void HTTPServices::logout() {
    for (const auto& [name, service] : services_) serviceLogout(service);
}

void HTTPServices::serviceLogout(const std::shared_ptr<platform::runtime::Object>& service) {
    auto http = std::dynamic_pointer_cast<platform::net::HttpService>(service);
    // A null or a service of another kind is ignored.
    if (!http) return;
    http->cancelAll();
    http->clearCookies();
    http->clearCredentials();
}

}  // namespace frontline::business

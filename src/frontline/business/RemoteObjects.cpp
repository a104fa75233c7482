/*
 * Keeps the remote objects found among a locator's members and passes credentials and logout on to
 * them. It is filled once by registerServices, which copies the group's time-out into each object,
 * so the time-out has to be set first. Lookups by name and the loops over the group then use only
 * the map, not the locator.
 */
#include "frontline/business/RemoteObjects.hpp"

#include "frontline/FrontlineError.hpp"
#include "frontline/business/ServiceLocator.hpp"

namespace frontline::business {

using platform::runtime::Value;

void RemoteObjects::registerServices(ServiceLocator& locator) {
    for (const auto& [name, read] : locator.members()) {
        // Reads the member once and keeps what it holds now; null members and other kinds of
        // service fail the cast and are passed over.
        if (auto object = std::dynamic_pointer_cast<RemoteObject>(read())) {
            object->setRequestTimeout(timeout());
            services_[name] = std::move(object);
        }
    }
}

std::shared_ptr<platform::runtime::Object> RemoteObjects::getService(const std::string& name) {
    return getRemoteObject(name);
}

std::shared_ptr<RemoteObject> RemoteObjects::getRemoteObject(const std::string& name) {
    auto found = services_.find(name);
    // An unknown name "orders" gives "C0007E: RemoteObject not found for [orders]".
    if (found == services_.end()) throw FrontlineError(FrontlineMessageCodes::REMOTE_OBJECT_NOT_FOUND, {Value(name)});
    return found->second;
}

void RemoteObjects::setCredentials(const std::string& userName, const platform::runtime::Secret& password) {
    for (const auto& [name, object] : services_) object->setCredentials(userName, password);
}

void RemoteObjects::setRemoteCredentials(const std::string& userName, const platform::runtime::Secret& password) {
    for (const auto& [name, object] : services_) object->setRemoteCredentials(userName, password);
}

void RemoteObjects::logout() {
    for (const auto& [name, object] : services_) serviceLogout(object);
}

void RemoteObjects::serviceLogout(const std::shared_ptr<platform::runtime::Object>& service) {
    auto object = std::dynamic_pointer_cast<RemoteObject>(service);
    // The null test comes first because the cast fails for other kinds of service; an object that
    // is not signed in is left alone.
    if (object && object->isAuthenticated()) object->logout();
}

}  // namespace frontline::business

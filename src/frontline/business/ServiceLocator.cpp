/*
 * Holds the single locator in the current FrontlineContext and answers requests for services in
 * two ways. Lookups through the groups create the group on first use and then read its fixed map.
 * Lookups by id go straight to the declared members and call their readers each time. Credentials
 * and logout go through the HTTP group, so they too create it if nothing has asked for it yet.
 */
#include "frontline/business/ServiceLocator.hpp"

#include "frontline/FrontlineContext.hpp"
#include "frontline/FrontlineError.hpp"
#include "platform/net/HttpService.hpp"

namespace frontline::business {

using platform::runtime::Value;

namespace {
// Returns a reference to the context's own pointer, so that callers can fill or reset it in place.
std::shared_ptr<ServiceLocator>& instance() { return FrontlineContext::current().serviceLocator(); }
}  // namespace

void ServiceLocator::requireNoInstance() {
    if (instance()) throw FrontlineError(FrontlineMessageCodes::SINGLETON_EXCEPTION, {Value("ServiceLocator")});
}

void ServiceLocator::install(std::shared_ptr<ServiceLocator> locator) { instance() = std::move(locator); }

// The plain locator made here occupies the single place, so a later create throws C0001E until
// releaseInstance is called.
std::shared_ptr<ServiceLocator> ServiceLocator::getInstance() {
    if (!instance()) instance() = std::make_shared<ServiceLocator>();
    return instance();
}

void ServiceLocator::releaseInstance() { instance().reset(); }

namespace {
// A group is made, given the locator's time-out and filled from its members the first time it is
// asked for; later changes to either do not reach it.
template <class Group>
const std::shared_ptr<Group>& madeOnFirstUse(std::shared_ptr<Group>& group, ServiceLocator& locator) {
    if (!group) {
        group = std::make_shared<Group>();
        // The time-out must be set before registerServices, which copies it into each service it
        // keeps.
        group->setTimeout(locator.timeout());
        group->registerServices(locator);
    }
    return group;
}
}  // namespace

const std::shared_ptr<HTTPServices>& ServiceLocator::httpServices() { return madeOnFirstUse(httpServices_, *this); }

const std::shared_ptr<RemoteObjects>& ServiceLocator::remoteObjects() { return madeOnFirstUse(remoteObjects_, *this); }

std::shared_ptr<platform::net::HttpService> ServiceLocator::getHTTPService(const std::string& name) {
    return httpServices()->getHTTPService(name);
}

std::shared_ptr<RemoteObject> ServiceLocator::getRemoteObject(const std::string& name) {
    return remoteObjects()->getRemoteObject(name);
}

// If this is the first use of the HTTP group, it also fixes the group's members and time-out.
void ServiceLocator::setCredentials(const std::string& userName, const platform::runtime::Secret& password) {
    httpServices()->setCredentials(userName, password);
}

void ServiceLocator::setRemoteCredentials(const std::string& userName, const platform::runtime::Secret& password) {
    httpServices()->setRemoteCredentials(userName, password);
}

std::shared_ptr<platform::runtime::Object> ServiceLocator::getServiceForId(const std::string& id) const {
    for (const auto& [name, read] : members_) {
        // The first member with the name decides: if its reader gives null, the search stops and
        // the error is thrown, even if a later member has the same name.
        if (name != id) continue;
        if (auto value = read()) return value;
        break;
    }
    throw FrontlineError(FrontlineMessageCodes::SERVICE_NOT_FOUND, {Value(id)});
}

std::shared_ptr<platform::net::HttpService> ServiceLocator::getService(const std::string& id) const {
    // An unknown or null member throws in getServiceForId; only a member of another kind comes
    // back as null.
    return std::dynamic_pointer_cast<platform::net::HttpService>(getServiceForId(id));
}

std::shared_ptr<platform::net::HttpService> ServiceLocator::getInvokerService(const std::string& id) const {
    return std::dynamic_pointer_cast<platform::net::HttpService>(getServiceForId(id));
}

void ServiceLocator::logout() {
    httpServices()->release();
    httpServices()->logout();
}

}  // namespace frontline::business

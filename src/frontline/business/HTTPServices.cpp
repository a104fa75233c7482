#include "frontline/business/HTTPServices.hpp"

#include "frontline/FrontlineError.hpp"
#include "platform/net/HttpService.hpp"
#include "frontline/business/ServiceLocator.hpp"

namespace frontline::business {

using platform::runtime::Value;

void HTTPServices::registerServices(ServiceLocator& locator) {
    for (const auto& [name, read] : locator.members()) {
        if (auto service = std::dynamic_pointer_cast<platform::net::HttpService>(read())) {
            service->setRequestTimeout(timeout());
            services_[name] = std::move(service);
        }
    }
}

std::shared_ptr<platform::net::HttpService> HTTPServices::getService(const std::string& name) {
    auto found = services_.find(name);
    if (found == services_.end()) throw FrontlineError(FrontlineMessageCodes::HTTP_SERVICE_NOT_FOUND, {Value(name)});
    return found->second;
}

void HTTPServices::logout() {
    for (const auto& [name, service] : services_) serviceLogout(service);
}

void HTTPServices::serviceLogout(const std::shared_ptr<platform::net::HttpService>& service) {
    service->cancelAll();
    service->clearCookies();
}

}  // namespace frontline::business

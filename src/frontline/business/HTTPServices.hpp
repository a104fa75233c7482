#pragma once

#include <map>
#include <memory>
#include <string>

#include "frontline/business/AbstractServices.hpp"

namespace frontline::business {

// The HTTP services that the locator declares, each under its member name, fixed when the group
// is first read: a service assigned later is not seen.
class HTTPServices : public AbstractServices {
public:
    // Keeps every declared member that holds an HTTP service, after setting its request time-out
    // to the group's (0 included).
    void registerServices(ServiceLocator& locator) override;
    // Throws FrontlineError C0008E for a name that is not kept.
    std::shared_ptr<platform::net::HttpService> getService(const std::string& name) override;
    void release() override {}
    void logout() override;
    // Ends the service's session: its pending calls are abandoned and its cookies forgotten.
    void serviceLogout(const std::shared_ptr<platform::net::HttpService>& service) override;

    const std::map<std::string, std::shared_ptr<platform::net::HttpService>>& services() const { return services_; }

private:
    std::map<std::string, std::shared_ptr<platform::net::HttpService>> services_;
};

}  // namespace frontline::business

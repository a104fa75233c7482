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
    std::shared_ptr<platform::runtime::Object> getService(const std::string& name) override;
    std::shared_ptr<platform::net::HttpService> getHTTPService(const std::string& name);
    // HTTP authentication of every kept service with the server (see HttpService).
    void setCredentials(const std::string& userName, const platform::runtime::Secret& password) override;
    // Handed to every kept service, which has nobody to pass them on to (see HttpService).
    void setRemoteCredentials(const std::string& userName, const platform::runtime::Secret& password) override;
    void release() override {}
    void logout() override;
    // Ends the service's session: its pending calls are abandoned, its cookies and credentials
    // forgotten.
    void serviceLogout(const std::shared_ptr<platform::runtime::Object>& service) override;

    const std::map<std::string, std::shared_ptr<platform::net::HttpService>>& services() const { return services_; }

private:
    std::map<std::string, std::shared_ptr<platform::net::HttpService>> services_;
};

}  // namespace frontline::business

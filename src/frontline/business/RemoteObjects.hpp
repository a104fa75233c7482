#pragma once

#include <map>
#include <memory>
#include <string>

#include "frontline/business/AbstractServices.hpp"
#include "frontline/business/RemoteObject.hpp"

namespace frontline::business {

// The remote objects that the locator declares, each under its member name, fixed when the
// group is first read. Made only when something asks for a remote object.
class RemoteObjects : public AbstractServices {
public:
    // Keeps every declared member that holds a remote object, after setting its request time-out
    // to the group's (0 included).
    void registerServices(ServiceLocator& locator) override;
    // Throws FrontlineError C0007E for a name that is not kept.
    std::shared_ptr<platform::runtime::Object> getService(const std::string& name) override;
    std::shared_ptr<RemoteObject> getRemoteObject(const std::string& name);
    void setCredentials(const std::string& userName, const platform::runtime::Secret& password) override;
    void setRemoteCredentials(const std::string& userName, const platform::runtime::Secret& password) override;
    void release() override {}
    void logout() override;
    // Logs the object out when it is signed in.
    void serviceLogout(const std::shared_ptr<platform::runtime::Object>& service) override;

    const std::map<std::string, std::shared_ptr<RemoteObject>>& services() const { return services_; }

private:
    std::map<std::string, std::shared_ptr<RemoteObject>> services_;
};

}  // namespace frontline::business

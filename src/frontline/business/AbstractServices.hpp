#pragma once

#include <map>
#include <memory>
#include <string>

#include "frontline/business/IServices.hpp"

namespace frontline::business {

// The base of a service group. Every operation of a group throws FrontlineError C0014E with its
// own name here; the groups override them all.
class AbstractServices : public IServices {
public:
    static inline const std::string FLEX_VERSION = "FlexVersion";
    static inline const std::string AUTHENTICATED = "authenticated";

    int timeout() const override { return timeout_; }
    void setTimeout(int seconds) override { timeout_ = seconds; }

    void registerServices(ServiceLocator& locator) override;
    std::shared_ptr<platform::runtime::Object> getService(const std::string& name) override;
    void setCredentials(const std::string& userName, const platform::runtime::Secret& password) override;
    void setRemoteCredentials(const std::string& userName, const platform::runtime::Secret& password) override;
    void release() override;
    void logout() override;
    virtual void serviceLogout(const std::shared_ptr<platform::runtime::Object>& service);

private:
    int timeout_ = 0;
};

}  // namespace frontline::business

#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Secret.hpp"

namespace platform::net {
class HttpService;
}

namespace frontline::business {

class ServiceLocator;
class RemoteObject;

// A group of services of one kind, filled once from a locator's declared services.
class IServices {
public:
    virtual ~IServices() = default;
    virtual int timeout() const = 0;
    virtual void setTimeout(int seconds) = 0;
    virtual void registerServices(ServiceLocator& locator) = 0;
    // The service kept under the name, of the group's kind.
    virtual std::shared_ptr<platform::runtime::Object> getService(const std::string& name) = 0;
    virtual void setCredentials(const std::string& userName, const platform::runtime::Secret& password) = 0;
    virtual void setRemoteCredentials(const std::string& userName, const platform::runtime::Secret& password) = 0;
    virtual void release() = 0;
    virtual void logout() = 0;
};

// The locator's face to its users.
class IServiceLocator {
public:
    virtual ~IServiceLocator() = default;
    virtual int timeout() const = 0;
    virtual void setTimeout(int seconds) = 0;
    virtual std::shared_ptr<platform::net::HttpService> getHTTPService(const std::string& name) = 0;
    virtual std::shared_ptr<RemoteObject> getRemoteObject(const std::string& name) = 0;
    virtual void setCredentials(const std::string& userName, const platform::runtime::Secret& password) = 0;
    virtual void setRemoteCredentials(const std::string& userName, const platform::runtime::Secret& password) = 0;
    virtual void logout() = 0;
};

// A receiver of results and faults by name; the commands take the HTTP layer's responder instead.
class Responder {
public:
    virtual ~Responder() = default;
    virtual void onResult(const std::string& data) = 0;
    virtual void onFault(const std::string& info) = 0;
};

}  // namespace frontline::business

#pragma once

#include <string>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Secret.hpp"

namespace frontline::business {

// A service whose operations are called as the methods of an object on the server. The
// service's web agents answer plain HTTP requests, so the platform has no such transport of its
// own: a locator that declares a remote object brings the implementation, and the remote-object
// group of the locator then keeps it like the HTTP group keeps its services.
class RemoteObject : public platform::runtime::Object {
public:
    virtual void setRequestTimeout(int seconds) = 0;
    virtual void setCredentials(const std::string& userName, const platform::runtime::Secret& password) = 0;
    virtual void setRemoteCredentials(const std::string& userName, const platform::runtime::Secret& password) = 0;
    // Whether its connection to the server is signed in.
    virtual bool isAuthenticated() const = 0;
    virtual void logout() = 0;

    std::string className() const override { return "RemoteObject"; }
};

}  // namespace frontline::business

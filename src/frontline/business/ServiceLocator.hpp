#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontline/business/HTTPServices.hpp"
#include "frontline/business/RemoteObjects.hpp"
#include "platform/runtime/Object.hpp"

namespace frontline::business {

// The framework's single registry of the services through which requests leave the client. An
// application derives its own locator and declares each service as a named member; the HTTP
// and remote-object groups, each made on first use, find them by those names. Main thread only.
//
//   auto locator = ServiceLocator::create<FrontlineServicesWithQorxHTTPService>();
//   auto service = ServiceLocator::getInstance()->getHTTPService("httpService");
class ServiceLocator : public platform::runtime::Object, public IServiceLocator {
public:
    // Makes the application's locator the single one. Throws FrontlineError C0001E
    // ("Only one [ServiceLocator] instance can be instantiated") while one exists.
    template <class T>
    static std::shared_ptr<T> create() {
        requireNoInstance();
        auto locator = std::make_shared<T>();
        install(locator);
        return locator;
    }
    // The locator; a plain one without services when none was made.
    static std::shared_ptr<ServiceLocator> getInstance();
    // Forgets the locator, so that a new one can be made; holders of the old one keep using it.
    static void releaseInstance();

    ServiceLocator() = default;
    ServiceLocator(const ServiceLocator&) = delete;
    ServiceLocator& operator=(const ServiceLocator&) = delete;

    // Handed to a group when the group is made; later changes do not reach it.
    int timeout() const override { return timeout_; }
    void setTimeout(int seconds) override { timeout_ = seconds; }

    // The HTTP group, made and filled on first use.
    const std::shared_ptr<HTTPServices>& httpServices();
    // The remote-object group, made and filled on first use (reading the HTTP group does not
    // make it).
    const std::shared_ptr<RemoteObjects>& remoteObjects();
    // Throws FrontlineError C0008E for a name the group does not keep.
    std::shared_ptr<platform::net::HttpService> getHTTPService(const std::string& name) override;
    // Throws FrontlineError C0007E for a name the group does not keep.
    std::shared_ptr<RemoteObject> getRemoteObject(const std::string& name) override;
    // The value of the declared member; throws FrontlineError C0002E when it is null or unknown.
    std::shared_ptr<platform::runtime::Object> getServiceForId(const std::string& id) const;
    // The member as an HTTP service; null when it holds something else.
    std::shared_ptr<platform::net::HttpService> getService(const std::string& id) const;
    // The member as something that sends calls to the server: the HTTP service is this
    // platform's one kind of invoker. Null when it holds something else.
    std::shared_ptr<platform::net::HttpService> getInvokerService(const std::string& id) const;
    // Told to the HTTP group only (the remote-object group is not told).
    void setCredentials(const std::string& userName, const platform::runtime::Secret& password) override;
    void setRemoteCredentials(const std::string& userName, const platform::runtime::Secret& password) override;
    // The HTTP group's release, then its logout.
    void logout() override;

    // The declared members, in declaration order.
    using Member = std::pair<std::string, std::function<std::shared_ptr<platform::runtime::Object>()>>;
    const std::vector<Member>& members() const { return members_; }

    std::string className() const override { return "ServiceLocator"; }

protected:
    // A derived locator declares each service member in its constructor.
    void declareMember(std::string name, std::function<std::shared_ptr<platform::runtime::Object>()> read) {
        members_.emplace_back(std::move(name), std::move(read));
    }

private:
    static void requireNoInstance();
    static void install(std::shared_ptr<ServiceLocator> locator);

    int timeout_ = 0;
    std::shared_ptr<HTTPServices> httpServices_;
    std::shared_ptr<RemoteObjects> remoteObjects_;
    std::vector<Member> members_;
};

}  // namespace frontline::business

/*
 * Checks how a service locator finds the services declared as its members, and when it passes
 * time-outs and credentials on to them. HTTP services and remote objects are kept in separate
 * groups, and a group takes in its members when it is first used, so the order of calls in these
 * tests matters. Only one locator can be installed at a time; the fixture gives each test a fresh
 * context so that none is left over from the one before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontline/FrontlineContext.hpp"
#include "frontline/FrontlineError.hpp"
#include "frontline/business/ServiceLocator.hpp"
#include "platform/net/HttpService.hpp"
#include "support/ThrownMessage.hpp"

namespace frontline::business {
namespace {

// Holds one member for each situation a lookup can meet: an HTTP service, a member that is still
// null, and an object that is no service.
class TwoServiceLocator : public ServiceLocator {
public:
    TwoServiceLocator() {
        // Each member is declared by name with a function that reads it, so a lookup sees the
        // value at the time of reading. The functions hold this and are valid only as long as the
        // locator lives. Member initialisers run before the constructor body, so httpService is
        // already set here.
        declareMember("httpService", [this] { return httpService; });
        declareMember("lateService", [this] { return lateService; });
        declareMember("notAService", [this] { return notAService; });
    }
    std::shared_ptr<platform::net::HttpService> httpService = std::make_shared<platform::net::HttpService>();
    std::shared_ptr<platform::net::HttpService> lateService;
    std::shared_ptr<platform::runtime::Object> notAService = std::make_shared<platform::runtime::Object>();
};

class ServiceLocatorTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so a locator installed in one is gone
    // before the next begins.
    frontline::FrontlineContext part;
};

TEST_F(ServiceLocatorTest, FindsTheDeclaredServiceAsItWasWhenTheGroupWasFirstRead) {
    auto locator = ServiceLocator::create<TwoServiceLocator>();
    locator->httpService->setRequestTimeout(99);
    // Set before the first lookup, 30 replaces the service's own 99 when the group is registered.
    // The 45 set after the lookup comes too late and leaves 30 in place.
    locator->setTimeout(30);
    EXPECT_EQ(ServiceLocator::getInstance()->getHTTPService("httpService"), locator->httpService);
    EXPECT_EQ(locator->httpService->requestTimeout(), 30) << "the group hands its time-out to every service";
    locator->setTimeout(45);
    // The member is no longer null, but the group was registered while it was, so the lookup keeps
    // failing.
    locator->lateService = std::make_shared<platform::net::HttpService>();
    EXPECT_EQ(locator->httpService->requestTimeout(), 30) << "a later time-out does not reach the group";
    EXPECT_EQ(korvel::testing::thrownMessage([&] { locator->getHTTPService("lateService"); }),
              "C0008E: HTTPService not found for [lateService]")
        << "a member assigned after registration is never found";
    EXPECT_EQ(korvel::testing::thrownMessage([&] { locator->getHTTPService("other"); }),
              "C0008E: HTTPService not found for [other]");
    // A declared member of the wrong kind gives null, whereas getServiceForId throws for a name
    // that was not declared at all.
    EXPECT_EQ(locator->getService("notAService"), nullptr) << "a member of another kind is no service";
    EXPECT_EQ(korvel::testing::thrownMessage([&] { locator->getServiceForId("missing"); }),
              "C0002E: Service not found for [missing]");
}

TEST_F(ServiceLocatorTest, OneLocatorAtATime) {
    auto first = ServiceLocator::create<TwoServiceLocator>();
    // The message names the base class although a derived one is being created: the limit covers
    // all kinds of locator together.
    EXPECT_EQ(korvel::testing::thrownMessage([] { ServiceLocator::create<TwoServiceLocator>(); }),
              "C0001E: Only one [ServiceLocator] instance can be instantiated");
    EXPECT_EQ(ServiceLocator::getInstance(), first);
    // The first locator is still held by this test, so it is the release, not its destruction,
    // that makes room for the second.
    ServiceLocator::releaseInstance();
    auto second = ServiceLocator::create<TwoServiceLocator>();
    EXPECT_EQ(ServiceLocator::getInstance(), second);
}

TEST_F(ServiceLocatorTest, APlainLocatorHasNoServicesAndTheAbstractGroupRefusesEverything) {
    // Without a create before it, getInstance supplies a plain locator that declares no members.
    auto plain = ServiceLocator::getInstance();
    EXPECT_EQ(korvel::testing::thrownMessage([&] { plain->getHTTPService("httpService"); }),
              "C0008E: HTTPService not found for [httpService]");
    AbstractServices group;
    EXPECT_EQ(korvel::testing::thrownMessage([&] { group.registerServices(*plain); }),
              "C0014E: Abstract method called [register]");
    EXPECT_EQ(korvel::testing::thrownMessage([&] { group.logout(); }), "C0014E: Abstract method called [logout]");
}

}  // namespace
}  // namespace frontline::business

namespace frontline::business {
namespace {

// Records what it is told so that tests can read it back. A time-out of -1 means none has been
// handed over, and authenticated changes only when a test sets it.
class FakeRemoteObject : public RemoteObject {
public:
    void setRequestTimeout(int seconds) override { timeout = seconds; }
    void setCredentials(const std::string& userName, const platform::runtime::Secret&) override { user = userName; }
    void setRemoteCredentials(const std::string& userName, const platform::runtime::Secret&) override {
        remoteUser = userName;
    }
    bool isAuthenticated() const override { return authenticated; }
    void logout() override { ++logouts; }
    int timeout = -1, logouts = 0;
    bool authenticated = false;
    std::string user, remoteUser;
};

// Mixes one HTTP service with two remote objects. Both remote objects start out not authenticated,
// whatever their names say.
class MixedLocator : public ServiceLocator {
public:
    MixedLocator() {
        declareMember("httpService", [this] { return httpService; });
        declareMember("signedIn", [this] { return signedIn; });
        declareMember("signedOut", [this] { return signedOut; });
    }
    std::shared_ptr<platform::net::HttpService> httpService = std::make_shared<platform::net::HttpService>();
    std::shared_ptr<FakeRemoteObject> signedIn = std::make_shared<FakeRemoteObject>();
    std::shared_ptr<FakeRemoteObject> signedOut = std::make_shared<FakeRemoteObject>();
};

TEST_F(ServiceLocatorTest, RemoteObjectsHaveAGroupOfTheirOwnThatOnlyTheirUsersMake) {
    auto locator = ServiceLocator::create<MixedLocator>();
    locator->setTimeout(30);
    locator->setCredentials("user", platform::runtime::Secret("pw"));
    locator->setRemoteCredentials("remote", platform::runtime::Secret("pw"));
    EXPECT_TRUE(locator->httpService->hasCredentials()) << "the HTTP group hands them on";
    EXPECT_EQ(locator->signedIn->timeout, -1) << "the HTTP group does not make the remote-object group";
    EXPECT_EQ(locator->signedIn->user, "") << "and the remote objects are not told";

    // This first lookup creates the remote-object group, which then passes on the time-out of 30
    // set earlier.
    EXPECT_EQ(locator->getRemoteObject("signedIn"), locator->signedIn);
    EXPECT_EQ(locator->signedIn->timeout, 30) << "registration gives each its time-out";
    EXPECT_EQ(korvel::testing::thrownMessage([&] { locator->getRemoteObject("httpService"); }),
              "C0007E: RemoteObject not found for [httpService]");

    auto& group = locator->remoteObjects();
    // The credentials given to the locator reached the HTTP group only, so the remote-object group
    // has to be given its own.
    group->setCredentials("user", platform::runtime::Secret("pw"));
    group->setRemoteCredentials("remote", platform::runtime::Secret("pw"));
    EXPECT_EQ(locator->signedOut->user, "user");
    EXPECT_EQ(locator->signedOut->remoteUser, "remote");
    // Set on one of the two only, so that the logout below must tell them apart.
    locator->signedIn->authenticated = true;
    group->logout();
    EXPECT_EQ(locator->signedIn->logouts, 1);
    EXPECT_EQ(locator->signedOut->logouts, 0) << "only a signed-in object is logged out";

    locator->logout();
    EXPECT_FALSE(locator->httpService->hasCredentials()) << "logging out forgets the credentials";
    EXPECT_EQ(locator->signedIn->logouts, 1) << "the locator's logout reaches the HTTP group only";
}

// Three outcomes are kept apart: an HTTP service is returned, an object of another kind gives
// null, and a member that is itself null throws as if it were not found.
TEST_F(ServiceLocatorTest, TheInvokerOfAMemberIsItsHttpService) {
    auto locator = ServiceLocator::create<TwoServiceLocator>();
    EXPECT_EQ(locator->getInvokerService("httpService"), locator->httpService);
    EXPECT_EQ(locator->getInvokerService("notAService"), nullptr);
    EXPECT_EQ(korvel::testing::thrownMessage([&] { locator->getInvokerService("lateService"); }),
              "C0002E: Service not found for [lateService]")
        << "a member that holds nothing";
    AbstractServices group;
    EXPECT_EQ(korvel::testing::thrownMessage([&] { group.setCredentials("u", {}); }),
              "C0014E: Abstract method called [setCredentials]");
}

}  // namespace
}  // namespace frontline::business

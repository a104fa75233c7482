#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontline/FrontlineError.hpp"
#include "support/ThrownMessage.hpp"
#include "frontline/business/ServiceLocator.hpp"
#include "platform/net/HttpService.hpp"

namespace frontline::business {
namespace {

class TwoServiceLocator : public ServiceLocator {
public:
    TwoServiceLocator() {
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
    void SetUp() override { ServiceLocator::releaseInstance(); }
    void TearDown() override { ServiceLocator::releaseInstance(); }
};

TEST_F(ServiceLocatorTest, FindsTheDeclaredServiceAsItWasWhenTheGroupWasFirstRead) {
    auto locator = ServiceLocator::create<TwoServiceLocator>();
    locator->httpService->setRequestTimeout(99);
    locator->setTimeout(30);
    EXPECT_EQ(ServiceLocator::getInstance()->getHTTPService("httpService"), locator->httpService);
    EXPECT_EQ(locator->httpService->requestTimeout(), 30) << "the group hands its time-out to every service";
    locator->setTimeout(45);
    locator->lateService = std::make_shared<platform::net::HttpService>();
    EXPECT_EQ(locator->httpService->requestTimeout(), 30) << "a later time-out does not reach the group";
    EXPECT_EQ(korvel::testing::thrownMessage([&] { locator->getHTTPService("lateService"); }),
              "C0008E: HTTPService not found for [lateService]")
        << "a member assigned after registration is never found";
    EXPECT_EQ(korvel::testing::thrownMessage([&] { locator->getHTTPService("other"); }), "C0008E: HTTPService not found for [other]");
    EXPECT_EQ(locator->getService("notAService"), nullptr) << "a member of another kind is no service";
    EXPECT_EQ(korvel::testing::thrownMessage([&] { locator->getServiceForId("missing"); }), "C0002E: Service not found for [missing]");
}

TEST_F(ServiceLocatorTest, OneLocatorAtATime) {
    auto first = ServiceLocator::create<TwoServiceLocator>();
    EXPECT_EQ(korvel::testing::thrownMessage([] { ServiceLocator::create<TwoServiceLocator>(); }),
              "C0001E: Only one [ServiceLocator] instance can be instantiated");
    EXPECT_EQ(ServiceLocator::getInstance(), first);
    ServiceLocator::releaseInstance();
    auto second = ServiceLocator::create<TwoServiceLocator>();
    EXPECT_EQ(ServiceLocator::getInstance(), second);
}

TEST_F(ServiceLocatorTest, APlainLocatorHasNoServicesAndTheAbstractGroupRefusesEverything) {
    auto plain = ServiceLocator::getInstance();
    EXPECT_EQ(korvel::testing::thrownMessage([&] { plain->getHTTPService("httpService"); }), "C0008E: HTTPService not found for [httpService]");
    AbstractServices group;
    EXPECT_EQ(korvel::testing::thrownMessage([&] { group.registerServices(*plain); }), "C0014E: Abstract method called [register]");
    EXPECT_EQ(korvel::testing::thrownMessage([&] { group.logout(); }), "C0014E: Abstract method called [logout]");
}

}  // namespace
}  // namespace frontline::business

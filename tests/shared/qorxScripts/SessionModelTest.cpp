#include <gtest/gtest.h>

#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/business/FrontlineDelegate.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"

namespace shared::qorxScripts::locators {
namespace {

class Hosts : public interfaces::INpManagerCore {
public:
    void clearHosts() override { ++cleared; }
    int cleared = 0;
};

TEST(CoreModelLocator, OneModelWhoseDisposeKeepsTheSwitchesAndTheRunningRequest) {
    SharedContext part;
    auto model = CoreModelLocator::getInstance();
    EXPECT_EQ(model, CoreModelLocator::getInstance());
    ASSERT_NE(model->appConfig, nullptr);
    EXPECT_TRUE(model->appConfig->isAutoReauthentication);
    EXPECT_TRUE(model->appConfig->isPreventSystemSleep);
    EXPECT_FALSE(model->currentContact || model->accountsAC || model->lastRunningService || model->npManagerCore);

    model->dispose();
    auto hosts = std::make_shared<Hosts>();
    model->npManagerCore = hosts;
    model->currentContact = std::make_shared<valueObjects::ContactDataModelVO>();
    model->accountsAC = std::make_shared<CoreModelLocator::Accounts>();
    model->lastURLProtocolValue = "korvel:";
    model->lastRunningService = std::make_shared<business::FrontlineDelegate>(nullptr);
    const auto config = model->appConfig;
    model->dispose();
    EXPECT_EQ(hosts->cleared, 1);
    EXPECT_FALSE(model->currentContact || model->accountsAC || model->lastURLProtocolValue);
    EXPECT_NE(model->lastRunningService, nullptr);
    EXPECT_EQ(model->appConfig, config);
}

}  // namespace
}  // namespace shared::qorxScripts::locators

/*
 * Checks that a service record raises its property event only when a flag or the lookup address
 * really changes, with one listener keeping a running count.
 */
#include "shared/qorxScripts/valueObjects/KRVServiceVO.hpp"

#include <gtest/gtest.h>

namespace vo = shared::qorxScripts::valueObjects;

namespace {

TEST(KRVServiceVOTest, IndependentFlagsAndLookupRaiseOnlyOnChange) {
    auto service = std::make_shared<vo::KRVServiceVO>();
    int events = 0;
    service->addEventListener(vo::KRVServiceVO::EVENT_PROPERTY_UPDATED, [&](platform::runtime::Event&) { ++events; });
    EXPECT_TRUE(service->isConnecting());
    EXPECT_FALSE(service->isConnected());
    EXPECT_EQ(service->lookupIP(), "N/A");
    EXPECT_EQ(service->hostPort, 0);

    service->setIsConnecting(true);
    EXPECT_EQ(events, 0);
    // Raises one event and leaves isConnecting alone, unlike the connection record, where one flag
    // clears the others.
    service->setIsConnected(true);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(service->isConnecting());  // the flags do not exclude each other

    service->setLookupIP("N/A");
    EXPECT_EQ(events, 1);
    service->setLookupIP("10.0.0.1");
    service->setLookupIP("10.0.0.1");
    EXPECT_EQ(events, 2);
    // Going from an address to no address is a change as well.
    service->setLookupIP(std::nullopt);
    EXPECT_EQ(events, 3);

    // The description is stored without an event, even when its text is new.
    service->setDescription("Web");
    service->setDescription("Web");
    EXPECT_EQ(events, 3);
    EXPECT_EQ(service->description(), "Web");
}

}  // namespace

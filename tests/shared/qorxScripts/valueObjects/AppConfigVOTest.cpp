/*
 * Checks how a configuration record is built from a loosely typed source. getNewAppConfigVO starts
 * from fixed values and overrides a switch only when the source has its key, so a missing key and
 * a null value can give different results. Automatic reauthentication needs a second key before it
 * can be turned off.
 */
#include "shared/qorxScripts/valueObjects/AppConfigVO.hpp"

#include <gtest/gtest.h>

namespace vo = shared::qorxScripts::valueObjects;
using platform::runtime::Value;
using vo::AppConfigVO;

namespace {

TEST(AppConfigVOTest, StartValuesFromNullOrEmptySource) {
    // A null source and an empty map must give the same record: two switches start on and the
    // others off.
    for (const Value& source : {Value(), Value::map()}) {
        auto config = AppConfigVO::getNewAppConfigVO(source);
        EXPECT_TRUE(config->isAutoReauthentication);
        EXPECT_TRUE(config->isPreventSystemSleep);
        EXPECT_FALSE(config->isTestModeOn || config->isVMTestModeOn || config->isAppSlideTransitionOff ||
                     config->isDominoConfigTestModeOn || config->isConnectionDebugOn ||
                     config->fakeFieldToSupportAutoReauthEnable);
        EXPECT_FALSE(config->updateCCNotAllowedMessage.has_value());
    }
}

TEST(AppConfigVOTest, SwitchConversions) {
    struct Case {
        Value value;
        bool expected;
    };
    // Numbers lose their fraction first, so 0.5 becomes 0 and is off, while -2.7 becomes -2 and is
    // on. Text counts by its leading whole number: "  +12abc" gives 12 and is on, while "true" has
    // no digits and is off.
    const Case cases[] = {
        {true, true},   {false, false}, {1, true},     {0, false},       {0.5, false},    {-2.7, true},
        {"1", true},    {"0", false},   {"true", false}, {"  +12abc", true}, {"-0", false}, {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        auto config = AppConfigVO::getNewAppConfigVO(Value::map({{"isTestModeOn", c.value}}));
        EXPECT_EQ(config->isTestModeOn, c.expected) << c.value.toString();
    }
}

TEST(AppConfigVOTest, AutoReauthenticationOffOnlyWithTheCompanionField) {
    EXPECT_TRUE(AppConfigVO::getNewAppConfigVO(Value::map({{"isAutoReauthentication", false}}))->isAutoReauthentication);
    // The companion key only has to be present. Its null value allows the switch to go off and is
    // itself read as off.
    auto off = AppConfigVO::getNewAppConfigVO(
        Value::map({{"isAutoReauthentication", false}, {"fakeFieldToSupportAutoReauthEnable", nullptr}}));
    EXPECT_FALSE(off->isAutoReauthentication);
    EXPECT_FALSE(off->fakeFieldToSupportAutoReauthEnable);
}

TEST(AppConfigVOTest, SleepPreventionAndIgnoredFields) {
    // A null under a present key turns the switch off, although a missing key leaves it on.
    EXPECT_FALSE(AppConfigVO::getNewAppConfigVO(Value::map({{"isPreventSystemSleep", nullptr}}))->isPreventSystemSleep);
    EXPECT_FALSE(AppConfigVO::getNewAppConfigVO(Value::map({{"isPreventSystemSleep", 0}}))->isPreventSystemSleep);
    EXPECT_TRUE(AppConfigVO::getNewAppConfigVO(Value::map({{"isPreventSystemSleep", true}}))->isPreventSystemSleep);
    // The message stays absent even when the source supplies one.
    auto config = AppConfigVO::getNewAppConfigVO(Value::map({{"updateCCNotAllowedMessage", "no"}}));
    EXPECT_FALSE(config->updateCCNotAllowedMessage.has_value());
}

}  // namespace

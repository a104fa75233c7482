#include <gtest/gtest.h>

#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/qorxScripts/utils/ObjectUtil.hpp"

namespace {

using platform::runtime::Value;
using shared::qorxScripts::utils::Mobile;
using shared::qorxScripts::utils::ObjectUtil;

class MobileTest : public testing::Test {
protected:
    void TearDown() override { Mobile::resetForTests(); }
};

TEST_F(MobileTest, DesktopIsNeitherTabletNorPhone) {
    EXPECT_FALSE(Mobile::isIPhone());
    EXPECT_FALSE(Mobile::isDeviceCalculated);
    EXPECT_FALSE(Mobile::isIPad());
    EXPECT_TRUE(Mobile::isDeviceCalculated);
    EXPECT_FALSE(Mobile::isIPad());
}

TEST_F(MobileTest, PortraitFollowsTheCurrentScreen) {
    EXPECT_FALSE(Mobile::isPortrait());
    std::pair<int, int> size{1920, 1080};
    Mobile::screenSize = [&] { return std::optional(size); };
    EXPECT_FALSE(Mobile::isPortrait());
    size = {1080, 1920};
    EXPECT_TRUE(Mobile::isPortrait());
    size = {1000, 1000};
    EXPECT_FALSE(Mobile::isPortrait());
}

TEST(ObjectUtil, CopiesAndAppliesFieldsByName) {
    auto shared = std::make_shared<platform::runtime::Object>();
    Value source = Value::map({{"a", 1}, {"b", Value::list({1, 2})}, {"o", shared}});
    Value copy = ObjectUtil::copy(source);
    EXPECT_EQ(copy, source);
    EXPECT_EQ(copy.get("o").asObject(), shared);
    EXPECT_EQ(ObjectUtil::copy(Value()), Value::map());

    Value target = Value::map({{"b", "old"}, {"c", 3}});
    ObjectUtil::applyObject(&target, Value::map({{"a", 1}, {"b", 2}}));
    EXPECT_EQ(target, Value::map({{"a", 1}, {"b", 2}, {"c", 3}}));
    ObjectUtil::applyObject(&target, Value());
    EXPECT_EQ(target.size(), 3u);
    ObjectUtil::applyObject(nullptr, source);
}

}  // namespace

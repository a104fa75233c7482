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

#include "platform/collections/ArrayCollection.hpp"
#include "shared/qorxScripts/valueObjects/HostVO.hpp"

namespace {

using platform::runtime::Value;
using shared::qorxScripts::utils::ObjectUtil;
using shared::qorxScripts::valueObjects::HostVO;
using Methods = platform::collections::ArrayCollection<Value>;

std::shared_ptr<HostVO> host() {
    auto h = std::make_shared<HostVO>();
    h->itemName = "web-1";
    h->itemSSHPort = 2222;
    h->isDefault = true;
    h->itemAdminMethodsArr = std::make_shared<Methods>(std::vector<Value>{Value("ssh")});
    h->setItemAddress("203.0.113.7");
    h->setItemPassword(platform::runtime::Secret("not for copies"));
    return h;
}

TEST(ObjectUtil, AListThatTwoRecordsHoldIsOneList) {
    auto list = std::make_shared<Methods>(std::vector<Value>{Value(1)});
    Value source = Value::map({{"a", 1}, {"b", list}});
    Value copy = ObjectUtil::copy(source);
    EXPECT_EQ(copy.get("a"), Value(1));
    copy.get("b").asObjectOf<Methods>()->add(Value(2));
    EXPECT_EQ(source.get("b").asObjectOf<Methods>()->length(), 2u) << "a change through the copy shows in the source";
}

TEST(ObjectUtil, AClassInstanceGivesAndTakesItsOwnFieldsOnly) {
    auto h = host();
    Value fields = ObjectUtil::copy(Value(h));
    EXPECT_EQ(fields.get("itemName"), Value("web-1"));
    EXPECT_EQ(fields.get("itemSSHPort"), Value(2222));
    EXPECT_EQ(fields.get("itemAddress"), Value("203.0.113.7"));
    EXPECT_EQ(fields.get("itemAdminMethodsArr").asObject(), h->itemAdminMethodsArr) << "shared, not copied";
    EXPECT_FALSE(fields.has("itemPassword")) << "a password never travels as a field";

    Value target(h);
    ObjectUtil::applyObject(
        &target,
        Value::map(
            {{"itemName", "web-2"}, {"noSuchField", 1}, {"itemSSHPort", "not a number"}, {"itemVRDPPort", 3390}}));
    EXPECT_EQ(h->itemName, std::optional<std::string>("web-2"));
    EXPECT_EQ(h->itemVRDPPort, 3390);
    EXPECT_EQ(h->itemSSHPort, 2222) << "a value of the wrong kind leaves the field as it was";
    EXPECT_FALSE(h->fieldByName("noSuchField")) << "an instance takes no new fields";
}

}  // namespace

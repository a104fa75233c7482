#include <gtest/gtest.h>

#include "platform/sys/MainScreen.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/qorxScripts/utils/ObjectUtil.hpp"

namespace {

using platform::runtime::Value;
using shared::qorxScripts::utils::Mobile;
using shared::qorxScripts::utils::ObjectUtil;

class MobileTest : public testing::Test {
protected:
    void TearDown() override {
        Mobile::resetForTests();
        platform::sys::MainScreen::setProvider({});
    }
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
    platform::sys::ScreenSize size{1920, 1080};
    platform::sys::MainScreen::setProvider([&] { return std::optional(size); });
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
#include "shared/qorxScripts/ui/navigator/interfaces/IViewDataTarget.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"
#include "shared/qorxScripts/valueObjects/HostVO.hpp"

namespace {

using platform::runtime::Value;
using shared::qorxScripts::utils::ObjectUtil;
using shared::qorxScripts::utils::SharedQorxUtils;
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

class Base : public platform::runtime::Object, public shared::qorxScripts::valueObjects::FieldLookup {
public:
    std::optional<Value> fieldByName(std::string_view name) const override {
        if (name == "inherited") return Value(1);
        return std::nullopt;
    }
};
class Derived : public Base {
public:
    std::optional<Value> fieldByName(std::string_view name) const override {
        if (name == "own") return Value(2);
        return Base::fieldByName(name);
    }
};
class View : public platform::runtime::Object, public shared::qorxScripts::ui::navigator::interfaces::IViewDataTarget {
public:
    View() {
        table_.field("listData", [](const Value&) {}).property("title", [](const Value&) {});
    }
    const shared::qorxScripts::ui::navigator::interfaces::ViewDataTable& viewDataTable() const override {
        return table_;
    }

private:
    shared::qorxScripts::ui::navigator::interfaces::ViewDataTable table_;
};

TEST(SharedQorxUtils, TheFieldCheckReadsTheClassesTablesAndNothingElse) {
    struct Case {
        const char* story;
        Value object;
        const char* name;
        bool has;
    };
    const std::vector<Case> cases = {
        {"a field of the class itself", Value(std::make_shared<Derived>()), "own", true},
        {"a field declared only in the base class", Value(std::make_shared<Derived>()), "inherited", true},
        {"a name no class of the chain has", Value(std::make_shared<Derived>()), "missing", false},
        {"a field a view's data table lists", Value(std::make_shared<View>()), "listData", true},
        {"a property a view's data table lists", Value(std::make_shared<View>()), "title", true},
        {"a view's unlisted name", Value(std::make_shared<View>()), "other", false},
        {"an anonymous structure, whatever it holds", Value::map({{"a", 1}}), "a", false},
        {"an object without a table", Value(std::make_shared<platform::runtime::Object>()), "a", false},
        {"no object at all", Value(), "a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SharedQorxUtils::hasFieldNamed(c.object, c.name), c.has) << c.story;
}

TEST(SharedQorxUtils, ACopyOfAClassIsANewInstanceSharingWhatItsFieldsHold) {
    auto h = host();
    auto copy = SharedQorxUtils::copyClass(Value(h)).asObjectOf<HostVO>();
    ASSERT_TRUE(copy) << "an instance of the same class";
    EXPECT_NE(copy, h);
    EXPECT_EQ(copy->itemName, h->itemName);
    EXPECT_EQ(copy->itemSSHPort, 2222);
    EXPECT_TRUE(copy->isDefault) << "every listed field, as it is";
    EXPECT_EQ(copy->itemAddress(), h->itemAddress());
    EXPECT_EQ(copy->itemAdminMethodsArr, h->itemAdminMethodsArr) << "a field holding an object holds the same object";

    Value map = Value::map({{"a", 1}});
    EXPECT_EQ(SharedQorxUtils::copyClass(map), map);
    EXPECT_TRUE(SharedQorxUtils::copyClass(Value(std::make_shared<Derived>())).isNull())
        << "a class that makes no blank instance of itself is not copied";
    EXPECT_TRUE(SharedQorxUtils::copyClass(Value(3)).isNull());
}

}  // namespace

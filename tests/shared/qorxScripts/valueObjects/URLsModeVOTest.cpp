/*
 * Checks how URLsModeVO copies a production or test URL set into the endpoints of URLDescriptorVO.
 * A test fills prodModeObject() or testModeObject(), calls the matching set function and reads the
 * endpoints back. General endpoints are overwritten even when the set lacks them, while the
 * virtual machine group and VELMOR_LIST keep their old texts when their guard value is missing.
 * The values are reached through static accessors, so the fixture opens a SharedContext and plants
 * old texts in it before the test body runs.
 */
#include "shared/qorxScripts/valueObjects/URLsModeVO.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "shared/qorxScripts/SharedContext.hpp"

#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

namespace vo = shared::qorxScripts::valueObjects;
using platform::runtime::Value;
using vo::URLDescriptorVO;
using vo::URLsModeVO;

namespace {

class URLsModeVOTest : public ::testing::Test {
protected:
    void SetUp() override {
        // VirtualMachineGroupGuard also calls SetUp by hand in its loop, so a part may already be
        // in place; it is ended before the next one begins and the old texts are planted anew.
        part.reset();
        part.emplace();
        // Earlier values, to see what a copy keeps and what it unsets.
        URLDescriptorVO::LOGOUT_USER() = "old-logout";
        URLDescriptorVO::VMHOSTSDATAURL() = "old-vm";
        URLDescriptorVO::VM_RENAME() = "old-rename";
        URLDescriptorVO::VMHOSTDETAILSCONNINFO() = "old-conn";
        URLDescriptorVO::VELMOR_LIST() = "old-velmor";
    }
    std::optional<shared::qorxScripts::SharedContext> part;
};

TEST_F(URLsModeVOTest, GeneralGroupIsAlwaysReplacedAndGuardedGroupsKept) {
    URLsModeVO::prodModeObject() = Value::map({{"VMHOSTSDATAURL", "https://p/vm"}, {"VM_RENAME", "new-rename"}});
    URLsModeVO::setProdModeURLs();
    EXPECT_EQ(URLDescriptorVO::VMHOSTSDATAURL_PRODUCTION(), "https://p/vm");
    EXPECT_EQ(URLDescriptorVO::VMHOSTSDATAURL(), "old-vm");  // chosen by the switches, never copied
    EXPECT_FALSE(URLDescriptorVO::LOGOUT_USER().has_value());
    EXPECT_EQ(URLDescriptorVO::VM_RENAME(), "old-rename");  // no VMHOSTDETAILSLIST
    EXPECT_EQ(URLDescriptorVO::VELMOR_LIST(), "old-velmor");
}

TEST_F(URLsModeVOTest, VirtualMachineGroupGuard) {
    struct Case {
        Value guard;
        bool copied;
    };
    // The guard asks for presence, not for content: an empty VMHOSTDETAILSLIST still lets the
    // group be copied, and a null one blocks it just as a missing key does.
    for (const auto& c : {Case{"", true}, Case{"https://x/list", true}, Case{nullptr, false}}) {
        SetUp();
        URLsModeVO::testModeObject() = Value::map({{"VMHOSTDETAILSLIST", c.guard}, {"VM_RENAME", "new-rename"}});
        URLsModeVO::setTestModeURLs();
        if (c.copied) {
            EXPECT_EQ(URLDescriptorVO::VMHOSTDETAILSLIST(), c.guard.toOptionalString());
            EXPECT_EQ(URLDescriptorVO::VM_RENAME(), "new-rename");
            EXPECT_FALSE(URLDescriptorVO::VMHOSTDETAILSCONNINFO().has_value());  // lacked: unset
        } else {
            EXPECT_EQ(URLDescriptorVO::VM_RENAME(), "old-rename");
            EXPECT_EQ(URLDescriptorVO::VMHOSTDETAILSCONNINFO(), "old-conn");
        }
    }
}

TEST_F(URLsModeVOTest, VelmorListGuardAndTextForms) {
    // Numbers in a set arrive as text, so 42 is stored as "42" and 1.5 as "1.5".
    URLsModeVO::prodModeObject() =
        Value::map({{"VELMOR_LIST", "https://v/"}, {"LOGOUT_USER", 42}, {"KORVEL_CONFIG", 1.5}});
    URLsModeVO::setProdModeURLs();
    EXPECT_EQ(URLDescriptorVO::VELMOR_LIST(), "https://v/");
    EXPECT_EQ(URLDescriptorVO::LOGOUT_USER(), "42");
    EXPECT_EQ(URLDescriptorVO::KORVEL_CONFIG(), "1.5");
}

TEST_F(URLsModeVOTest, LastApplyDecidesAndUnsetSetsClearTheGeneralGroup) {
    URLsModeVO::prodModeObject() = Value::map({{"LOGOUT_USER", "prod"}, {"CONTACT_DATA", "prod-contact"}});
    URLsModeVO::testModeObject() = Value::map({{"LOGOUT_USER", "test"}});
    URLsModeVO::setProdModeURLs();
    URLsModeVO::setTestModeURLs();
    EXPECT_EQ(URLDescriptorVO::LOGOUT_USER(), "test");
    EXPECT_FALSE(URLDescriptorVO::CONTACT_DATA().has_value());

    // Dropping the sets does not touch the endpoints by itself; the apply that follows finds no
    // LOGOUT_USER and unsets it, while VELMOR_LIST stays because its guard is gone too.
    URLsModeVO::initialise();
    URLsModeVO::setProdModeURLs();
    EXPECT_FALSE(URLDescriptorVO::LOGOUT_USER().has_value());
    EXPECT_EQ(URLDescriptorVO::VELMOR_LIST(), "old-velmor");
}

}  // namespace

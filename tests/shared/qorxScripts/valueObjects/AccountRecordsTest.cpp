/*
 * Checks the start values, loading and copying of the account, billing, link, host and directory
 * user records. The records use absent values for "not given" and empty text for "given but
 * blank", and the tests keep the two apart. Billing is filled by property name from a map or
 * another record, while a host can be read by field name and cloned. A new host also depends on
 * shared constants, which a test may change.
 */
#include <gtest/gtest.h>

#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/valueObjects/AccountVO.hpp"
#include "shared/qorxScripts/valueObjects/BillingVO.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/HostVO.hpp"
#include "shared/qorxScripts/valueObjects/MyAccountLinkVO.hpp"

namespace vo = shared::qorxScripts::valueObjects;
using platform::runtime::Value;

namespace {

// The test framework makes a new fixture object for each test, so each one has its own context for
// as long as it runs.
class RecordsTest : public ::testing::Test {
protected:
    shared::qorxScripts::SharedContext part;
};

TEST_F(RecordsTest, AccountStartsWithItsOwnEmptyContracts) {
    vo::AccountVO a(1, "C1", "Main", "", ""), b(2, "C2", "Second", "", "");
    ASSERT_NE(a.contracts(), nullptr);
    EXPECT_EQ(a.contracts()->length(), 0u);
    // Compares pointers, not contents: each account needs a list of its own, or a contract added
    // to one would appear in the other.
    EXPECT_NE(a.contracts(), b.contracts());
    EXPECT_EQ(a.companyName, "");
    EXPECT_EQ(a.billingAddress(), nullptr);
    // These are optional values, so the joined test asks whether one is present, whatever it
    // holds.
    EXPECT_FALSE(a.cardNumber() || a.cardType() || a.holderName() || a.expMonth() || a.expYear());
    a.setContracts(nullptr);
    EXPECT_EQ(a.contracts(), nullptr);
    // Kept exactly as given: leading zeros and more digits than a double holds.
    a.setCardNumber("0004111111111111111");
    EXPECT_EQ(a.cardNumber(), "0004111111111111111");
}

TEST_F(RecordsTest, BillingLoadsByPropertyName) {
    vo::BillingVO billing;
    billing.setIsSelected(true);
    // "individualName" fills userName, the number 10115 becomes text, and a null gives an absent
    // value just as a missing key does. The two ids come from the arguments, not from the map.
    billing.loadData(Value::map({{"individualName", "Ada"},
                                 {"addressPrimaryPostCode", 10115},
                                 {"addressPrimaryCity", nullptr},
                                 {"companyName", "Acme"}}),
                     7, 3);
    EXPECT_EQ(billing.billingID, 7);
    EXPECT_EQ(billing.typeID, 3);
    EXPECT_EQ(billing.userName, "Ada");
    EXPECT_EQ(billing.addressPrimaryPostCode, "10115");
    EXPECT_EQ(billing.companyName, "Acme");
    EXPECT_FALSE(billing.addressPrimaryCity.has_value());
    EXPECT_FALSE(billing.addressPrimaryStreet1.has_value());
    // Loading leaves the selection alone, so a record selected before a reload stays selected.
    EXPECT_TRUE(billing.isSelected());

    // A second load replaces the first completely: "Ada" is cleared although the new map has no
    // "individualName".
    billing.loadData(Value::map({{"userName", "Bob"}}), 1, 1);
    EXPECT_FALSE(billing.userName.has_value());  // only "individualName" fills it
    // A null source still clears the texts and still sets the ids.
    billing.loadData(Value(), 2, 2);
    EXPECT_FALSE(billing.companyName.has_value());
    EXPECT_EQ(billing.billingID, 2);
}

TEST_F(RecordsTest, BillingLoadsFromARecordByName) {
    auto host = std::make_shared<vo::HostVO>();
    host->itemName = "web-1";
    vo::BillingVO billing;
    billing.loadData(Value(host), 0, 0);  // a record without those names gives absent texts
    EXPECT_FALSE(billing.userName.has_value());
}

TEST_F(RecordsTest, AccountLinkDescriptionDefaultsToEmpty) {
    EXPECT_EQ(vo::MyAccountLinkVO("https://a.example/").movedToInterfaceDescription, "");
    // An explicitly absent description becomes the same empty text as an omitted argument.
    EXPECT_EQ(vo::MyAccountLinkVO("https://a.example/", std::nullopt).movedToInterfaceDescription, "");
    vo::MyAccountLinkVO link("https://a.example/", "Moved to Billing");
    EXPECT_EQ(link.movedToInterfaceDescription, "Moved to Billing");
    EXPECT_EQ(link.linkURL, "https://a.example/");
}

TEST_F(RecordsTest, NewHostTakesTheDefaultPortOfTheMoment) {
    vo::HostVO host;
    EXPECT_EQ(host.itemSSHPort, 22);
    EXPECT_EQ(host.itemVRDPPort, 0);
    EXPECT_FALSE(host.isVRDPSSHForwarding || host.isVRDPUseVNC || host.isVelmoraItem || host.isDefault || host.isBhyve);
    EXPECT_FALSE(host.itemName || host.itemAddress() || host.itemAdminMethodsArr || host.selectedActiveDirUser());
    // The default port is a shared, changeable value that is read when a host is constructed, so
    // the next new host gets 2222 instead of 22.
    vo::ConstantsCoreVO::SRV_PORT_DEFAULT() = 2222;
    EXPECT_EQ(vo::HostVO().itemSSHPort, 2222);
    EXPECT_EQ(vo::HostVO::TYPE_VMS, "VirtualMachine");
}

// Sets plain fields, the secret and two shared objects before cloning, so that each kind of member
// is seen in the copy. The default mark is the one value that must not carry over, or two hosts
// would both claim to be the default.
TEST_F(RecordsTest, HostCloneIsShallowAndNeverTheDefault) {
    auto host = std::make_shared<vo::HostVO>();
    host->isDefault = true;
    host->itemSSHPort = 2200;
    host->itemName = "web-1";
    host->setItemAddress("203.0.113.5");
    host->setItemPassword(platform::runtime::Secret("pw"));
    host->itemAdminMethodsArr = std::make_shared<vo::HostVO::MethodsPtr::element_type>();
    host->setSelectedActiveDirUser(std::make_shared<vo::ActiveDirectoryUser>());

    auto copy = host->clone();
    EXPECT_FALSE(copy->isDefault);
    EXPECT_EQ(copy->itemSSHPort, 2200);
    EXPECT_EQ(copy->itemAddress(), "203.0.113.5");
    EXPECT_EQ(copy->itemPassword(), platform::runtime::Secret("pw"));
    // Compares pointers: host and copy refer to the same directory user.
    EXPECT_EQ(copy->selectedActiveDirUser(), host->selectedActiveDirUser());
    // The method is added after cloning and through the original, yet the copy counts 1, because
    // both hold the same list.
    host->itemAdminMethodsArr->add("SSH");
    EXPECT_EQ(copy->itemAdminMethodsArr->length(), 1u);
    // Texts are the copy's own, so renaming it does not reach the original.
    copy->itemName = "web-2";
    EXPECT_EQ(host->itemName, "web-1");
}

TEST_F(RecordsTest, HostSortFieldsReadByName) {
    vo::HostVO host;
    host.itemUNID = "U1";
    host.setItemAddress("203.0.113.5");
    host.setItemPassword(platform::runtime::Secret("pw"));
    // Each sort field on offer must be readable by name, even those this host never set; a new row
    // in the table needs support in fieldByName. The "default" row is skipped because it is not
    // looked up as a field.
    for (const auto& row : vo::ConstantsCoreVO::HOSTS_BY_VIEWS()) {
        std::string field = row.get("value").asString();
        if (field == "default") continue;
        EXPECT_TRUE(host.fieldByName(field).has_value()) << field;
    }
    EXPECT_EQ(host.fieldByName("itemAddress")->asString(), "203.0.113.5");
    EXPECT_EQ(host.fieldByName("itemUNID")->asString(), "U1");
    // The password is set, yet reading by name must not reveal it.
    EXPECT_FALSE(host.fieldByName("itemPassword").has_value());
}

TEST_F(RecordsTest, NewDirectoryUserIsEmpty) {
    vo::ActiveDirectoryUser user;
    // The password is an object rather than an optional, so it is tested for being empty.
    EXPECT_FALSE(user.customerId || user.domainName || user.domainKey || user.userName || !user.userPassword.empty());
}

}  // namespace

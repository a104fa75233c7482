#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frontline/FrontlineContext.hpp"
#include "frontline/control/FrontlineEventDispatcher.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/controllers/ParseCentralCore.hpp"
#include "shared/qorxScripts/events/FrontlineErrorHandlerEvent.hpp"
#include "shared/qorxScripts/utils/CriticalAlert.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"
#include "shared/qorxScripts/valueObjects/URLsModeVO.hpp"
#include "support/Observed.hpp"

namespace shared::qorxScripts::controllers {
namespace {

using platform::runtime::Value;
using utils::HalvoricAccess;
using valueObjects::ConstantsCoreVO;
using valueObjects::URLDescriptorVO;
using valueObjects::URLsModeVO;

class ParseCentralCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        frontline::control::FrontlineEventDispatcher::getInstance()->addEventListener(
            events::FrontlineErrorHandlerEvent::SESSION_UNAUTHENTICATED,
            [this](platform::runtime::Event&) { ++expired; });
    }
    frontline::FrontlineContext frontlinePart;
    SharedContext sharedPart;
    korvel::testing::TraceLines traces;
    korvel::testing::Alerts alerts;
    int expired = 0;
};

TEST_F(ParseCentralCoreTest, TheConfigurationAnswerFillsBothSetsAndInstallsTheModeInForce) {
    const auto answer = HalvoricAccess::parse(R"(<root><status>authenticated</status>
        <Knowledgebase><BaseURL>https://kb.example/</BaseURL></Knowledgebase>
        <constant id="UpdateCreditCard_NotAllowedMessage">Call us</constant>
        <form id="LOGOUT_USER"><prod_mode><post_url>a.nsf</post_url></prod_mode><test_mode><post_url>b.nsf</post_url></test_mode></form>
        <form id="LOGOUT_USER"><prod_mode><post_url>second.nsf</post_url></prod_mode></form>
        <form id="DRELL_REPORT_SUBMISSION_URL"><prod_mode><post_url>r.nsf</post_url></prod_mode></form>
        <form id="IDRecertificationRequest"><prod_mode><post_url>id.nsf</post_url>
            <file_upload_control_id>up</file_upload_control_id></prod_mode></form>
        <form id="NATIVE_HOME_PAGE"><prod_mode><post_url>https://home.example/</post_url></prod_mode></form>
        </root>)");
    ASSERT_TRUE(ParseCentralCore::parseAppConfig(answer));
    const Value& production = URLsModeVO::prodModeObject();
    const Value& test = URLsModeVO::testModeObject();
    EXPECT_EQ(production.get("LOGOUT_USER"), Value("a.nsf")) << "the first of two forms of one id";
    EXPECT_EQ(test.get("LOGOUT_USER"), Value("b.nsf"));
    EXPECT_EQ(production.get("REPORT_SUBMISSION_URL"), Value("r.nsf"));
    EXPECT_FALSE(production.has("DRELL_REPORT_SUBMISSION_URL")) << "the key is not the form's id";
    EXPECT_EQ(production.get("IDUPLOADFIELD"), Value("up"));
    EXPECT_EQ(test.get("IDRECTPOSTURL"), Value("")) << "a missing part is the empty text";
    EXPECT_EQ(production.asMap().size(), 66u);
    EXPECT_EQ(test.asMap().size(), 66u);
    EXPECT_EQ(URLDescriptorVO::LOGOUT_USER(), "a.nsf") << "production installed";
    EXPECT_EQ(URLDescriptorVO::NATIVE_HOME_PAGE(), "https://home.example/");
    EXPECT_EQ(URLDescriptorVO::KNOWLEDGEBASEURL(), "https://kb.example/");
    EXPECT_EQ(ParseCentralCore::APPMODELLOCATOR()->appConfig->updateCCNotAllowedMessage, "Call us");
    const auto& debug = omniTracer::OmniTracer::getInstance()->debugOutput();
    EXPECT_NE(debug.find("ACTIVITY SUCCESS: Config Data GET\n===========================\nroot with 8 elements"),
              std::string::npos);
    EXPECT_EQ(debug.find("a.nsf"), std::string::npos) << "banners and counts only, never the answer";
}

TEST_F(ParseCentralCoreTest, AnExpiredSessionChangesNothing) {
    URLDescriptorVO::KNOWLEDGEBASEURL() = "kept";
    const auto answer = HalvoricAccess::parse(
        "<root><status>session-not-authenticated</status><Knowledgebase><BaseURL>x</BaseURL></Knowledgebase></root>");
    EXPECT_FALSE(ParseCentralCore::parseAppConfig(answer));
    EXPECT_FALSE(ParseCentralCore::parseAccounts(answer));
    EXPECT_EQ(URLDescriptorVO::KNOWLEDGEBASEURL(), "kept");
    EXPECT_TRUE(URLsModeVO::prodModeObject().isNull());
    EXPECT_EQ(expired, 2);
    EXPECT_THROW(ParseCentralCore::parseAppConfig(HalvoricAccess::parse("<html/>")), utils::NullAccessError)
        << "no root: a clear error before anything changes";
}

TEST_F(ParseCentralCoreTest, TheNativeAnswerAddsItsEndpointsAndThePortRange) {
    struct Case {
        std::string min, max;
        int expectedMin, expectedPresent;
    };
    for (const auto& c : std::vector<Case>{{"10", "20", 10, 9}, {"abc", "20", 0, -1}, {" 0x10", "", 16, 15}}) {
        const auto answer = HalvoricAccess::parse(
            "<root><ConfiguredURLs><action id=\"MachineList\"><prod_mode><url>m.nsf</url>"
            "</prod_mode></action></ConfiguredURLs><SSHForwarding><ForwardingPortMin>" +
            c.min + "</ForwardingPortMin><ForwardingPortMax>" + c.max + "</ForwardingPortMax></SSHForwarding></root>");
        ASSERT_TRUE(ParseCentralCore::parseNativeConfig(answer));
        EXPECT_EQ(ConstantsCoreVO::SSHFORWD_PORT_MIN(), c.expectedMin) << c.min;
        EXPECT_EQ(ConstantsCoreVO::SSHFORWD_PORT_PRESENT(), c.expectedPresent) << c.min;
    }
    EXPECT_TRUE(URLsModeVO::prodModeObject().isNull()) << "without a configuration answer the keys go nowhere";
    URLsModeVO::prodModeObject() = Value::map();
    ParseCentralCore::parseNativeConfig(HalvoricAccess::parse(
        "<root><ConfiguredURLs><action "
        "id=\"MachineList\"><prod_mode><url>m.nsf</url></prod_mode></action></ConfiguredURLs></root>"));
    EXPECT_EQ(URLsModeVO::prodModeObject().get("HOSTS_LIST"), Value("m.nsf"));
}

const char* kContact =
    R"(<root><username>CN=Sample User/O=ZorazidOZ-NAB</username><common_name>Sample User/ABC123</common_name>
  <document><noteinfo unid="1"/>
    <item name="nameSalutation"><text>null</text></item><item name="nameFirst"><text>Sam</text></item>
    <item name="nameSuffix"><text></text></item>
    <item name="SupportPINRequiredWhenCalling"><text>required</text></item>
    <item name="emailList"><textlist><text>a@x.example</text><text></text><text>b@x.example</text></textlist></item>
    <item name="emailPrimary"><text>b@x.example</text></item>
    <item name="identifyMothersMaidenName"><text>Secretname</text></item>
    <item name="SupportPIN"><number>4711</number></item>
  </document>
  <custom-items><phonelist><phone><type>mobile</type><idc>+1</idc><areacode>555</areacode><number>0100</number></phone>
    <phone><idc>+2</idc></phone><phone><type>home</type></phone></phonelist></custom-items></root>)";

TEST_F(ParseCentralCoreTest, TheContactDetailsFillTheProfileButTheTraceKeepsNoneOfIt) {
    auto model = ParseCentralCore::APPMODELLOCATOR();
    model->currentContact = std::make_shared<valueObjects::ContactDataModelVO>();
    ASSERT_TRUE(ParseCentralCore::parseMyDetails(HalvoricAccess::parse(kContact)));
    const auto& c = *model->currentContact;
    EXPECT_EQ(c.customerID(), "ABC123");
    EXPECT_EQ(c.nameSalutation(), "-") << "\"null\" becomes -";
    EXPECT_EQ(c.nameSuffix(), "") << "an empty suffix stays empty";
    EXPECT_TRUE(c.SupportPIN4Calling());
    ASSERT_EQ(c.emailListAC->length(), 2u) << "the empty address is skipped";
    EXPECT_EQ(c.emailListAC->get(1)->orderID(), 2);
    EXPECT_TRUE(c.emailListAC->get(1)->primary());
    EXPECT_FALSE(c.emailListAC->get(0)->primary());
    ASSERT_EQ(c.phoneListAC->length(), 1u) << "the first phone without a type ends the list";
    EXPECT_EQ(c.phoneListAC->get(0)->telToString, "+15550100");
    EXPECT_TRUE(c.phoneListAC->get(0)->primary());
    EXPECT_EQ(c.SupportPIN(), 4711);
    EXPECT_TRUE(c.modelStateSaved());
    const auto& debug = omniTracer::OmniTracer::getInstance()->debugOutput();
    EXPECT_EQ(debug.find("Secretname"), std::string::npos);
    EXPECT_EQ(debug.find("4711"), std::string::npos);

    std::string improper = kContact;
    improper.replace(improper.find("CN=Sample User/O=ZorazidOZ-NAB"), 30, "cn=sample user/o=contactid-nab");
    EXPECT_FALSE(ParseCentralCore::parseMyDetails(HalvoricAccess::parse(improper)));
    EXPECT_EQ(model->currentContact->nameFirst(), "IMPROPER LOGIN");
}

TEST_F(ParseCentralCoreTest, TheAccountsAnswerRebuildsTheAccountsWithTheirRoles) {
    const auto answer = HalvoricAccess::parse(R"(<root><status>authenticated</status>
      <document><item name="CustomerID"><text>AAAAAA</text></item><item name="CustomerID_AccountName"><text>Main</text></item>
        <item name="CustID_AccessList"><textlist><text>AAAAAA:admin</text><text>BBBBBB:billing</text><text>  </text></textlist></item>
        <item name="CustomerID_AllowVBoxHosts"><text>true</text></item><item name="AllowUpdateCreditCard"><text>true</text></item></document>
      <document><item name="CustomerID"><text>BBBBBB</text></item><item name="CustID_AccessList"><text>AAAAAA:tech</text></item>
        <item name="CustomerID_AllowVBoxHosts"><text>True</text></item></document></root>)");
    ASSERT_TRUE(ParseCentralCore::parseAccounts(answer));
    const auto& accounts = *ParseCentralCore::APPMODELLOCATOR()->accountsAC;
    ASSERT_EQ(accounts.length(), 2u);
    EXPECT_EQ(accounts.get(0)->itemID, 1);
    EXPECT_EQ(accounts.get(0)->roles, "admin, tech");
    EXPECT_EQ(accounts.get(0)->nickName, "Main");
    EXPECT_TRUE(accounts.get(0)->isVBOXavailable);
    EXPECT_TRUE(accounts.get(0)->isCCUpdateAllowed);
    EXPECT_FALSE(accounts.get(0)->isVMQuarnelAccess);
    EXPECT_EQ(accounts.get(1)->roles, "billing");
    EXPECT_EQ(accounts.get(1)->nickName, std::nullopt) << "a shorter name list leaves it absent";
    EXPECT_FALSE(accounts.get(1)->isVBOXavailable) << "only \"true\" is true";
    EXPECT_TRUE(ConstantsCoreVO::IS_ACCOUNTS_PRESENT());
}

}  // namespace
}  // namespace shared::qorxScripts::controllers

/*
 * Checks how service addresses are built from one base text, how that base is chosen, and how
 * addresses are switched or rewritten later. initialiseStatics reads KORVEL_BASE_URL, accepts or
 * refuses it, and fills the desktop base; configureForStartup then makes that the current base and
 * completes the login redirection. setBASE_URL writes the derived endpoints as finished texts, so
 * later changes to their inputs do not show until it is called again. The table is static and the
 * variable belongs to the whole process, so the fixture clears the variable around each test.
 */
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "platform/sys/SystemInfo.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"
#include "shared/qorxScripts/valueObjects/TextForms.hpp"

namespace vo = shared::qorxScripts::valueObjects;
using vo::URLDescriptorVO;

namespace {

class URLDescriptorVOTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("KORVEL_BASE_URL");
        // Made here and not as a plain member, because a member would be built before SetUp runs
        // and could pick up a KORVEL_BASE_URL left in the environment.
        part.emplace();
    }
    void TearDown() override {
        // Ends the context before the variable is cleared, so it lives wholly inside this test.
        part.reset();
        ::unsetenv("KORVEL_BASE_URL");
    }
    std::optional<shared::qorxScripts::SharedContext> part;
};

TEST_F(URLDescriptorVOTest, DerivedEndpointsAreThePlainConcatenation) {
    EXPECT_FALSE(URLDescriptorVO::BASE_URL().has_value());
    // Endpoints have no value until a base has been set.
    EXPECT_FALSE(URLDescriptorVO::LOGIN_USER().has_value());
    struct Case {
        std::string base;
        const char* login;
        const char* test;
        const char* config;
        const char* report;
        const char* ip;
    };
    // The base is put in front as it stands. Without its closing slash the host runs into the
    // path, as in "svc.examplenames.nsf", so a caller of setBASE_URL must supply the slash. An
    // empty base leaves relative paths.
    const Case cases[] = {
        {"https://svc.example/", "https://svc.example/names.nsf?login", "https://svc.example/Flex.nsf/XMLAuthenticationTest",
         "https://svc.example/Flex.nsf/XMLTorvexAppGeneralConfig_v2?OpenAgent&version=5.6.0",
         "https://svc.example/HalvoricCloudPerformance.nsf/PerformanceReport?CreateDocument",
         "https://svc.example/servlet/GetIPAddress"},
        {"https://svc.example", "https://svc.examplenames.nsf?login", "https://svc.exampleFlex.nsf/XMLAuthenticationTest",
         "https://svc.exampleFlex.nsf/XMLTorvexAppGeneralConfig_v2?OpenAgent&version=5.6.0",
         "https://svc.exampleHalvoricCloudPerformance.nsf/PerformanceReport?CreateDocument",
         "https://svc.exampleservlet/GetIPAddress"},
        {"", "names.nsf?login", "Flex.nsf/XMLAuthenticationTest", "Flex.nsf/XMLTorvexAppGeneralConfig_v2?OpenAgent&version=5.6.0",
         "HalvoricCloudPerformance.nsf/PerformanceReport?CreateDocument", "servlet/GetIPAddress"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(URLDescriptorVO::setBASE_URL(c.base), c.base);
        EXPECT_EQ(URLDescriptorVO::BASE_URL(), c.base);
        EXPECT_EQ(URLDescriptorVO::LOGIN_USER(), c.login);
        EXPECT_EQ(URLDescriptorVO::LOGIN_TEST(), c.test);
        EXPECT_EQ(URLDescriptorVO::CONFIGAGENT(), c.config);
        EXPECT_EQ(URLDescriptorVO::HCP_SUBMIT_REPORT(), c.report);
        EXPECT_EQ(URLDescriptorVO::IP_CHECK(), c.ip);
        // Untouched by the derivation.
        EXPECT_EQ(URLDescriptorVO::CRASH_LOG_REPORT(), "CrashReports.nsf/CrashReportCreate?OpenAgent");
        EXPECT_EQ(URLDescriptorVO::LOGIN_REDIRECTION(), "Flex.nsf/XMLAuthenticationTest");
    }
}

TEST_F(URLDescriptorVOTest, ConfigAgentCarriesTheBuildVersionOfTheMoment) {
    URLDescriptorVO::setBASE_URL("https://svc.example/");
    // The version is copied into the address when the base is set. This change alone leaves 5.6.0
    // in place; setting the same base again brings in 9.9.9.
    vo::ConstantsCoreVO::BUILD_VERSION() = "9.9.9";
    EXPECT_EQ(URLDescriptorVO::CONFIGAGENT(),
              "https://svc.example/Flex.nsf/XMLTorvexAppGeneralConfig_v2?OpenAgent&version=5.6.0");
    URLDescriptorVO::setBASE_URL("https://svc.example/");
    EXPECT_EQ(URLDescriptorVO::CONFIGAGENT(),
              "https://svc.example/Flex.nsf/XMLTorvexAppGeneralConfig_v2?OpenAgent&version=9.9.9");
}

TEST_F(URLDescriptorVOTest, StartupCompletesTheRedirectionWithEncodedValues) {
    // Must be set before configureForStartup, which reads the name and version from it.
    vo::ConstantsCoreVO::APPLICATION_META() =
        std::map<std::string, std::string>{{"name", "Korvel"}, {"version", "3.0.0"}};
    URLDescriptorVO::configureForStartup();
    EXPECT_EQ(URLDescriptorVO::BASE_URL(), URLDescriptorVO::BASE_URL_DESKTOP());
    // The system text differs between machines, so the expected value is built from the same
    // source and with the same encoding.
    const std::string os = vo::percentEncode(platform::sys::SystemInfo::osText());
    EXPECT_EQ(URLDescriptorVO::LOGIN_REDIRECTION(),
              "Flex.nsf/XMLAuthenticationTest?OpenAgent&app=Korvel&version=3.0.0&os=" + os + "&osversion=Nil");

    // A value with query characters cannot add or change a query field; a missing entry reads null.
    vo::ConstantsCoreVO::APPLICATION_META() = std::map<std::string, std::string>{{"name", "K&v=1 beta"}};
    // A second call replaces the earlier query instead of adding to it. In the name, the ampersand
    // becomes %26, the equals sign %3D and the blank %20, so the value stays within its own field.
    URLDescriptorVO::completeLoginRedirection();
    EXPECT_EQ(URLDescriptorVO::LOGIN_REDIRECTION(),
              "Flex.nsf/XMLAuthenticationTest?OpenAgent&app=K%26v%3D1%20beta&version=null&os=" + os + "&osversion=Nil");
    // The redirection stays a relative path; the base must not appear in it.
    EXPECT_EQ(URLDescriptorVO::LOGIN_REDIRECTION()->find(URLDescriptorVO::BASE_URL_DESKTOP()), std::string::npos);
}

TEST_F(URLDescriptorVOTest, StartValuesAndUnsetEndpoints) {
    EXPECT_EQ(URLDescriptorVO::BASE_URL_DESKTOP(), KORVEL_TEST_DEFAULT_BASE_URL);
    EXPECT_EQ(URLDescriptorVO::ENABLEJAVAPATH(), "Halvoric_v1_FS-JavaEnabled.html");
    // Tests that the address ends in this path: the first match must begin exactly 26 characters,
    // the length of the path, before the end. In a text of 50 characters that is position 24.
    EXPECT_EQ(URLDescriptorVO::NEWREGISTRATION()->find("/MyAccount?target=Register"),
              URLDescriptorVO::NEWREGISTRATION()->size() - std::string("/MyAccount?target=Register").size());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(URLDescriptorVO::FORGOTPASSWORD()->rfind("https://", 0), 0u);
    URLDescriptorVO::configureForStartup();
    // Only a configuration answer could fill these, and this program never applies one.
    EXPECT_FALSE(URLDescriptorVO::LOGOUT_USER().has_value());
    EXPECT_FALSE(URLDescriptorVO::KORVEL_CONFIG().has_value());
    EXPECT_FALSE(URLDescriptorVO::NATIVE_HOME_PAGE().has_value());
    EXPECT_FALSE(URLDescriptorVO::VMHOSTSDATAURL().has_value());
    EXPECT_FALSE(URLDescriptorVO::KNOWLEDGEBASEURL().has_value());
}

TEST_F(URLDescriptorVOTest, BaseUrlSettingRules) {
    struct Case {
        const char* url;
        const char* accepted;  // null when refused
    };
    const Case cases[] = {
        {"https://svc.example/", "https://svc.example/"},
        {"HTTPS://svc.example:8443/app/", "HTTPS://svc.example:8443/app/"},
        {"https://svc.example", "https://svc.example/"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
        {"http://127.0.0.42/", "http://127.0.0.42/"},
        {"http://localhost:9000/", "http://localhost:9000/"},
        {"http://[::1]:9000/", "http://[::1]:9000/"},
        {"http://svc.example/", nullptr},
        {"http://127.0.0.1.evil.example/", nullptr},
        {"http://128.0.0.1/", nullptr},
        {"ftp://svc.example/", nullptr},
        {"svc.example/", nullptr},
        {"https:///", nullptr},
        {"https://user:pw@svc.example/", nullptr},
        {"https://svc.example/?a=1", nullptr},
        {"https://svc.example/ x", nullptr},
    };
    for (const auto& c : cases) {
        auto check = URLDescriptorVO::checkBaseUrl(c.url);
        if (c.accepted) {
            EXPECT_EQ(check.url, c.accepted) << c.url;
        } else {
            // A refusal gives no address and always a reason, so a caller can test the one and
            // show the other.
            EXPECT_FALSE(check.url.has_value()) << c.url;
            EXPECT_FALSE(check.error.empty()) << c.url;
        }
    }
}

TEST_F(URLDescriptorVOTest, EnvironmentOverridesTheDefaultOnlyWhenAcceptable) {
    ::setenv("KORVEL_BASE_URL", "http://127.0.0.1:8443", 1);
    // The variable is read when the table is made, so it has to be set before this call.
    vo::initialiseStatics();
    EXPECT_EQ(URLDescriptorVO::BASE_URL_DESKTOP(), "http://127.0.0.1:8443/");
    // The registration address follows the setting too, with the closing slash already added.
    EXPECT_EQ(URLDescriptorVO::NEWREGISTRATION(), "http://127.0.0.1:8443/MyAccount?target=Register");
    EXPECT_FALSE(URLDescriptorVO::baseUrlSettingError().has_value());

    ::setenv("KORVEL_BASE_URL", "http://svc.example/", 1);
    // The refusal is written to the error stream while the table is being made, so the capture has
    // to surround that call.
    testing::internal::CaptureStderr();
    vo::initialiseStatics();
    std::string err = testing::internal::GetCapturedStderr();
    // A refused setting does not stop the start: the built-in default is used and the reason is
    // kept for later readers.
    EXPECT_EQ(URLDescriptorVO::BASE_URL_DESKTOP(), KORVEL_TEST_DEFAULT_BASE_URL);
    ASSERT_TRUE(URLDescriptorVO::baseUrlSettingError().has_value());
    // This address is well formed but uses plain http to an outside host, so the reason has to
    // name the loopback rule.
    EXPECT_NE(URLDescriptorVO::baseUrlSettingError()->find("loopback"), std::string::npos);
    EXPECT_NE(err.find("KORVEL_BASE_URL"), std::string::npos);
}

TEST_F(URLDescriptorVOTest, ARefusedSettingIsReportedOnceEachTimeTheTableIsMade) {
    ::setenv("KORVEL_BASE_URL", "ftp://svc.example/", 1);
    // Counts the reports by searching again from one character past the last hit, until nothing
    // more is found.
    auto reports = [](const std::string& err) {
        std::size_t n = 0;
        for (auto at = err.find("Korvel: KORVEL_BASE_URL"); at != std::string::npos;
             at = err.find("Korvel: KORVEL_BASE_URL", at + 1))
            ++n;
        return n;
    };
    // Once when the part makes its table as main does, with nothing read before; once again for
    // each later start.
    for (int start = 0; start < 2; ++start) {
        testing::internal::CaptureStderr();
        vo::initialiseStatics();
        // Exactly one: none would hide the refusal, and two would mean that the setting was
        // checked twice in one start.
        EXPECT_EQ(reports(testing::internal::GetCapturedStderr()), 1u) << "start " << start;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(URLDescriptorVO::BASE_URL_DESKTOP(), KORVEL_TEST_DEFAULT_BASE_URL);
    EXPECT_EQ(reports(testing::internal::GetCapturedStderr()), 0u) << "reading the table reports nothing";
}

TEST_F(URLDescriptorVOTest, VirtualMachineSwitches) {
    // Three different texts, so the result shows which source was copied.
    URLDescriptorVO::VMHOSTSDATAURL_TEST() = "https://t/";
    URLDescriptorVO::VMHOSTSDATAURL_PRODUCTION() = "https://p/";
    URLDescriptorVO::VMHOSTSDATAURL_DOMINO_CONFIG() = "https://d/";
    URLDescriptorVO::setVMDevelopmentMode(true);
    EXPECT_EQ(URLDescriptorVO::VMHOSTSDATAURL(), "https://t/");
    // A copy: changing the source afterwards does not move it.
    URLDescriptorVO::VMHOSTSDATAURL_TEST() = "https://t2/";
    EXPECT_EQ(URLDescriptorVO::VMHOSTSDATAURL(), "https://t/");

    URLDescriptorVO::setVMDominoDeveloopmentMode(true);
    EXPECT_EQ(URLDescriptorVO::VMHOSTSDATAURL(), "https://d/");
    // The call is dropped, not kept for later, so development mode stays on underneath.
    URLDescriptorVO::setVMDevelopmentMode(false);  // ignored while the Domino mode is on
    EXPECT_EQ(URLDescriptorVO::VMHOSTSDATAURL(), "https://d/");
    EXPECT_TRUE(URLDescriptorVO::IS_CONFIG_DEVELOPMENT_MODE());

    URLDescriptorVO::setVMDominoDeveloopmentMode(false);
    EXPECT_FALSE(URLDescriptorVO::IS_CONFIG_DOMINO_TESTMODE());
    EXPECT_EQ(URLDescriptorVO::VMHOSTSDATAURL(), "https://t2/");
}

TEST_F(URLDescriptorVOTest, DevHostRewritesUseTheDesktopBase) {
    // A current base unlike the desktop one, so a rewrite that used BASE_URL by mistake would
    // show.
    URLDescriptorVO::setBASE_URL("https://elsewhere.example/");
    std::string dev(URLDescriptorVO::FIRST_DEV_HOST_PREFIX);
    const std::string& desk = URLDescriptorVO::BASE_URL_DESKTOP();
    // Every occurrence is replaced, including the one inside the query. "First" names which of the
    // two prefixes is meant, not the first match.
    EXPECT_EQ(URLDescriptorVO::rewriteFirstDevHostPrefix(dev + "a?next=" + dev + "b"), desk + "a?next=" + desk + "b");
    // An address without the prefix passes through unchanged.
    EXPECT_EQ(URLDescriptorVO::rewriteFirstDevHostPrefix("https://other/x"), "https://other/x");
    EXPECT_EQ(URLDescriptorVO::rewriteSecondDevHostPrefix(std::string(URLDescriptorVO::SECOND_DEV_HOST_PREFIX) + "x"),
              desk + "x");
    // With IS_AIR off, the rewrite takes BASE_URL_WEB in place of the desktop base. The flag is
    // read at each call, so the switch takes effect at once.
    vo::ConstantsCoreVO::IS_AIR() = false;
    URLDescriptorVO::BASE_URL_WEB() = "https://web.example/";
    EXPECT_EQ(URLDescriptorVO::rewriteFirstDevHostPrefix(dev + "x"), "https://web.example/x");
}

}  // namespace

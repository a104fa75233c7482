/*
 * Checks that values the program changes at run time belong to the current SharedContext and not
 * to the whole process. A table pairs a reader and a changer for such values, and both tests walk
 * it. One test changes them in the process's own part, changes them again in an inner part and
 * expects the outer texts back when that part ends. The other expects a fresh part to begin with
 * the start values whatever was changed outside. TearDown then resets the process's part, which
 * outlives the tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/valueObjects/ApplicationDescriptorVO.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsSharedQorx.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"
#include "shared/qorxScripts/valueObjects/URLsModeVO.hpp"

namespace {

namespace vo = shared::qorxScripts::valueObjects;
using platform::runtime::Value;
using shared::qorxScripts::SharedContext;
using vo::ConstantsCoreVO;
using vo::URLDescriptorVO;
using vo::URLsModeVO;

// An absent value gets a text of its own, so that it differs from an empty string in the
// comparisons.
std::string text(const std::optional<std::string>& t) { return t.value_or("(absent)"); }

// The values the program changes while it runs, each read as one text and changed to another.
struct Changed {
    // Printed when a comparison fails, to tell which row of the table broke.
    const char* name;
    std::function<std::string()> read;
    // Takes a plain word and turns it into whatever the value needs; flags become true for "outer"
    // and false for other words.
    std::function<void(const std::string& to)> change;
};

const std::vector<Changed>& changedValues() {
    // The table is built once and used under several parts, so its functions call the accessors
    // anew at each use and hold no reference to a value of one part.
    static const std::vector<Changed> values = {
        {"the base URL and the endpoints derived from it",
         [] { return text(URLDescriptorVO::BASE_URL()) + " " + text(URLDescriptorVO::LOGIN_USER()); },
         [](const std::string& to) { URLDescriptorVO::setBASE_URL("https://" + to + ".example/"); }},
        {"an endpoint a URL set fills by name", [] { return text(*URLDescriptorVO::endpointByName("KORVEL_CONFIG")); },
         [](const std::string& to) { *URLDescriptorVO::endpointByName("KORVEL_CONFIG") = to; }},
        {"the desktop base", [] { return URLDescriptorVO::BASE_URL_DESKTOP(); },
         [](const std::string& to) { URLDescriptorVO::BASE_URL_DESKTOP() = to; }},
        {"the debug flag", [] { return std::to_string(ConstantsCoreVO::IS_DEBUG_MODE()); },
         [](const std::string& to) { ConstantsCoreVO::IS_DEBUG_MODE() = to == "outer"; }},
        {"the signed-in flag", [] { return std::to_string(ConstantsCoreVO::IS_LOGGEDIN_SUCCESS()); },
         [](const std::string& to) { ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() = to == "outer"; }},
        {"the configuration agent's version", [] { return text(ConstantsCoreVO::BUILD_VERSION()); },
         [](const std::string& to) { ConstantsCoreVO::BUILD_VERSION() = to; }},
        {"the production URL set", [] { return URLsModeVO::prodModeObject().get("LOGOUT_USER").toString(); },
         [](const std::string& to) {
             URLsModeVO::prodModeObject() = Value::map({{"LOGOUT_USER", to}});
         }},
        {"the view type", [] { return text(vo::ConstantsSharedQorx::viewType()); },
         [](const std::string& to) { vo::ConstantsSharedQorx::viewType() = to; }},
        {"the shared path check", [] { return text(vo::ApplicationDescriptorVO().validatePath("/bin/sh")); },
         [](const std::string& to) {
             // The word is captured by copy because the stored check is called after this changer
             // has returned.
             vo::ApplicationDescriptorVO::sharedPathCheck() = [to](const vo::ApplicationDescriptorVO::Text&) {
                 return std::optional<std::string>(to);
             };
         }},
    };
    return values;
}

class ValuesInThePart : public ::testing::Test {
protected:
    void SetUp() override { ::unsetenv("KORVEL_BASE_URL"); }
    // The process's own part is never destroyed: give it its start values back.
    void TearDown() override { vo::resetStaticsForTests(); }
};

TEST_F(ValuesInThePart, AValueSetInAFreshPartGoesWithItAndTheProcesssOwnComesBack) {
    for (const auto& value : changedValues()) value.change("outer");
    std::vector<std::string> outer;
    // Read in a second pass, after the last change, so that an effect of one change on another
    // value is already in the expected texts.
    for (const auto& value : changedValues()) outer.push_back(value.read());
    {
        SharedContext part;
        for (std::size_t i = 0; i < outer.size(); ++i) {
            const auto& value = changedValues()[i];
            // Must differ from "outer": the flags then read "0" here against "1" outside, and the
            // inequality below holds for them as well.
            value.change("inner-value");
            EXPECT_NE(value.read(), outer[i]) << value.name << " is not the part's own";
        }
    }
    for (std::size_t i = 0; i < outer.size(); ++i)
        EXPECT_EQ(changedValues()[i].read(), outer[i]) << changedValues()[i].name << " did not come back";
}

TEST_F(ValuesInThePart, AFreshPartStartsWithTheStartValuesWhateverTheProcessChanged) {
    std::vector<std::string> start;
    {
        // The start texts are recorded in a part of their own before the process's values are
        // changed, which gives the later part something to be compared with.
        SharedContext first;
        for (const auto& value : changedValues()) start.push_back(value.read());
    }
    for (const auto& value : changedValues()) value.change("outer");
    // These two are not in the table, so they are changed here and checked by name further down.
    ConstantsCoreVO::IS_AIR() = false;
    ConstantsCoreVO::SRV_PORT_DEFAULT() = 2222;

    // Ends with the test body and so before TearDown, which therefore resets the process's part
    // and not this one.
    SharedContext part;
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_EQ(changedValues()[i].read(), start[i]) << changedValues()[i].name;
    EXPECT_FALSE(URLDescriptorVO::BASE_URL().has_value());
    // With no base URL there is nothing to derive from, so these endpoints must be absent and not
    // hold a bare path.
    for (const auto* derived :
         {&URLDescriptorVO::LOGIN_USER(), &URLDescriptorVO::LOGIN_TEST(), &URLDescriptorVO::CONFIGAGENT(),
          &URLDescriptorVO::HCP_SUBMIT_REPORT(), &URLDescriptorVO::IP_CHECK()})
        EXPECT_FALSE(derived->has_value()) << text(*derived);
    EXPECT_EQ(URLDescriptorVO::BASE_URL_DESKTOP(), KORVEL_TEST_DEFAULT_BASE_URL);
    EXPECT_EQ(URLDescriptorVO::CRASH_LOG_REPORT(), "CrashReports.nsf/CrashReportCreate?OpenAgent");
    EXPECT_TRUE(ConstantsCoreVO::IS_AIR());
    EXPECT_EQ(ConstantsCoreVO::SRV_PORT_DEFAULT(), 22);
    EXPECT_EQ(ConstantsCoreVO::BUILD_VERSION(), "5.6.0");

    // Derived in the part, from the part's own version, and found by name there too.
    URLDescriptorVO::setBASE_URL("https://svc.example/");
    // The process's version was changed to "outer" above; 5.6.0 at the end shows that the part's
    // own version was used.
    EXPECT_EQ(URLDescriptorVO::CONFIGAGENT(),
              "https://svc.example/Flex.nsf/XMLTorvexAppGeneralConfig_v2?OpenAgent&version=5.6.0");
    // Compares addresses, not texts: a lookup by name must give the very object the accessor
    // returns, or a write through it would be lost.
    EXPECT_EQ(URLDescriptorVO::endpointByName("LOGIN_USER"), &URLDescriptorVO::LOGIN_USER());
    EXPECT_EQ(URLDescriptorVO::LOGIN_USER(), "https://svc.example/names.nsf?login");
}

}  // namespace

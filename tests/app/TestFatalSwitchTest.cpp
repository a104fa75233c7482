// The window tests' fatal-error switch: nothing until its file appears, then one uncaught error
// through the frame loop (the path a real fault takes to the crash log), and the file gone.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/TestFatalSwitch.hpp"
#include "support/TempDir.hpp"
#include "support/VirtualTime.hpp"

namespace app {
namespace {

// Collects the text of uncaught errors in a vector while the tests drive the switch by creating
// its file and advancing time in multiples of its check interval. The count in that vector, the
// file's presence and the loop's task count are what the tests judge.
class TestFatalSwitchTest : public korvel::testing::VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        platform::runtime::setUncaughtHandler(
            [this](const std::string&, const std::string& what) { reported.push_back(what); });
    }
    void TearDown() override {
        // The handler captures this fixture, so it is cleared before the fixture and its vector
        // are destroyed.
        platform::runtime::setUncaughtHandler(nullptr);
        VirtualTimeTest::TearDown();
    }
    korvel::testing::TempDir dir;
    std::vector<std::string> reported;
};

TEST_F(TestFatalSwitchTest, TheFileRaisesOneUncaughtErrorAndIsRemoved) {
    const auto trigger = dir.path() / "raise";
    {
        TestFatalSwitch fatal(trigger);
        advance(2 * TestFatalSwitch::CHECK_INTERVAL_MS);
        EXPECT_TRUE(reported.empty()) << "nothing before the file is there";

        // The temporary stream creates an empty file and closes it within this statement, before
        // time advances.
        std::ofstream(trigger) << "";
        advance(TestFatalSwitch::CHECK_INTERVAL_MS);
        EXPECT_EQ(reported, std::vector<std::string>{TestFatalSwitch::MESSAGE});
        EXPECT_FALSE(std::filesystem::exists(trigger)) << "taken, so that one request raises one error";
        // Five further intervals without a new file must leave the count at 1.
        advance(5 * TestFatalSwitch::CHECK_INTERVAL_MS);
        EXPECT_EQ(reported.size(), 1u);

        std::ofstream(trigger) << "";
        advance(TestFatalSwitch::CHECK_INTERVAL_MS);
        EXPECT_EQ(reported.size(), 2u) << "it keeps watching after the throw";
    }
    // The block above destroyed the switch, so this third file goes unanswered and the count stays
    // at 2.
    std::ofstream(trigger) << "";
    advance(5 * TestFatalSwitch::CHECK_INTERVAL_MS);
    EXPECT_EQ(reported.size(), 2u) << "gone with its owner";
    EXPECT_EQ(loop().scheduledTaskCount(), 0u);
}

// Expects a null pointer, not an idle switch.
TEST_F(TestFatalSwitchTest, AUserRunWithoutTheVariableHasNone) {
    ::unsetenv(TestFatalSwitch::VARIABLE.c_str());
    EXPECT_EQ(TestFatalSwitch::fromEnvironment(), nullptr);
    ::setenv(TestFatalSwitch::VARIABLE.c_str(), "", 1);
    EXPECT_EQ(TestFatalSwitch::fromEnvironment(), nullptr);
    ::unsetenv(TestFatalSwitch::VARIABLE.c_str());
}

}  // namespace
}  // namespace app

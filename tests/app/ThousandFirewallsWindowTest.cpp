// A list of a thousand firewalls loaded through the real window: the user signs in with an account
// whose own list holds them, and while they connect the window still answers the keyboard (each
// key typed into the search field shows in it within a loose bound; the figure against the aim is
// the benchmark's, bench/ThousandFirewallsWindowBench.cpp). In the end every firewall that accepts
// is authorised in the sim's record and counted on the screen. Every wait is on the screen probe
// or the sim's record; the pictures of each step are kept with the output.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/testing/SimProcess.hpp"
#include "support/window/ThousandFirewallsWindow.hpp"
#include "support/window/WindowDriver.hpp"

namespace app {
namespace {

using korvel::testing::ProbedScreen;
using korvel::testing::WindowDriver;
namespace thousand = korvel::testing::thousand;
namespace tw = korvel::testing::thousandWindow;

// Blocks of their own: the sim listens on these addresses for the whole test.
const thousand::Blocks kAt{.range = 90, .other = 94};

// Far above what a user would call an answer, so that a loaded machine never fails it; the aim
// (100 ms) is measured by the benchmark.
constexpr auto kLooseBound = std::chrono::seconds(1);

class ThousandFirewallsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = driver.missingTools(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(driver.startDisplay()) << "Xvfb did not start";
        driver.startSim(tw::scenario(kAt));
    }
    void TearDown() override {
        if (driver.programPid() > 0) {
            driver.signal(SIGTERM);
            EXPECT_EQ(driver.waitForExit(), 0) << driver.run().output();
        }
    }

    WindowDriver driver;
};

TEST_F(ThousandFirewallsWindowTest,
       WhileAThousandFirewallsConnectTheKeyboardIsAnsweredAndEveryAcceptingOneEndsAuthorised) {
    const auto expected = tw::expected(driver.sim());
    const auto why = tw::signIn(driver);
    ASSERT_TRUE(why.empty()) << why;

    // 1. The list is on the screen while its firewalls connect.
    const auto shown = tw::waitForList(driver, expected);
    ASSERT_TRUE(shown) << "the list of " << expected.total << " is shown\n" << driver.lastScreenText();
    driver.screenshot("thousand-1-connecting.png");

    // 2. Keys typed into the search field, each timed until the probe shows it in the field.
    const auto focus = tw::focusSearchField(driver, *shown);
    ASSERT_TRUE(focus.empty()) << focus;
    std::string firstCounter;
    for (const auto& step : tw::typeAndErase("127.0.9")) {
        SCOPED_TRACE("key " + step.key + ", the field then holding \"" + step.fieldText + "\"");
        std::string counter;
        const auto answered = tw::answerTime(driver, step, counter);
        ASSERT_TRUE(answered) << "the key shows in the field\n" << driver.lastScreenText();
        if (firstCounter.empty()) firstCounter = counter;
        std::printf("  %-9s answered in %6.1f ms  (%s)\n", step.key.c_str(), answered->count() / 1000.0,
                    counter.c_str());
        EXPECT_LE(*answered, kLooseBound) << "a key press is answered while the firewalls connect";
    }
    EXPECT_NE(firstCounter, expected.allConnected())
        << "the keys were pressed while the firewalls were still connecting";

    // 3. Every accepting firewall authorised: the record shows both answers, the screen counts them.
    const auto connected = driver.waitFor(
        [&](const ProbedScreen& s) { return tw::counterText(s) == expected.allConnected(); }, std::chrono::seconds(90));
    ASSERT_TRUE(connected) << "the counter reaches " << expected.allConnected() << "\n" << driver.lastScreenText();
    driver.screenshot("thousand-2-all-connected.png");
    const auto missing = tw::notAuthorised(driver.sim().records(), expected.accepting);
    EXPECT_TRUE(missing.empty()) << missing.size() << " accepting firewalls without both answers in the record, first "
                                 << (missing.empty() ? "" : missing.front());
}

}  // namespace
}  // namespace app

// The change log's interval line reads the preferences the product installs, and nothing else.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "shared/views/ViewsTest.hpp"
#include "shared/views/popups/IPChangeLog.hpp"

namespace shared::views::popups {
namespace {

using qorxScripts::valueObjects::UpdaterPreferencesVO;

// The window takes its preferences from a static source, so TearDown clears it to keep one test's
// lambda from serving the next.
class IPChangeLogTest : public ::korvel::testing::ViewsTest {
protected:
    void TearDown() override {
        IPChangeLog::preferencesSource() = nullptr;
        ViewsTest::TearDown();
    }
};

std::shared_ptr<UpdaterPreferencesVO> preferences(bool checkEnabled, std::int32_t seconds) {
    auto prefs = std::make_shared<UpdaterPreferencesVO>();
    prefs->setDefaultIPCheckInterval(seconds);
    prefs->isIPCheckEnabled = checkEnabled;
    return prefs;
}

TEST_F(IPChangeLogTest, TheIntervalLineFollowsTheInstalledPreferences) {
    struct Case {
        const char* story;
        IPChangeLog::PreferencesSource source;
        std::string line;
    };
    // The row with the check switched off still carries an interval of 90, which shows that the
    // flag decides before the number does. The last row uses an untouched preferences object, so
    // it pins the defaults: check on, 60 seconds.
    const Case cases[] = {
        {"no source installed", nullptr, "IP-check disabled.."},
        {"a source with no preferences yet", [] { return nullptr; }, "IP-check disabled.."},
        {"the check switched off", [] { return preferences(false, 90); }, "IP-check disabled.."},
        {"the check on", [] { return preferences(true, 90); }, "Checks in every: 90 Seconds."},
        {"the default interval", [] { return std::make_shared<UpdaterPreferencesVO>(); },
         "Checks in every: 60 Seconds."},
    };
    for (const Case& row : cases) {
        // The source goes in before both readings, the static text and the line of a newly built
        // window, since the two must agree.
        IPChangeLog::preferencesSource() = row.source;
        EXPECT_EQ(IPChangeLog::intervalText(), row.line) << row.story;
        auto window = std::make_shared<IPChangeLog>();
        app->addChild(window);
        frame();
        ASSERT_NE(window->lblInterval, nullptr) << row.story;
        EXPECT_EQ(window->lblInterval->text(), row.line) << row.story << ": the built window shows it";
        // Each row builds its own window, so the old one is disposed of and taken off the stage
        // before the next source is installed.
        window->dispose();
        app->removeChild(window);
    }
}

}  // namespace
}  // namespace shared::views::popups

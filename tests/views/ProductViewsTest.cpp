// What installing the product's screens hands to the shared library, which cannot reach the
// product by itself.
#include <gtest/gtest.h>

#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "shared/views/popups/IPChangeLog.hpp"
#include "views/ProductViews.hpp"
#include "views/ViewsFixture.hpp"

namespace {

using qorxScripts::managers::ZELQUpdater;
using shared::views::popups::IPChangeLog;

class ProductViewsTest : public korvel::testing::ViewsFixture {
protected:
    // The preferences source is a static hook, so it is emptied here to keep one test's
    // installation from reaching the next.
    void TearDown() override {
        IPChangeLog::preferencesSource() = nullptr;
        ViewsFixture::TearDown();
    }
};

TEST_F(ProductViewsTest, TheChangeLogReadsTheListUpdatersPreferences) {
    views::installProductViews();
    // The reference is taken once, after installation. Changes made through it in the loop must
    // appear in the text without installing again, so the change log has to read the preferences
    // at the time of the call.
    auto& prefs = *ZELQUpdater::getInstance()->updaterPrefVO;
    struct Case {
        std::int32_t seconds;
        std::string line;
    };
    const Case cases[] = {
        {75, "Checks in every: 75 Seconds."},
        {0, "IP-check disabled.."},
        {120, "Checks in every: 120 Seconds."},
    };
    for (const Case& row : cases) {
        prefs.setDefaultIPCheckInterval(row.seconds);
        EXPECT_EQ(IPChangeLog::intervalText(), row.line) << row.seconds;
    }
}

}  // namespace

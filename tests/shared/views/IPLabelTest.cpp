// The detected-IP label: what it shows for each outcome of the checker (values escaped, a bad
// address a failure), the events it passes on, the change log and its pop-up.
#include <gtest/gtest.h>

#include "platform/ui/popups/PopUpManager.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/views/ViewsTest.hpp"
#include "shared/views/others/IPLabel.hpp"

namespace shared::views::others {
namespace {

using platform::ui::PopUpManager;
using qorxScripts::events::GeneralEvent;
using qorxScripts::utils::IPChecker;

// The label under test owns its checker. Tests feed answers in at the checker with answer() and
// observe two results: the label's text, and the events it sends on, which the fixture records in
// passed. The time stamps come from a static hook that captures the fixture, so TearDown disposes
// of the label first and then clears the hook.
class IPLabelTest : public ::korvel::testing::ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        // Hands out the two stamps in turn and wraps around: the first call gets 10:00:00, the
        // second 10:05:00 and a third 10:00:00 again. This makes the log text exact, but a further
        // logged change in a test shifts the stamps after it.
        IPLabel::localTimestamp() = [this] { return stamps.at(stampIndex++ % stamps.size()); };
        label = std::make_shared<IPLabel>();
        app->addChild(label);
        // The listeners sit on the label and not on its checker, so only what the label itself
        // passes on is recorded.
        for (const auto& type : {IPChecker::EVENT_IP_CHECK_REQUESTED, IPChecker::EVENT_IP_CHECK_IP_RECEIVED,
                                 IPChecker::EVENT_IP_CHECK_FAILED})
            label->addEventListener(type, [this](platform::runtime::Event& e) {
                auto* g = dynamic_cast<GeneralEvent*>(&e);
                // An event without data is recorded as its type and a bare equals sign, and an
                // event of another class as a question mark, so a wrong class cannot pass for
                // empty data.
                passed.push_back(e.type() + "=" + (g ? g->data().toOptionalString().value_or("") : "?"));
            });
        frame();
    }
    void TearDown() override {
        label->dispose();
        IPLabel::localTimestamp() = nullptr;
        ViewsTest::TearDown();
    }
    // Plays the checker's part by sending the result event from the label's own checker, which
    // puts the label through its normal handling without a real check.
    void answer(const std::string& type, platform::runtime::Value data) {
        label->ipChecker->dispatchEvent(std::make_shared<GeneralEvent>(type, std::move(data)));
    }
    std::shared_ptr<IPLabel> label;
    std::vector<std::string> passed;
    std::vector<std::string> stamps{"2026-12-19 10:00:00", "2026-12-19 10:05:00"};
    std::size_t stampIndex = 0;
};

TEST_F(IPLabelTest, ShowsEachOutcomeWithItsValuesEscaped) {
    EXPECT_EQ(label->htmlText(), "(Detected IP: Pending in 2 minutes..)");
    struct Row {
        std::string story;
        std::string type;
        platform::runtime::Value data;
        std::string shown;
        std::optional<std::string> ip;
        std::string passedOn;
    };
    const std::vector<Row> rows = {
        {"a check starting changes nothing",
         IPChecker::EVENT_IP_CHECK_REQUESTED,
         {},
         "(Detected IP: Pending in 2 minutes..)",
         std::nullopt,
         "event-ip-check-requested="},
        {"an address, blue and underlined", IPChecker::EVENT_IP_CHECK_IP_RECEIVED, "203.0.113.7",
         "(Detected IP: <font color='#3399ff'><u>203.0.113.7</u></font>)", "203.0.113.7",
         "event-ip-check-ip-received=203.0.113.7"},
        {"a failure is red and keeps the address", IPChecker::EVENT_IP_CHECK_FAILED, "Network error!",
         "(Detected IP: <font color='#ff7171'>Network error!</font>)", "203.0.113.7",
         "event-ip-check-failed=Network error!"},
        {"the server's own message cannot open markup", IPChecker::EVENT_IP_CHECK_FAILED,
         "<b>down</b> & <font color='#00ff00'>out",
         "(Detected IP: <font color='#ff7171'>&lt;b&gt;down&lt;/b&gt; &amp; &lt;font color='#00ff00'&gt;out</font>)",
         "203.0.113.7", "event-ip-check-failed=<b>down</b> & <font color='#00ff00'>out"},
        {"an empty address is a failed check", IPChecker::EVENT_IP_CHECK_IP_RECEIVED, "",
         "(Detected IP: <font color='#ff7171'>Invalid address received!</font>)", "203.0.113.7",
         "event-ip-check-failed=Invalid address received!"},
        {"markup in place of an address is a failed check", IPChecker::EVENT_IP_CHECK_IP_RECEIVED,
         "1.2.3.4</u><font color='#00ff00'>", "(Detected IP: <font color='#ff7171'>Invalid address received!</font>)",
         "203.0.113.7", "event-ip-check-failed=Invalid address received!"},
        {"an IPv6 address is an address", IPChecker::EVENT_IP_CHECK_IP_RECEIVED, "2001:db8::7",
         "(Detected IP: <font color='#3399ff'><u>2001:db8::7</u></font>)", "2001:db8::7",
         "event-ip-check-ip-received=2001:db8::7"},
    };
    for (const auto& row : rows) {
        // Cleared for each row, because the comparison below is with a list of exactly one event.
        // For a bad address this also proves that the received event is replaced by the failed one
        // and not sent along with it.
        passed.clear();
        answer(row.type, row.data);
        EXPECT_EQ(label->htmlText(), row.shown) << row.story;
        EXPECT_EQ(label->ip(), row.ip) << row.story;
        EXPECT_EQ(passed, std::vector<std::string>{row.passedOn}) << row.story;
    }
}

TEST_F(IPLabelTest, AnIntervalOfZeroDisablesTheCheck) {
    // Zero is a valid setting that reads back as 0, and the text changes at once, without waiting
    // for a frame.
    label->setDefaultIPCheckInterval(0);
    EXPECT_EQ(label->htmlText(), "(Detected IP: <font color='#ff7171'>Disabled!</font>)");
    EXPECT_EQ(label->defaultIPCheckInterval(), 0);
}

TEST_F(IPLabelTest, TheChangeLogReadsNewestFirstAndAnOpenPopUpFollowsIt) {
    // The first logged change takes the first stamp, 10:00:00, and the one made while the pop-up
    // is open takes 10:05:00. Each entry ends in a line break, so a newer one can simply stand in
    // front of the older text.
    label->updateChangeLog("IP change: Detected changes from 1.1.1.1 to 2.2.2.2");
    EXPECT_EQ(label->ipChangeLogInfo, "2026-12-19 10:00:00: IP change: Detected changes from 1.1.1.1 to 2.2.2.2\n");
    // Pressed where its text is drawn, as a user would.
    click(label);
    // Clicking again while the pop-up is open must not open another, which the count of 1 below
    // checks.
    click(label);
    frame();
    auto popup = label->ipChangeLog;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(PopUpManager::popUpCount(), 1) << "one pop-up however often clicked";
    EXPECT_FALSE(PopUpManager::isModal(popup.get()));
    EXPECT_EQ(*popup->title(), "IP Change Log");
    label->updateChangeLog("IP change: Detected changes from 2.2.2.2 to 3.3.3.3");
    frame();
    EXPECT_EQ(popup->txtLog->text(),
              "2026-12-19 10:05:00: IP change: Detected changes from 2.2.2.2 to 3.3.3.3\n"
              "2026-12-19 10:00:00: IP change: Detected changes from 1.1.1.1 to 2.2.2.2\n");
    int settingsOpened = 0;
    // The handler is static and refers to a local counter, so it is cleared right after the click,
    // before the counter goes out of scope.
    popups::IPChangeLog::openSettingsHandler() = [&] { ++settingsOpened; };
    click(popup->lblChange);
    popups::IPChangeLog::openSettingsHandler() = nullptr;
    EXPECT_EQ(settingsOpened, 1) << "its Change link opens the preferences";
    // Closing makes the label drop its pointer. The local one keeps the old window alive, so it
    // can still be looked up and later compared with the new window.
    popup->dispatchEvent(platform::runtime::Event::CLOSE);
    EXPECT_EQ(label->ipChangeLog, nullptr);
    EXPECT_FALSE(PopUpManager::isPopUp(popup.get()));
    click(label);
    frame();
    ASSERT_NE(label->ipChangeLog, nullptr);
    EXPECT_NE(label->ipChangeLog, popup) << "a fresh one";
    // The log belongs to the label and not to the window, so a reopened window starts with both
    // entries.
    EXPECT_EQ(label->ipChangeLog->txtLog->text(), label->ipChangeLogInfo) << "with the whole log";
}

TEST_F(IPLabelTest, RendersTheChangeLogForAPersonToLookAt) {
    useProductLook(800, 420);
    // Made again after the switch to real text, as the program makes it.
    label->dispose();
    app->removeChild(label);
    // Assigning to the fixture's member lets TearDown dispose of the new label. The recording
    // listeners stayed with the old one, which does not matter here because only the picture
    // counts.
    label = std::make_shared<IPLabel>();
    app->addChild(label);
    label->updateChangeLog("IP change: Detected changes from 198.51.100.4 to 203.0.113.7");
    label->updateChangeLog("IP change: Detected changes from 203.0.113.7 to 198.51.100.9");
    answer(IPChecker::EVENT_IP_CHECK_IP_RECEIVED, "198.51.100.9");
    // The interval line as the program shows it with the preferences' defaults.
    popups::IPChangeLog::preferencesSource() = [] {
        return std::make_shared<shared::qorxScripts::valueObjects::UpdaterPreferencesVO>();
    };
    // This local hides the fixture's click() helper for the rest of the test, so the handler is
    // called directly with the event.
    platform::runtime::Event click(platform::display::MouseEvent::CLICK);
    label->onClick(click);
    popups::IPChangeLog::preferencesSource() = nullptr;
    render("views-ip-change-log.png", "IP change log");
}

}  // namespace
}  // namespace shared::views::others

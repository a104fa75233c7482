// The error console as the user sees it: the entries' format and order, the indicator's states,
// the popup that follows new errors, and the text "Copy to Clipboard" puts on the clipboard.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/display/MouseEvent.hpp"
#include "platform/sys/Clipboard.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "shared/SharedUiTest.hpp"
#include "shared/qorxScripts/events/ApplicationFooterEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "shared/qorxScripts/ui/errorConsole/views/ErrorConsoleIndicator.hpp"

namespace shared::qorxScripts::ui::errorConsole::views {
namespace {

using platform::display::MouseEvent;

// The console and its indicator are reached through static functions, so what one test does could
// reach the next. SetUp installs the indicator before an error is raised, and TearDown resets it
// before the application and the stage go.
class ErrorConsoleIndicatorTest : public korvel::testing::SharedUiTest {
protected:
    void SetUp() override {
        SharedUiTest::SetUp();
        platform::sys::Clipboard::install(nullptr);
        ErrorConsoleIndicator::install();
        events::GlobalEventDispatcher::getInstance()->addEventListener(
            events::ApplicationFooterEvent::SET_RIGHT_ITEM, [this](platform::runtime::Event&) { ++footerItems; });
    }
    void TearDown() override {
        ErrorConsoleIndicator::resetForTests();
        if (app) stage->removeChild(app);
        SharedUiTest::TearDown();
    }
    // Not part of SetUp, because errors raised before there is an application are a case of their
    // own: they reach the log but make no button.
    void startApplication() {
        app = std::make_shared<platform::ui::Application>();
        stage->addChild(app);
        frame();
    }
    // Needs an existing button, since the pointer is used unchecked. A button without a source
    // gives "".
    static std::string icon() { return ErrorConsoleIndicator::btnError()->source().value_or(""); }

    std::shared_ptr<platform::ui::Application> app;
    int footerItems = 0;
};

TEST_F(ErrorConsoleIndicatorTest, EntriesAreStampedNewestFirstAndCopiedExactly) {
    ErrorConsole::error("A failed");
    ErrorConsole::error("B failed");
    const std::string log = ErrorConsole::log();
    // regex_match has to cover the whole log, so a third entry or a stray blank would fail as
    // well. In the raw string, \n reaches the regex as its own escape for a line end.
    const std::regex form(
        R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\]  B failed\n\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\]  A failed\n)");
    EXPECT_TRUE(std::regex_match(log, form)) << "two blanks after the stamp, newest first, each line ended: " << log;
    EXPECT_EQ(ErrorConsoleIndicator::btnError(), nullptr) << "before the application exists, only the log";

    startApplication();
    // A and B came before the application and are in the log only. After C, raised while it runs,
    // the button has to exist.
    ErrorConsole::error("C failed");
    ASSERT_NE(ErrorConsoleIndicator::btnError(), nullptr);
    EXPECT_EQ(footerItems, 1) << "handed to the footer once";
    EXPECT_EQ(icon(), ErrorConsoleIndicator::ICON_UNSEEN);

    // The test answers the footer event by counting it and does not put the button on the stage
    // itself, so the click is sent straight to the button.
    ErrorConsoleIndicator::btnError()->dispatchEvent(
        std::make_shared<platform::display::MouseEvent>(platform::display::MouseEvent::CLICK, false));
    frame();
    const auto popup = ErrorConsoleIndicator::errorLogWindow();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(icon(), ErrorConsoleIndicator::ICON_SEEN);
    EXPECT_FALSE(platform::ui::PopUpManager::isModal(popup.get()));
    EXPECT_EQ(popup->txtLog->text(), ErrorConsole::log()) << "every entry since start";

    ErrorConsole::error("D failed");
    frame();
    // rfind with position 0 can match only at the start, so this tests that the text still begins
    // with a stamp.
    EXPECT_EQ(popup->txtLog->text().rfind("[", 0), 0u);
    EXPECT_NE(popup->txtLog->text().find("D failed"), std::string::npos) << "the open popup follows";
    EXPECT_EQ(icon(), ErrorConsoleIndicator::ICON_SEEN) << "and the indicator stays grey";

    frame();
    click(popup->lblCopy);
    EXPECT_EQ(platform::sys::Clipboard::generalClipboard()->getData(platform::sys::ClipboardFormat::Text),
              ErrorConsole::log())
        << "the exact log, its last line end included";

    ErrorConsoleIndicator::btnError()->dispatchEvent(
        std::make_shared<platform::display::MouseEvent>(platform::display::MouseEvent::CLICK, false));
    EXPECT_EQ(ErrorConsoleIndicator::errorLogWindow(), popup) << "a second click opens no second popup";

    // The local pointer keeps the popup alive after it closes, so it can still be asked about by
    // address below.
    popup->dispatchEvent(platform::runtime::Event::CLOSE);
    EXPECT_EQ(ErrorConsoleIndicator::errorLogWindow(), nullptr);
    EXPECT_FALSE(platform::ui::PopUpManager::isPopUp(popup.get()));
    // Closes the cycle of the icon: unseen after C, seen once the popup opened, still seen for D
    // while it was open, and unseen again for E.
    ErrorConsole::error("E failed");
    EXPECT_EQ(icon(), ErrorConsoleIndicator::ICON_UNSEEN) << "red again once the popup is closed";
    EXPECT_EQ(footerItems, 1);
}

TEST_F(ErrorConsoleIndicatorTest, LogKeepsTheNewestEntriesWithinItsBound) {
    // 40 entries of 64 KiB come to more than 2.5 million characters, enough to push the oldest out
    // of the log.
    const std::string big(64 * 1024, 'x');
    for (int i = 0; i < 40; ++i) ErrorConsole::error(std::to_string(i) + " " + big);
    EXPECT_LE(ErrorConsole::log().size(), ErrorConsole::LOG_BOUND);
    // Whole entries are dropped, so the room left over must be smaller than one entry. The 64
    // covers what an entry has besides the x's: 21 for the stamp, 2 blanks, up to 3 for the number
    // and its blank, and 1 for the line end, 27 in all.
    EXPECT_GT(ErrorConsole::log().size(), ErrorConsole::LOG_BOUND - big.size() - 64) << "filled up to the bound";
    EXPECT_NE(ErrorConsole::log().find("]  39 x"), std::string::npos) << "the newest stays";
    // The bracket and two blanks tie the search to the start of an entry; a bare "0 x" would also
    // be found in entry 10, 20 or 30.
    EXPECT_EQ(ErrorConsole::log().find("]  0 x"), std::string::npos) << "the oldest went";
}

}  // namespace
}  // namespace shared::qorxScripts::ui::errorConsole::views

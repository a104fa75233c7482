/*
 * Drives two small views on a test stage and checks them through their child controls. The first
 * two tests add an about panel to the app, let a frame pass so that the values reach its text
 * fields, and read the texts back, once with values set and once without. The last opens a console
 * popup over an in-memory clipboard, copies from it and closes it through its own button.
 */
#include <gtest/gtest.h>

#include "platform/sys/Clipboard.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "views/ViewsFixture.hpp"
#include "views/others/AboutKorvelView.hpp"
#include "views/popups/PopupConsole.hpp"

namespace {

using platform::runtime::Event;
using views::others::AboutKorvelView;
using views::popups::PopupConsole;

class AboutAndConsoleTest : public korvel::testing::ViewsFixture {};

TEST_F(AboutAndConsoleTest, TheAboutPanelShowsItsTextsAndReportsItsActions) {
    auto about = std::make_shared<AboutKorvelView>();
    about->setVersion("3.1");
    about->setBuildNumber("42");
    about->setUserIP("10.0.0.1");
    app->addChild(about);
    frame();
    EXPECT_EQ(about->txtVersion->text(), std::optional<std::string>("Version: 3.1 (42)"));
    EXPECT_EQ(about->txtUserIP->text(), std::optional<std::string>("Your IP is: 10.0.0.1"));

    // Only the version is new here, and the text stays at 3.1 even after a frame: storing a
    // version does not by itself refresh the panel. The changed address further down then brings
    // in 3.2, which was held all along.
    about->setVersion("3.2");
    about->setUserIP("10.0.0.1");
    frame();
    EXPECT_EQ(about->txtVersion->text(), std::optional<std::string>("Version: 3.1 (42)"))
        << "the same address does not refresh the panel";
    about->setUserIP("10.0.0.2");
    frame();
    EXPECT_EQ(about->txtVersion->text(), std::optional<std::string>("Version: 3.2 (42)"));

    std::vector<std::string> raised;
    for (const auto& type : {AboutKorvelView::EVENT_START_AT_LOGIN, AboutKorvelView::EVENT_OPEN_ZELQ_CONVERTER,
                             AboutKorvelView::EVENT_SHOW_LOG}) {
        // The panel's own listener must not own the panel.
        about->addEventListener(type, [&, panel = about.get()](Event& e) {
            // The login event gets a suffix read from the panel while the event is handled, so the
            // expected list also proves that the new state is in place when listeners run.
            raised.push_back(e.type() + (e.type() == AboutKorvelView::EVENT_START_AT_LOGIN
                                             ? (panel->isStartAtLogin() ? " on" : " off")
                                             : ""));
        });
    }
    // Selecting from code raises the event just as a user's action would, so two changes and two
    // clicks give four entries in exactly this order.
    about->cbStartAtLogin->setSelected(true);
    about->cbStartAtLogin->setSelected(false);
    click(about->lblConverter);
    click(about->lblShowLog);
    EXPECT_EQ(raised, (std::vector<std::string>{"event-korvel-start-at-login on", "event-korvel-start-at-login off",
                                                "event-korvel-open-zelq-converter", "event-korvel-show-log"}));
}

TEST_F(AboutAndConsoleTest, AnUnsetPanelSaysNull) {
    auto about = std::make_shared<AboutKorvelView>();
    app->addChild(about);
    frame();
    EXPECT_EQ(about->txtVersion->text(), std::optional<std::string>("Version: null (null)"));
    EXPECT_EQ(about->txtUserIP->text(), std::optional<std::string>("Your IP is: null"));
}

TEST_F(AboutAndConsoleTest, TheConsoleCopiesItsTextAndOnlyCancelClosesIt) {
    auto clipboard = std::make_shared<platform::sys::MemoryClipboard>();
    platform::sys::Clipboard::install(clipboard);
    auto console = std::make_shared<PopupConsole>();
    console->setOutput("first");
    console->setSize(500, 300);
    platform::ui::PopUpManager::addPopUp(console, app, true, true);
    frame();
    EXPECT_EQ(console->txtOutput->text(), "first");
    // Makes the area differ from the output last set while that output stays "first"; a setter
    // that skipped equal values would leave "typed over" standing.
    console->txtOutput->setText("typed over");
    console->setOutput("first");
    frame();
    EXPECT_EQ(console->txtOutput->text(), "first") << "setting the same text again still refreshes the area";

    console->setOutput("the whole text");
    frame();
    console->btnClipboard->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    EXPECT_EQ(clipboard->getData(platform::sys::ClipboardFormat::Text), std::optional<std::string>("the whole text"));
    EXPECT_TRUE(console->stage());

    console->dispatchEvent(Event::CLOSE);
    frame();
    EXPECT_TRUE(console->stage()) << "Escape does not close the console";
    console->btnCancel->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    frame();
    EXPECT_FALSE(console->stage());
    platform::sys::Clipboard::install(nullptr);
}

}  // namespace

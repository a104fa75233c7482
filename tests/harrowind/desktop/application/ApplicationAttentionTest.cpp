// Drawing the user's attention through the main window.
#include <gtest/gtest.h>

#include "harrowind/desktop/application/Application.hpp"
#include "platform/window/HeadlessWindow.hpp"
#include "support/VirtualTime.hpp"

namespace harrowind::desktop::application {
namespace {

class ApplicationAttentionTest : public korvel::testing::VirtualTimeTest {
protected:
    void TearDown() override {
        // The main window is set through a static call, so it outlasts the fixture object.
        // Clearing it here, before the base class tears down, keeps one test's window from
        // answering in the next.
        Application::setMainWindow(nullptr);
        VirtualTimeTest::TearDown();
    }
};

TEST_F(ApplicationAttentionTest, AsksTheMainWindowOnceThereIsOne) {
    EXPECT_FALSE(Application::supportsBounceDockIcon()) << "no window yet";
    // With no window this call must simply return. The count of 1 after the next request shows
    // that it was not saved up for the window set later.
    Application::bounceDockIcon();

    auto window = platform::window::HeadlessWindow::create();
    Application::setMainWindow(window);
    EXPECT_TRUE(Application::supportsBounceDockIcon());
    Application::bounceDockIcon();
    EXPECT_EQ(window->attentionRequests(), 1);
    EXPECT_FALSE(window->lastAttentionCritical()) << "without an argument: the brief request";
    Application::bounceDockIcon(true);
    EXPECT_EQ(window->attentionRequests(), 2);
    EXPECT_TRUE(window->lastAttentionCritical());

    window->close();
    // The window is still set and the local pointer still holds it, so the answer turns on its
    // being closed, not on its being absent.
    EXPECT_FALSE(Application::supportsBounceDockIcon()) << "a closed window cannot ask";
}

}  // namespace
}  // namespace harrowind::desktop::application

#pragma once

#include <memory>

namespace platform::window {
class NativeWindow;
}

namespace harrowind::desktop::application {

// Asks the desktop to draw the user's attention to the program: the window flashes in the task
// bar, briefly, or until the window is activated when critical. It works once the main window is
// known; before that, nothing happens.
class Application {
public:
    Application() = delete;

    static void bounceDockIcon(bool critical = false);
    // Whether a window is open that can ask for attention.
    static bool supportsBounceDockIcon();

    // The shell hands over its main window when it has one.
    static void setMainWindow(const std::shared_ptr<platform::window::NativeWindow>& window);
};

}  // namespace harrowind::desktop::application

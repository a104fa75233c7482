/*
 * Remembers the shell's main window without owning it and passes attention requests on while it is
 * open.
 */
#include "harrowind/desktop/application/Application.hpp"

#include "platform/window/NativeWindow.hpp"

namespace harrowind::desktop::application {

namespace {
// Weak, so this static never prolongs the window's life; lock() gives null once it is destroyed.
std::weak_ptr<platform::window::NativeWindow>& mainWindow() {
    static std::weak_ptr<platform::window::NativeWindow> window;
    return window;
}
}  // namespace

void Application::bounceDockIcon(bool critical) {
    // The locked pointer keeps the window alive during the call.
    if (auto window = mainWindow().lock(); window && !window->closed()) window->requestAttention(critical);
}

bool Application::supportsBounceDockIcon() {
    auto window = mainWindow().lock();
    return window && !window->closed();
}

void Application::setMainWindow(const std::shared_ptr<platform::window::NativeWindow>& window) {
    mainWindow() = window;
}

}  // namespace harrowind::desktop::application

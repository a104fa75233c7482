/*
 * Holds the window behaviour that does not depend on a backend: the frame sequence, the minimised
 * and closed states, and the events that announce them. Requests go out through the native hooks,
 * and backends report back through windowMinimized() and windowShown(), which change the state and
 * raise the event. Closing is final: once closed_ is set, frames and further requests to minimise,
 * restore or close do nothing.
 */
#include "platform/window/NativeWindow.hpp"

#include "platform/runtime/Diagnostics.hpp"
#include "platform/runtime/FrameLoop.hpp"

namespace platform::window {

using runtime::Event;

NativeWindow::NativeWindow(const WindowOptions& options)
    : stage_(display::Stage::create(options.width, options.height)),
      title_(options.title),
      minWidth_(options.minWidth),
      minHeight_(options.minHeight),
      stopLoopOnClose_(options.stopLoopOnClose) {
    stage_->setColor(options.background);
}

NativeWindow::~NativeWindow() = default;

// Kept out of the constructor because shared_from_this() works only once a shared_ptr owns the
// window.
void NativeWindow::init() {
    stage_->setWindow(std::static_pointer_cast<NativeWindow>(shared_from_this()));
    stage_->setFrameRate(runtime::FrameLoop::instance().frameRate());
}

void NativeWindow::attachToFrameLoop() {
    runtime::FrameLoop::instance().addEventListener(Event::ENTER_FRAME, this, &NativeWindow::onLoopFrame);
}

void NativeWindow::onLoopFrame(Event&) { frame(); }

void NativeWindow::frame() {
    if (closed_) return;
    pumpEvents();
    // Input handlers and frame listeners can close the window, so closed_ is tested again after
    // each step before the stage or the native window is used.
    if (closed_) return;
    stage_->dispatchFrame();
    if (closed_) return;
    // renderIfNeeded() stands first so that it runs even when exposed_ is set; an exposed window
    // is presented although nothing was redrawn.
    if (stage_->renderIfNeeded() || exposed_) {
        exposed_ = false;
        present();
        ++presented_;
    }
}

void NativeWindow::setTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    nativeSetTitle(title);
}

void NativeWindow::setMinimumSize(int width, int height) {
    minWidth_ = std::max(width, 0);
    minHeight_ = std::max(height, 0);
    nativeSetMinimumSize(minWidth_, minHeight_);
}

void NativeWindow::minimize() {
    if (closed_ || minimized_) return;
    // minimized_ is not set here; it changes when the backend calls windowMinimized().
    nativeMinimize();
}

void NativeWindow::restore() {
    if (closed_) return;
    nativeRestore();
}

void NativeWindow::windowMinimized() {
    if (minimized_) return;
    minimized_ = true;
    dispatchEvent(std::make_shared<Event>(MINIMIZE));
}

void NativeWindow::windowShown() {
    if (!minimized_) return;
    minimized_ = false;
    // Makes the next frame present the stage even if it did not change while minimised.
    exposed_ = true;
    dispatchEvent(std::make_shared<Event>(SHOW));
}

bool NativeWindow::requestClose() {
    if (closed_) return true;
    // The event is cancelable, and a false result means a listener prevented the close.
    if (!dispatchEvent(std::make_shared<Event>(Event::CLOSING, false, true))) return false;
    close();
    return true;
}

void NativeWindow::close() {
    if (closed_) return;
    // Set before the event goes out, so a listener that calls close() again returns at once.
    closed_ = true;
    // Keeps the window alive to the end of this method even if a listener drops the last other
    // reference.
    auto hold = shared_from_this();
    try {
        dispatchEvent(std::make_shared<Event>(Event::CLOSE));
    } catch (const std::exception& e) {
        runtime::diagnosticError(std::string("A close listener failed: ") + e.what());
    }
    if (screenSaverInhibited_) setScreenSaverInhibited(false);
    nativeClose();
    if (stopLoopOnClose_) runtime::FrameLoop::instance().stop(0);
}

void NativeWindow::setScreenSaverInhibited(bool inhibit) { screenSaverInhibited_ = inhibit; }

void NativeWindow::setTextInputEnabled(bool on) {
    if (on == textInputEnabled_) return;
    textInputEnabled_ = on;
    nativeTextInput(on);
}

}  // namespace platform::window

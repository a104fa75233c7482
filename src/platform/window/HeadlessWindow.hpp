#pragma once

#include <cstdint>
#include <string>

#include "platform/window/NativeWindow.hpp"

namespace platform::window {

// The same stage without a window, for tests and tools: renders to PNG on request and takes
// synthetic input. Positions are stage coordinates.
class HeadlessWindow : public NativeWindow {
public:
    static std::shared_ptr<HeadlessWindow> create(const WindowOptions& options = {});

    void moveMouse(double x, double y, const display::InputModifiers& mods = {});
    void mouseDown(double x, double y, const display::InputModifiers& mods = {});
    void mouseUp(double x, double y, const display::InputModifiers& mods = {});
    // Press and release at a point (moving there first).
    void click(double x, double y, const display::InputModifiers& mods = {});
    void rightClick(double x, double y);
    void wheel(double x, double y, int delta);
    // A key press and release; charCode 0 takes the key's usual character where it has one.
    void key(std::uint32_t keyCode, const display::InputModifiers& mods = {}, std::uint32_t charCode = 0);
    // Types text as a keyboard would: each character's key goes down, the character arrives as
    // text input (printable characters only), the key goes up.
    void type(const std::string& text);
    // Simulates the user's click on the window's close button.
    bool userCloses() { return requestClose(); }
    // The windowing system minimised or showed the window.
    void simulateMinimize() { windowMinimized(); }
    void simulateShow() { windowShown(); }
    // Resizes the content area (as a user's drag would).
    void resize(int width, int height) { stage_->setSize(width, height); }

    // Renders (when needed) and writes the stage; false when the file could not be written.
    bool renderToPng(const std::string& path);

    void requestAttention(bool critical) override;
    int attentionRequests() const { return attentionRequests_; }
    bool lastAttentionCritical() const { return lastAttentionCritical_; }

    std::string className() const override { return "HeadlessWindow"; }

protected:
    using NativeWindow::NativeWindow;
    void nativeMinimize() override { windowMinimized(); }
    void nativeRestore() override { windowShown(); }

private:
    int attentionRequests_ = 0;
    bool lastAttentionCritical_ = false;
};

}  // namespace platform::window

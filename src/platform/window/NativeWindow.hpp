#pragma once

#include <memory>
#include <string>

#include "platform/display/Stage.hpp"
#include "platform/display/StageWindow.hpp"
#include "platform/runtime/EventDispatcher.hpp"
#include "platform/window/WindowOptions.hpp"

namespace platform::window {

// A window that shows one stage. Each frame of the frame loop it takes the pending input to the
// stage, raises the stage's frame event and renders the stage when something changed.
//
// Events on the window: "closing" (cancelable) when the user or the program asks to close it;
// "close" once it closes; "minimize" when it is minimised and "show" when it is shown again after
// that; "activate"/"deactivate" when it gains or loses the keyboard.
class NativeWindow : public runtime::EventDispatcher, public display::StageWindow {
public:
    static inline const runtime::EventType<runtime::Event> MINIMIZE{"minimize"};
    static inline const runtime::EventType<runtime::Event> SHOW{"show"};

    ~NativeWindow() override;

    const display::StagePtr& stage() const { return stage_; }
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    void setMinimumSize(int width, int height);
    int minWidth() const { return minWidth_; }
    int minHeight() const { return minHeight_; }

    bool minimized() const { return minimized_; }
    void minimize();
    void restore();
    bool closed() const { return closed_; }
    // Raises "closing"; closes the window unless a listener prevented it. True when it closed.
    bool requestClose();
    // Closes at once: "close", then the native window goes (and the frame loop stops, if so set).
    void close();

    // Asks for the user's attention: briefly, or until the window is activated (critical).
    virtual void requestAttention(bool critical) = 0;
    bool screenSaverInhibited() const { return screenSaverInhibited_; }
    virtual void setScreenSaverInhibited(bool inhibit);

    bool textInputEnabled() const override { return textInputEnabled_; }
    void setTextInputEnabled(bool on) override;

    // One frame: input, the stage's frame event, rendering. Called by the frame loop once
    // attachToFrameLoop() ran; tests may call it directly.
    void frame();
    void attachToFrameLoop();
    std::uint64_t presentedFrames() const { return presented_; }

    std::string className() const override { return "NativeWindow"; }

protected:
    explicit NativeWindow(const WindowOptions& options);
    // Second step of construction, once the object is owned by a shared_ptr.
    void init();

    virtual void pumpEvents() {}
    // Shows the stage's surface; called after a render.
    virtual void present() {}
    virtual void nativeSetTitle(const std::string&) {}
    virtual void nativeSetMinimumSize(int, int) {}
    virtual void nativeMinimize() {}
    virtual void nativeRestore() {}
    virtual void nativeClose() {}
    virtual void nativeTextInput(bool) {}
    // Backends report what the windowing system did.
    void windowMinimized();
    void windowShown();

    display::StagePtr stage_;
    bool exposed_ = false;

private:
    void onLoopFrame(runtime::Event&);

    std::string title_;
    int minWidth_ = 0;
    int minHeight_ = 0;
    bool minimized_ = false;
    bool closed_ = false;
    bool stopLoopOnClose_ = true;
    bool screenSaverInhibited_ = false;
    bool textInputEnabled_ = false;
    std::uint64_t presented_ = 0;
};

using NativeWindowPtr = std::shared_ptr<NativeWindow>;

}  // namespace platform::window

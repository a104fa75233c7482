#pragma once

#include <memory>
#include <string>

#include "platform/window/NativeWindow.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;

namespace platform::window {

// The stage in a real window (SDL2). The stage's image is kept in one streaming texture; on frames
// where the stage drew, only the parts it drew are uploaded (all of it when the texture is new), and
// the texture is shown again whenever the window needs repainting. Installs the system clipboard while it lives.
// Text input starts off; the stage switches it on while a text-taking object has the focus.
class SdlWindow : public NativeWindow {
public:
    // Throws std::runtime_error with SDL's reason when no window can be made.
    static std::shared_ptr<SdlWindow> create(const WindowOptions& options);
    ~SdlWindow() override;

    void requestAttention(bool critical) override;
    void setScreenSaverInhibited(bool inhibit) override;
    // The X11 window id (0 elsewhere), for tools that drive the window from outside.
    unsigned long x11WindowId() const;
    SDL_Window* sdlWindow() const { return window_; }

    std::string className() const override { return "SdlWindow"; }

protected:
    explicit SdlWindow(const WindowOptions& options);
    void pumpEvents() override;
    void present() override;
    void nativeSetTitle(const std::string& title) override;
    void nativeSetMinimumSize(int width, int height) override;
    void nativeMinimize() override;
    void nativeRestore() override;
    void nativeClose() override;
    void nativeTextInput(bool on) override;

private:
    void open(const WindowOptions& options);
    void updateScale();
    void updateCursor();
    void release();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
    // The software renderer draws into the window's own framebuffer, which keeps its pixels
    // between presents; a GPU's back buffer does not.
    bool keepsFramebuffer_ = false;
    bool wholeCopyDue_ = true;
    std::string cursorName_;
    SDL_Cursor* cursor_ = nullptr;
    bool cursorHidden_ = false;
};

}  // namespace platform::window

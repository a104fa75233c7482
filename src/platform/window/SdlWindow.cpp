#include "platform/window/SdlWindow.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_syswm.h>
#include <cairo.h>

#include "platform/display/Mouse.hpp"
#include "platform/runtime/Diagnostics.hpp"
#include "platform/sys/Clipboard.hpp"
#include "platform/sys/MainScreen.hpp"
#include "platform/window/SdlKeyMap.hpp"

namespace platform::window {

using display::InputModifiers;

namespace {

// Whether the machine has a GPU the display can render with: a render node of the kernel's
// direct rendering.
bool hasRenderNode() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

InputModifiers modifiers(Uint16 mod) {
    InputModifiers m;
    m.shift = (mod & KMOD_SHIFT) != 0;
    m.ctrl = (mod & KMOD_CTRL) != 0;
    m.alt = (mod & KMOD_ALT) != 0;
    m.command = (mod & KMOD_GUI) != 0;
    return m;
}

bool hasText(const char* value) { return value && *value; }

// The extra buttons (back, forward) have no meaning here: they are dropped.
std::optional<display::MouseButton> buttonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return display::MouseButton::Left;
        case SDL_BUTTON_MIDDLE: return display::MouseButton::Middle;
        case SDL_BUTTON_RIGHT: return display::MouseButton::Right;
        default: return std::nullopt;
    }
}

// The desktop's clipboard through SDL (the X selection, which other programs paste from).
class SdlClipboard final : public sys::Clipboard {
public:
    bool setData(sys::ClipboardFormat format, const std::string& data) override {
        return format == sys::ClipboardFormat::Text && SDL_SetClipboardText(data.c_str()) == 0;
    }
    std::optional<std::string> getData(sys::ClipboardFormat format) const override {
        if (format != sys::ClipboardFormat::Text || !SDL_HasClipboardText()) return std::nullopt;
        char* text = SDL_GetClipboardText();
        if (!text) return std::nullopt;
        std::string out(text);
        SDL_free(text);
        return out;
    }
    void clearData(sys::ClipboardFormat format) override {
        if (format == sys::ClipboardFormat::Text) SDL_SetClipboardText("");
    }
    void clear() override { SDL_SetClipboardText(""); }
};

}  // namespace

SdlWindow::SdlWindow(const WindowOptions& options) : NativeWindow(options) {}

std::shared_ptr<SdlWindow> SdlWindow::create(const WindowOptions& options) {
    auto w = std::shared_ptr<SdlWindow>(new SdlWindow(options));
    w->open(options);
    w->init();
    return w;
}

void SdlWindow::open(const WindowOptions& options) {
    // SDL keeps the screen saver off by default while video runs; here it stays on unless the
    // program asks to inhibit it.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (!hasRenderNode()) {
        // Without a GPU (a virtual display, a remote session) the GL driver is a CPU rasteriser
        // of its own that costs some 60 MB for nothing: Cairo draws the stage anyway, and the
        // window's own framebuffer shows it. At default priority, so the user's SDL_RENDER_DRIVER
        // or SDL_FRAMEBUFFER_ACCELERATION still wins.
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }
    const bool driverChosen = hasText(std::getenv("SDL_VIDEODRIVER"));
    // Without a display SDL would try its drivers in turn (one library prints an error line of
    // its own on the way) and settle on one that draws nowhere: the program says so instead.
    if (!driverChosen && !hasText(std::getenv("DISPLAY")) && !hasText(std::getenv("WAYLAND_DISPLAY")))
        throw std::runtime_error("there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("Cannot start the video system: ") + SDL_GetError());
    if (const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        !driverChosen && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("no display could be opened (only SDL's \"" + driver + "\" driver started)");
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.allowHighDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, options.width,
                               options.height, flags);
    if (!window_) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("Cannot open the window: " + why);
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::string why = SDL_GetError();
        release();
        throw std::runtime_error("Cannot draw into the window: " + why);
    }
    SDL_RendererInfo info{};
    keepsFramebuffer_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name && std::string(info.name) == "software";
    if (options.minWidth > 0 || options.minHeight > 0)
        SDL_SetWindowMinimumSize(window_, options.minWidth, options.minHeight);
    SDL_StopTextInput();
    updateScale();

    // The one clipboard of the process while the window lives: every copy control and every
    // text field reaches the desktop's.
    sys::Clipboard::install(std::make_shared<SdlClipboard>());
    // The screen the window is on, in its current mode: a move to another display or a rotation
    // shows at the next read.
    SDL_Window* shown = window_;
    sys::MainScreen::setProvider([shown]() -> std::optional<sys::ScreenSize> {
        int index = SDL_GetWindowDisplayIndex(shown);
        if (index < 0) index = 0;
        SDL_DisplayMode mode{};
        if (SDL_GetCurrentDisplayMode(index, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return std::nullopt;
        return sys::ScreenSize{mode.w, mode.h};
    });
    exposed_ = true;
}

SdlWindow::~SdlWindow() { release(); }

void SdlWindow::release() {
    if (!window_) return;
    sys::MainScreen::setProvider({});
    sys::Clipboard::install(nullptr);
    if (cursor_) SDL_FreeCursor(cursor_);
    cursor_ = nullptr;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::updateScale() {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    stage_->setSize(w, h);
    if (w > 0) stage_->setContentsScaleFactor(double(pw) / w);
}

void SdlWindow::pumpEvents() {
    SDL_Event ev;
    std::exception_ptr failure;
    while (window_ && SDL_PollEvent(&ev)) {
        try {
            switch (ev.type) {
                case SDL_QUIT: requestClose(); break;
                case SDL_WINDOWEVENT:
                    if (ev.window.windowID != SDL_GetWindowID(window_)) break;
                    switch (ev.window.event) {
                        case SDL_WINDOWEVENT_CLOSE: requestClose(); break;
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                            // A new framebuffer starts with nothing in it.
                            wholeCopyDue_ = true;
                            updateScale();
                            break;
                        case SDL_WINDOWEVENT_MINIMIZED: windowMinimized(); break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_SHOWN:
                            wholeCopyDue_ = true;
                            windowShown();
                            break;
                        case SDL_WINDOWEVENT_EXPOSED:
                            exposed_ = true;
                            wholeCopyDue_ = true;
                            break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                            dispatchEvent(std::make_shared<runtime::Event>(runtime::Event::ACTIVATE));
                            break;
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                            dispatchEvent(std::make_shared<runtime::Event>(runtime::Event::DEACTIVATE));
                            break;
                        case SDL_WINDOWEVENT_LEAVE: stage_->handleMouseLeave(); break;
                        default: break;
                    }
                    break;
                case SDL_MOUSEMOTION:
                    stage_->handleMouseMove(ev.motion.x, ev.motion.y, modifiers(SDL_GetModState()));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (auto b = buttonOf(ev.button.button))
                        stage_->handleMouseDown(ev.button.x, ev.button.y, *b, modifiers(SDL_GetModState()));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (auto b = buttonOf(ev.button.button))
                        stage_->handleMouseUp(ev.button.x, ev.button.y, *b, modifiers(SDL_GetModState()));
                    break;
                case SDL_MOUSEWHEEL: {
                    int steps = ev.wheel.y;
                    if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
                    if (steps != 0)
                        stage_->handleMouseWheel(stage_->mouseX(), stage_->mouseY(), steps,
                                                 modifiers(SDL_GetModState()));
                    break;
                }
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    auto mods = modifiers(ev.key.keysym.mod);
                    auto key = SdlKeyMap::map(ev.key.keysym.sym, mods.shift);
                    if (!key.keyCode) break;
                    if (ev.type == SDL_KEYDOWN) stage_->handleKeyDown(key.keyCode, key.charCode, mods, key.location);
                    else stage_->handleKeyUp(key.keyCode, key.charCode, mods, key.location);
                    break;
                }
                case SDL_TEXTINPUT: stage_->handleTextInput(ev.text.text); break;
                // ev.edit.start is the caret within the composition, in characters.
                case SDL_TEXTEDITING: stage_->handleTextEditing(ev.edit.text, ev.edit.start); break;
                default: break;
            }
        } catch (...) {
            // One failing listener must not lose the rest of the input; the first failure goes on
            // to the frame loop's boundary, which reports it, once the queue is drained.
            if (!failure) failure = std::current_exception();
        }
    }
    if (window_) updateCursor();
    if (failure) std::rethrow_exception(failure);
}

void SdlWindow::updateCursor() {
    bool hide = display::Mouse::isHidden();
    if (hide != cursorHidden_) {
        SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
        cursorHidden_ = hide;
    }
    std::string name = stage_->currentCursor();
    if (name == cursorName_) return;
    cursorName_ = name;
    SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
    if (name == display::MouseCursor::HAND || name == display::MouseCursor::BUTTON) id = SDL_SYSTEM_CURSOR_HAND;
    else if (name == display::MouseCursor::IBEAM) id = SDL_SYSTEM_CURSOR_IBEAM;
    else if (name == display::MouseCursor::BUSY) id = SDL_SYSTEM_CURSOR_WAITARROW;
    SDL_Cursor* c = SDL_CreateSystemCursor(id);
    if (!c) return;
    SDL_SetCursor(c);
    if (cursor_) SDL_FreeCursor(cursor_);
    cursor_ = c;
}

void SdlWindow::present() {
    if (!renderer_) return;
    cairo_surface_t* s = stage_->surface();
    if (!s) return;
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // What the stage drew since the last upload; all of it goes up when the texture is new.
    std::vector<display::PixelRect> changed = stage_->takeRepaintedArea();
    if (!texture_ || w != textureW_ || h != textureH_) {
        if (texture_) SDL_DestroyTexture(texture_);
        // Cairo's ARGB32 is SDL's ARGB8888 in native byte order.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        textureW_ = w;
        textureH_ = h;
        if (!texture_) {
            runtime::diagnosticError(std::string("Cannot make the window's texture: ") + SDL_GetError());
            return;
        }
        // The stage paints every pixel opaque: the texture is copied, not blended, and covers the
        // whole window, so nothing needs clearing under it (a pass over the window per frame).
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        changed = {display::PixelRect(0, 0, w, h)};
    }
    const unsigned char* pixels = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (const auto& r : changed) {
        display::PixelRect part = r.intersection(display::PixelRect(0, 0, w, h));
        if (part.isEmpty()) continue;
        SDL_Rect rect{part.x, part.y, part.width, part.height};
        SDL_UpdateTexture(texture_, &rect, pixels + std::size_t(part.y) * stride + std::size_t(part.x) * 4, stride);
    }
    // Where the framebuffer keeps the last frame, only what changed is copied into it: a caret's
    // blink would otherwise copy the whole window. The texture must map onto it pixel for pixel.
    int outW = 0, outH = 0;
    const bool partial = keepsFramebuffer_ && !wholeCopyDue_ &&
                         SDL_GetRendererOutputSize(renderer_, &outW, &outH) == 0 && outW == w && outH == h;
    if (partial) {
        for (const auto& r : changed) {
            display::PixelRect part = r.intersection(display::PixelRect(0, 0, w, h));
            if (part.isEmpty()) continue;
            SDL_Rect rect{part.x, part.y, part.width, part.height};
            SDL_RenderCopy(renderer_, texture_, &rect, &rect);
        }
    } else {
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    }
    wholeCopyDue_ = false;
    SDL_RenderPresent(renderer_);
}

void SdlWindow::requestAttention(bool critical) {
    if (window_) SDL_FlashWindow(window_, critical ? SDL_FLASH_UNTIL_FOCUSED : SDL_FLASH_BRIEFLY);
}

void SdlWindow::setScreenSaverInhibited(bool inhibit) {
    NativeWindow::setScreenSaverInhibited(inhibit);
    if (inhibit) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

unsigned long SdlWindow::x11WindowId() const {
    if (!window_) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return static_cast<unsigned long>(info.info.x11.window);
#endif
    return 0;
}

void SdlWindow::nativeSetTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}
void SdlWindow::nativeSetMinimumSize(int width, int height) {
    if (window_) SDL_SetWindowMinimumSize(window_, width, height);
}
void SdlWindow::nativeMinimize() {
    if (window_) SDL_MinimizeWindow(window_);
}
void SdlWindow::nativeRestore() {
    if (window_) {
        SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }
}
void SdlWindow::nativeClose() { release(); }
void SdlWindow::nativeTextInput(bool on) {
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

}  // namespace platform::window

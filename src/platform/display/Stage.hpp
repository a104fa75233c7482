#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DamageRegion.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/display/StageWindow.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace platform::display {

// The pointer's buttons; the backend maps its own numbering onto these.
enum class MouseButton { Left, Middle, Right };

struct InputModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    // The Super key.
    bool command = false;
};

// The root of the display list, as big as the window's content area. It turns the backend's raw
// input into display events (hit testing the tree), keeps the keyboard focus and the cursor, and
// renders the tree with Cairo into one image surface, only when something changed since the last
// render. A render repaints only the damaged area: the old and new places of the objects that
// changed (see DisplayObject::willChange), clipped to the surface, a few rectangles each drawn in
// one pass over the objects that reach into it; when most of the surface is damaged, it is drawn
// whole. Either way the pixels are those a full render draws.
class Stage : public DisplayObjectContainer {
public:
    // Double clicks: the second press within this time, on the same object.
    static constexpr double DOUBLE_CLICK_MS = 500;
    // A render whose damage covers more than this share of the surface draws all of it: drawing
    // straight onto the surface then costs less than drawing most objects onto the scratch
    // surface and copying the damaged part.
    static constexpr double FULL_REPAINT_SHARE = 0.5;

    static std::shared_ptr<Stage> create(int width, int height);

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // Raises "resize" on a real change.
    void setSize(int width, int height);
    // Device pixels per stage unit (2 on a doubled high-DPI screen).
    double contentsScaleFactor() const { return scale_; }
    void setContentsScaleFactor(double s);
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb);

    // The frame loop's rate.
    double frameRate() const;
    void setFrameRate(double fps);

    InteractiveObjectPtr focus() const { return focus_.lock(); }
    // Raises focusOut on the old and focusIn on the new focus; an object off this stage counts as
    // null. Switches the window's text input on for objects that take text, off for others.
    void setFocus(const InteractiveObjectPtr& object);

    // Asks for a "render" event before the next render.
    void invalidate() { renderRequested_ = true; }

    // The pointer in stage coordinates.
    double mouseX() const { return mouseX_; }
    double mouseY() const { return mouseY_; }

    // Input from the backend, in stage coordinates.
    void handleMouseMove(double x, double y, const InputModifiers& mods = {});
    void handleMouseDown(double x, double y, MouseButton button = MouseButton::Left, const InputModifiers& mods = {});
    void handleMouseUp(double x, double y, MouseButton button = MouseButton::Left, const InputModifiers& mods = {});
    void handleMouseWheel(double x, double y, int delta, const InputModifiers& mods = {});
    // The pointer left the window.
    void handleMouseLeave();
    // location: 0 standard, 1 left, 2 right, 3 keypad.
    void handleKeyDown(std::uint32_t keyCode, std::uint32_t charCode, const InputModifiers& mods = {},
                       std::uint32_t location = 0);
    void handleKeyUp(std::uint32_t keyCode, std::uint32_t charCode, const InputModifiers& mods = {},
                     std::uint32_t location = 0);
    void handleTextInput(const std::string& text);
    // An input method's composition of the moment, for the focus to show (empty: it ended).
    void handleTextEditing(const std::string& composition, int cursor);

    // The object that receives the pointer at a stage point (the stage when nothing else).
    InteractiveObjectPtr hitTestStage(double x, double y);
    // The cursor to show: Mouse's choice when not "auto", else what the object under the pointer asks.
    std::string currentCursor() const;

    // Raises "enterFrame" on every object of the tree that listens for it, then "render" when
    // invalidate() was called.
    void dispatchFrame();

    // The whole surface is drawn again at the next render.
    void markDirty() { fullRepaint_ = true; }
    bool needsRender() const { return fullRepaint_ || !damage_.isEmpty() || !changed_.empty(); }
    // Renders when something changed, only the damaged area when that is enough; true when it
    // rendered. The surface holds the result.
    bool renderIfNeeded();
    // Renders the whole surface now.
    void renderNow();
    // The image of the last render, in device pixels (null before the first).
    cairo_surface_t* surface() const { return surface_; }
    // The surface's area in device pixels for the current size and scale.
    PixelRect surfaceRect() const;
    // What the last render drew: the damaged rectangles, or the whole surface.
    const std::vector<PixelRect>& lastRepaint() const { return lastRepaint_; }
    bool lastRepaintWasFull() const { return lastRepaintFull_; }
    // The parts of the surface drawn since the last call, for a window that keeps its own copy of
    // the surface (a texture) and uploads only what changed.
    std::vector<PixelRect> takeRepaintedArea();
    std::uint64_t renderCount() const { return renderCount_; }
    // Renders if needed and writes the image as PNG; false when it could not be written.
    bool savePng(const std::string& path);

    // The window that shows the stage (null when headless without a window stand-in).
    std::shared_ptr<StageWindow> window() const { return window_.lock(); }
    void setWindow(std::weak_ptr<StageWindow> w) { window_ = std::move(w); }

    // Called by containers when an object leaves the stage: drops it from focus and hover.
    void childLeftStage(const DisplayObject& object);

    std::string className() const override { return "Stage"; }
    ~Stage() override;

protected:
    Stage(int width, int height);
    Rectangle ownBounds() const override { return {}; }

private:
    friend class DisplayObject;
    // Counts renders of every stage: an object records its former area and queues itself for its
    // new one at most once per epoch. Shared by all stages, so that an object moved from one stage
    // to another within an epoch is never taken as recorded on the second.
    static std::uint64_t damageEpoch() { return damageEpoch_; }
    void addDamage(const PixelRect& r);
    void queueChanged(const DisplayObject& o);
    // Adds where the queued objects are drawn now.
    void collectQueued();
    // Draws the tree, within the rectangles when given.
    void paint(const std::vector<PixelRect>* within);
    // One traversal of the tree into target, limited to area when given.
    void paintPass(cairo_surface_t* target, const PixelRect* area);
    void releaseScratch();

    std::shared_ptr<MouseEvent> mouseEvent(const std::string& type, const InteractiveObjectPtr& target,
                                           const InputModifiers& mods) const;
    void updateHover(const InteractiveObjectPtr& target, const InputModifiers& mods);
    void changeFocusByMouse(const InteractiveObjectPtr& target);
    InteractiveObjectPtr keyTarget();

    int width_;
    int height_;
    double scale_ = 1;
    std::uint32_t color_ = 0xFFFFFF;
    std::weak_ptr<InteractiveObject> focus_;
    std::weak_ptr<InteractiveObject> hover_;
    std::weak_ptr<InteractiveObject> pressTarget_;
    std::weak_ptr<InteractiveObject> lastClickTarget_;
    double lastClickMs_ = -1e9;
    bool buttonDown_ = false;
    double mouseX_ = 0, mouseY_ = 0;
    bool fullRepaint_ = true;
    DamageRegion damage_;
    std::vector<std::weak_ptr<const runtime::Object>> changed_;
    std::vector<PixelRect> lastRepaint_;
    bool lastRepaintFull_ = false;
    DamageRegion repaintedSinceTaken_;
    inline static std::uint64_t damageEpoch_ = 1;
    bool renderRequested_ = false;
    cairo_surface_t* surface_ = nullptr;
    // Where partial repaints draw before their area is copied to surface_; kept between them.
    cairo_surface_t* scratch_ = nullptr;
    std::uint64_t renderCount_ = 0;
    std::weak_ptr<StageWindow> window_;
};

using StagePtr = std::shared_ptr<Stage>;

}  // namespace platform::display

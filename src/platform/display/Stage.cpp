/*
 * Turns window input into display events, runs the events of a frame and keeps a Cairo image of
 * the tree up to date. Pointer calls store the position, hit-test and update the hover before they
 * dispatch; key and text calls go to the focus, or to the stage without one, and default actions
 * follow unless a listener prevented them. Changed objects are queued, turned into damage by
 * renderIfNeeded and painted whole or area by area through a scratch surface. Focus, hover and
 * press targets are weak references, dropped when their object leaves the stage.
 */
#include "platform/display/Stage.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <cairo.h>

#include "platform/display/FocusEvent.hpp"
#include "platform/display/FocusManager.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/Mouse.hpp"
#include "platform/display/TextEvent.hpp"
#include "platform/display/VisibleArea.hpp"
#include "platform/runtime/BusyCursor.hpp"
#include "platform/runtime/FrameLoop.hpp"

namespace platform::display {

namespace {

// The interactive objects from o up to the stage, nearest first.
std::vector<InteractiveObjectPtr> interactiveChain(const InteractiveObjectPtr& o) {
    std::vector<InteractiveObjectPtr> out;
    if (!o) return out;
    out.push_back(o);
    for (auto p = o->parent(); p; p = p->parent()) out.push_back(p);
    return out;
}

bool inChain(const std::vector<InteractiveObjectPtr>& chain, const InteractiveObjectPtr& o) {
    return std::find(chain.begin(), chain.end(), o) != chain.end();
}

// The objects on this stage that listen for the type, in the order they began to listen for the
// frame's events (see DisplayObject::frameListeners).
std::vector<DisplayObjectPtr> listeningOn(const Stage& stage, const std::string& type) {
    // The result owns its objects and is separate from the shared list, so a listener that changes
    // the list or removes an object does not disturb the caller's loop.
    std::vector<DisplayObjectPtr> out;
    auto& all = DisplayObject::frameListeners();
    // Expired entries must go before the loop below calls into l.object.
    std::erase_if(all, [](const DisplayObject::FrameListener& l) { return l.life.expired(); });
    for (const auto& l : all) {
        // The list is shared by all stages, hence the stage test.
        if (!l.object->hasEventListener(type) || l.object->stage().get() != &stage) continue;
        if (auto o = l.object->sharedAs<DisplayObject>()) out.push_back(std::move(o));
    }
    return out;
}

}  // namespace

std::shared_ptr<Stage> Stage::create(int width, int height) {
    std::shared_ptr<Stage> stage(new Stage(width, height));
    // Set here because no shared_ptr to the stage exists while its constructor runs.
    stage->stage_ = stage;
    return stage;
}

// Negative sizes become 0; surfaceRect still gives such a stage a surface of one pixel.
Stage::Stage(int width, int height) : width_(std::max(width, 0)), height_(std::max(height, 0)) {}

Stage::~Stage() {
    if (surface_) cairo_surface_destroy(surface_);
    releaseScratch();
}

void Stage::releaseScratch() {
    if (scratch_) cairo_surface_destroy(scratch_);
    // paint makes a new scratch surface when it finds null here.
    scratch_ = nullptr;
}

void Stage::setSize(int width, int height) {
    // Clamped before the comparison, so a size of -5 on a stage of size 0 is no change and sends
    // no RESIZE.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    markDirty();
    dispatchEvent(std::make_shared<runtime::Event>(runtime::Event::RESIZE));
}

void Stage::setContentsScaleFactor(double s) {
    // Written as a negation so that NaN is refused along with zero and negative factors.
    if (!(s > 0) || s == scale_) return;
    scale_ = s;
    markDirty();
}

void Stage::setColor(std::uint32_t rgb) {
    // The top byte is dropped first: 0xFF336699 and 0x336699 are the same colour and cause no
    // repaint.
    rgb &= 0xFFFFFF;
    if (rgb == color_) return;
    color_ = rgb;
    markDirty();
}

// The rate belongs to the FrameLoop instance, so setting it here changes it for whatever else runs
// on that loop.
double Stage::frameRate() const { return runtime::FrameLoop::instance().frameRate(); }
void Stage::setFrameRate(double fps) { runtime::FrameLoop::instance().setFrameRate(fps); }

// Moves the keyboard focus, sending FOCUS_OUT to the old object and then FOCUS_IN to the new one.
// An object that is not on this stage counts as null, and so does the stage itself, since keys go
// to the stage anyway when nothing has the focus.
void Stage::setFocus(const InteractiveObjectPtr& requested) {
    InteractiveObjectPtr object = requested && requested->stage().get() == this ? requested : nullptr;
    if (object.get() == this) object = nullptr;
    InteractiveObjectPtr old = focus_.lock();
    if (old == object) return;
    // Stored before the events go out, so that listeners already see the new focus.
    focus_ = object;
    if (auto w = window()) {
        bool want = object && object->wantsTextInput();
        if (w->textInputEnabled() != want) w->setTextInputEnabled(want);
    }
    if (old) {
        auto e = std::make_shared<FocusEvent>(FocusEvent::FOCUS_OUT);
        e->relatedObject = object;
        old->dispatchEvent(e);
    }
    // A FOCUS_OUT listener may have moved the focus again; then this object no longer has it and
    // must not be told that it does.
    if (object && focus_.lock() == object) {
        auto e = std::make_shared<FocusEvent>(FocusEvent::FOCUS_IN);
        e->relatedObject = old;
        object->dispatchEvent(e);
    }
}

InteractiveObjectPtr Stage::keyTarget() {
    auto f = focus_.lock();
    // An object can be alive but no longer on this stage; keys then go to the stage.
    if (f && f->stage().get() == this) return f;
    return sharedAs<InteractiveObject>();
}

InteractiveObjectPtr Stage::hitTestStage(double x, double y) {
    // The stage stands in when nothing is hit, so callers get a target to dispatch on without a
    // null test.
    if (auto t = mouseTargetLocal({x, y})) return t;
    return sharedAs<InteractiveObject>();
}

std::shared_ptr<MouseEvent> Stage::mouseEvent(const std::string& type, const InteractiveObjectPtr& target,
                                              const InputModifiers& mods) const {
    // Rolls do not bubble because updateHover sends one to each object entered or left; bubbling
    // would deliver them to the ancestors again.
    bool bubbles = type != MouseEvent::ROLL_OVER && type != MouseEvent::ROLL_OUT;
    auto e = std::make_shared<MouseEvent>(type, bubbles);
    e->stageX = mouseX_;
    e->stageY = mouseY_;
    Point local = target ? target->globalToLocal({mouseX_, mouseY_}) : Point(mouseX_, mouseY_);
    e->localX = local.x;
    e->localY = local.y;
    // Follows the left button alone; handleMouseUp clears it first, so MOUSE_UP reports false.
    e->buttonDown = buttonDown_;
    e->shiftKey = mods.shift;
    e->ctrlKey = mods.ctrl;
    e->altKey = mods.alt;
    e->commandKey = mods.command;
    return e;
}

// Tells objects that the pointer left or entered them. Moving from A to its sibling B inside P
// sends MOUSE_OUT and ROLL_OUT to A, then ROLL_OVER and MOUSE_OVER to B; P and the stage are in
// both chains and get no roll.
void Stage::updateHover(const InteractiveObjectPtr& target, const InputModifiers& mods) {
    InteractiveObjectPtr old = hover_.lock();
    if (old == target) return;
    // Both chains are taken before the first dispatch, since a listener may move objects to other
    // parents.
    auto oldChain = interactiveChain(old);
    auto newChain = interactiveChain(target);
    // Updated before dispatching, so that a pointer call made from a listener compares with the
    // new target.
    hover_ = target;
    if (old) {
        auto e = mouseEvent(MouseEvent::MOUSE_OUT, old, mods);
        e->relatedObject = target;
        old->dispatchEvent(e);
        for (const auto& o : oldChain) {
            // From the first shared ancestor upwards the chains are the same, so the rest has not
            // been left.
            if (inChain(newChain, o)) break;
            auto r = mouseEvent(MouseEvent::ROLL_OUT, o, mods);
            r->relatedObject = target;
            o->dispatchEvent(r);
        }
    }
    if (target) {
        // Walks from the stage inwards, so a parent hears of the entry before its child; the
        // roll-outs above ran the other way.
        for (auto it = newChain.rbegin(); it != newChain.rend(); ++it) {
            if (inChain(oldChain, *it)) continue;
            auto r = mouseEvent(MouseEvent::ROLL_OVER, *it, mods);
            r->relatedObject = old;
            (*it)->dispatchEvent(r);
        }
        auto e = mouseEvent(MouseEvent::MOUSE_OVER, target, mods);
        e->relatedObject = old;
        target->dispatchEvent(e);
    }
}

void Stage::handleMouseMove(double x, double y, const InputModifiers& mods) {
    // Stored first because mouseEvent reads the position from these fields.
    mouseX_ = x;
    mouseY_ = y;
    auto target = hitTestStage(x, y);
    updateHover(target, mods);
    target->dispatchEvent(mouseEvent(MouseEvent::MOUSE_MOVE, target, mods));
}

// Offers the focus to the nearest object from the target upwards that takes it on a press. With
// none below the stage the candidate is null, and the press clears the focus.
void Stage::changeFocusByMouse(const InteractiveObjectPtr& target) {
    InteractiveObjectPtr candidate;
    for (auto o = target; o && o.get() != this; o = o->parent()) {
        if (o->allowsMouseFocus()) {
            candidate = o;
            break;
        }
    }
    if (candidate == focus_.lock()) return;
    auto e = std::make_shared<FocusEvent>(FocusEvent::MOUSE_FOCUS_CHANGE, true, true);
    e->relatedObject = candidate;
    // The event goes to the object about to lose the focus, or to the stage; preventing it keeps
    // the focus where it is.
    if (!keyTarget()->dispatchEvent(e)) return;
    setFocus(candidate);
}

void Stage::handleMouseDown(double x, double y, MouseButton button, const InputModifiers& mods) {
    // A press at a new position counts as a move first, so hover events come before the press.
    if (x != mouseX_ || y != mouseY_) handleMouseMove(x, y, mods);
    auto target = hitTestStage(x, y);
    if (button == MouseButton::Left) {
        buttonDown_ = true;
        // Recorded before any listener runs, so that childLeftStage can clear it if one of them
        // removes the target.
        pressTarget_ = target;
        changeFocusByMouse(target);
        target->dispatchEvent(mouseEvent(MouseEvent::MOUSE_DOWN, target, mods));
    } else if (button == MouseButton::Right) {
        target->dispatchEvent(mouseEvent(MouseEvent::RIGHT_MOUSE_DOWN, target, mods));
    }
}

void Stage::handleMouseUp(double x, double y, MouseButton button, const InputModifiers& mods) {
    if (x != mouseX_ || y != mouseY_) handleMouseMove(x, y, mods);
    auto target = hitTestStage(x, y);
    if (button == MouseButton::Left) {
        buttonDown_ = false;
        target->dispatchEvent(mouseEvent(MouseEvent::MOUSE_UP, target, mods));
        // A click needs press and release on the same object. If a MOUSE_UP listener removes it
        // from the stage, childLeftStage has cleared pressTarget_ and no click follows.
        if (pressTarget_.lock() == target) {
            double now = runtime::FrameLoop::instance().nowMs();
            // The second of two quick clicks gives DOUBLE_CLICK in place of CLICK, if the target
            // asked for double clicks.
            if (target->doubleClickEnabled() && lastClickTarget_.lock() == target &&
                now - lastClickMs_ <= DOUBLE_CLICK_MS) {
                // Forgotten so that a third quick click starts afresh: three in a row give CLICK,
                // DOUBLE_CLICK, CLICK.
                lastClickTarget_.reset();
                target->dispatchEvent(mouseEvent(MouseEvent::DOUBLE_CLICK, target, mods));
            } else {
                lastClickTarget_ = target;
                lastClickMs_ = now;
                target->dispatchEvent(mouseEvent(MouseEvent::CLICK, target, mods));
            }
        }
        pressTarget_.reset();
    } else if (button == MouseButton::Right) {
        // The right button has no press target: a release gives RIGHT_CLICK wherever the press
        // was.
        target->dispatchEvent(mouseEvent(MouseEvent::RIGHT_MOUSE_UP, target, mods));
        target->dispatchEvent(mouseEvent(MouseEvent::RIGHT_CLICK, target, mods));
    }
}

void Stage::handleMouseWheel(double x, double y, int delta, const InputModifiers& mods) {
    if (x != mouseX_ || y != mouseY_) handleMouseMove(x, y, mods);
    auto target = hitTestStage(x, y);
    auto e = mouseEvent(MouseEvent::MOUSE_WHEEL, target, mods);
    e->delta = delta;
    target->dispatchEvent(e);
}

// Without a new target the chains share nothing, so roll-outs run from the old target up to and
// including the stage.
void Stage::handleMouseLeave() { updateHover(nullptr, {}); }

namespace {
std::shared_ptr<KeyboardEvent> makeKeyboardEvent(const std::string& type, std::uint32_t keyCode, std::uint32_t charCode,
                                                 const InputModifiers& mods, std::uint32_t location) {
    auto e = std::make_shared<KeyboardEvent>(type);
    e->keyCode = keyCode;
    e->charCode = charCode;
    e->keyLocation = location;
    e->shiftKey = mods.shift;
    e->ctrlKey = mods.ctrl;
    // Both fields carry the same Ctrl state.
    e->controlKey = mods.ctrl;
    e->altKey = mods.alt;
    e->commandKey = mods.command;
    return e;
}
}  // namespace

// Handles a key in stages, each of which can end it: listeners, the target's own default action,
// Tab navigation, then the edit shortcuts.
void Stage::handleKeyDown(std::uint32_t keyCode, std::uint32_t charCode, const InputModifiers& mods,
                          std::uint32_t location) {
    auto e = makeKeyboardEvent(KeyboardEvent::KEY_DOWN, keyCode, charCode, mods, location);
    // Kept for the default action below, which belongs to the object that got the event even if a
    // listener moves the focus. The later steps ask keyTarget() again.
    auto target = keyTarget();
    if (!target->dispatchEvent(e)) return;
    if (target->keyDownDefault(*e)) return;

    // Shift is allowed, since it turns the search direction round; Tab with Ctrl or Alt moves no
    // focus.
    if (keyCode == Keyboard::TAB && !mods.ctrl && !mods.alt) {
        auto current = focus_.lock();
        auto next = FocusManager::next(*this, current.get(), mods.shift);
        auto fe = std::make_shared<FocusEvent>(FocusEvent::KEY_FOCUS_CHANGE, true, true);
        fe->relatedObject = next;
        fe->shiftKey = mods.shift;
        fe->keyCode = keyCode;
        // The event is sent even when there is no next object; the focus then stays as it is.
        if (keyTarget()->dispatchEvent(fe) && next) setFocus(next);
        return;
    }
    // Shift is not looked at, so Ctrl+Shift+C also copies.
    if (mods.ctrl && !mods.alt) {
        const runtime::EventType<runtime::Event>* request = nullptr;
        if (keyCode == Keyboard::C) request = &runtime::Event::COPY;
        else if (keyCode == Keyboard::X) request = &runtime::Event::CUT;
        else if (keyCode == Keyboard::V) request = &runtime::Event::PASTE;
        else if (keyCode == Keyboard::A) request = &runtime::Event::SELECT_ALL;
        if (request) {
            auto to = keyTarget();
            // Listeners get the request first; preventing it stops the object's own copy, cut,
            // paste or select-all.
            if (to->dispatchEvent(std::make_shared<runtime::Event>(*request, true, true)))
                to->editRequestDefault(*request);
        }
    }
}

void Stage::handleKeyUp(std::uint32_t keyCode, std::uint32_t charCode, const InputModifiers& mods,
                        std::uint32_t location) {
    auto e = makeKeyboardEvent(KeyboardEvent::KEY_UP, keyCode, charCode, mods, location);
    keyTarget()->dispatchEvent(e);
}

void Stage::handleTextInput(const std::string& text) {
    if (text.empty()) return;
    auto target = keyTarget();
    if (target->dispatchEvent(std::make_shared<TextEvent>(TextEvent::TEXT_INPUT, text))) target->textInputDefault(text);
}

void Stage::handleTextEditing(const std::string& composition, int cursor) {
    // Unlike handleTextInput, this sends no event and lets an empty text through, because that is
    // what ends a composition.
    keyTarget()->textEditingDefault(composition, cursor);
}

std::string Stage::currentCursor() const {
    // Busy work outranks a forced cursor, which outranks the objects under the pointer; among
    // those the nearest with an answer wins.
    if (runtime::BusyCursor::shown()) return MouseCursor::BUSY;
    if (Mouse::cursor() != MouseCursor::AUTO) return Mouse::cursor();
    for (InteractiveObjectPtr o = hover_.lock(); o; o = o->parent()) {
        auto c = o->autoCursor();
        if (!c.empty()) return c;
    }
    return MouseCursor::ARROW;
}

// Drops references to the object or anything inside it. Hover and press end silently, but the
// focus goes through setFocus, so the old holder still gets FOCUS_OUT.
void Stage::childLeftStage(const DisplayObject& object) {
    auto within = [&](const InteractiveObjectPtr& o) {
        // Walks up from the held object, so the parent links below the removed object must still
        // be in place.
        for (std::shared_ptr<DisplayObject> p = o; p; p = p->parent())
            if (p.get() == &object) return true;
        return false;
    };
    if (within(hover_.lock())) hover_.reset();
    if (within(pressTarget_.lock())) pressTarget_.reset();
    if (within(focus_.lock())) setFocus(nullptr);
}

void Stage::dispatchFrame() {
    for (const auto& o : listeningOn(*this, runtime::Event::ENTER_FRAME))
        o->dispatchEvent(std::make_shared<runtime::Event>(runtime::Event::ENTER_FRAME));
    if (renderRequested_) {
        // Cleared before dispatching, so that a request made by a RENDER listener stands for the
        // next frame.
        renderRequested_ = false;
        for (const auto& o : listeningOn(*this, runtime::Event::RENDER))
            o->dispatchEvent(std::make_shared<runtime::Event>(runtime::Event::RENDER));
    }
}

PixelRect Stage::surfaceRect() const {
    // Rounds up so that a partly covered pixel is included: 101 units at scale 1.5 are 151.5,
    // hence 152 pixels.
    return {0, 0, std::max(1, int(std::ceil(width_ * scale_))), std::max(1, int(std::ceil(height_ * scale_)))};
}

void Stage::addDamage(const PixelRect& r) {
    if (fullRepaint_) return;
    PixelRect all = surfaceRect();
    // Clipped first, so that parts off the surface do not count towards the share tested below.
    damage_.add(r.intersection(all));
    // Beyond this share one full pass replaces the separate areas, and the collected rectangles
    // are no longer needed.
    if (double(damage_.area()) > FULL_REPAINT_SHARE * double(all.area())) {
        fullRepaint_ = true;
        damage_.clear();
    }
}

void Stage::queueChanged(const DisplayObject& o) {
    // The epoch number marks an object as queued already; renderIfNeeded raises it, after which
    // the object can be queued again.
    if (o.queuedEpoch_ == damageEpoch_) return;
    o.queuedEpoch_ = damageEpoch_;
    changed_.push_back(o.weak_from_this());
}

void Stage::collectQueued() {
    for (const auto& w : changed_) {
        // Tested in the loop because addDamage can switch to a full repaint midway.
        if (fullRepaint_) break;
        auto locked = w.lock();
        if (!locked) continue;
        auto* o = static_cast<const DisplayObject*>(locked.get());
        // Measured now, after the changes since the last render, and left out if the object has
        // moved to another stage or none.
        if (o->stage().get() == this) addDamage(o->footprintOn(*this, o->paintExtent()));
    }
    changed_.clear();
}

bool Stage::renderIfNeeded() {
    PixelRect all = surfaceRect();
    // A missing surface or a new pixel size leaves no old picture to patch.
    if (!surface_ || cairo_image_surface_get_width(surface_) != all.width ||
        cairo_image_surface_get_height(surface_) != all.height)
        fullRepaint_ = true;
    collectQueued();
    bool drawn = fullRepaint_ || !damage_.isEmpty();
    // Null asks for the whole surface.
    if (drawn) paint(fullRepaint_ ? nullptr : &damage_.rects());
    fullRepaint_ = false;
    damage_.clear();
    // Whether or not anything was drawn, what is on the surface now is the state every recorded
    // area was measured against, so the next change measures afresh.
    ++damageEpoch_;
    return drawn;
}

void Stage::renderNow() {
    markDirty();
    renderIfNeeded();
}

namespace {

// An image surface of the given size: the one passed when it fits, else a new one.
cairo_surface_t* surfaceOfSize(cairo_surface_t* s, const PixelRect& size) {
    // Takes over s: a surface of the wrong size is destroyed, so the caller must replace its
    // pointer with the result.
    if (s && cairo_image_surface_get_width(s) == size.width && cairo_image_surface_get_height(s) == size.height)
        return s;
    if (s) cairo_surface_destroy(s);
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
}

// Copies the rows of r between two image surfaces. Both must have the same size and a format of
// four bytes a pixel, as one stride serves both, and r must lie within them.
void copyArea(cairo_surface_t* from, cairo_surface_t* to, const PixelRect& r) {
    // Cairo must finish pending drawing before its pixels are touched directly.
    cairo_surface_flush(from);
    cairo_surface_flush(to);
    const int stride = cairo_image_surface_get_stride(from);
    const unsigned char* src = cairo_image_surface_get_data(from);
    unsigned char* dst = cairo_image_surface_get_data(to);
    // With a stride of 400, pixel (10, 2) starts at byte 2 * 400 + 10 * 4 = 840.
    for (int y = r.y; y < r.bottom(); ++y)
        std::memcpy(dst + std::size_t(y) * stride + std::size_t(r.x) * 4,
                    src + std::size_t(y) * stride + std::size_t(r.x) * 4, std::size_t(r.width) * 4);
    // Tells Cairo that these pixels changed behind its back.
    cairo_surface_mark_dirty_rectangle(to, r.x, r.y, r.width, r.height);
}

}  // namespace

void Stage::paint(const std::vector<PixelRect>* within) {
    PixelRect all = surfaceRect();
    surface_ = surfaceOfSize(surface_, all);
    if (!scratch_ || cairo_image_surface_get_width(scratch_) != all.width ||
        cairo_image_surface_get_height(scratch_) != all.height) {
        // Made with the stage's own surface and written through once: its memory comes from the
        // kernel page by page on first touch, and the first partial repaint, which draws whole
        // objects across much of it, would otherwise wait for those pages (milliseconds for a
        // window's worth) in a frame that shows only a few changed cells.
        scratch_ = surfaceOfSize(scratch_, all);
        cairo_surface_flush(scratch_);
        // Null when the surface could not be created.
        if (unsigned char* pixels = cairo_image_surface_get_data(scratch_)) {
            std::memset(pixels, 0, std::size_t(cairo_image_surface_get_stride(scratch_)) * std::size_t(all.height));
            cairo_surface_mark_dirty(scratch_);
        }
    }
    // Without memory for the scratch surface the whole surface is drawn, which needs none.
    if (within && (cairo_surface_status(scratch_) != CAIRO_STATUS_SUCCESS ||
                   cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS))
        within = nullptr;
    if (!within) {
        paintPass(surface_, nullptr);
    } else {
        // Objects that reach into an area are drawn whole, not clipped, so that each comes out as a
        // full render draws it (see VisibleArea); the scratch surface takes what they draw outside
        // the area, and only the area is copied.
        for (const auto& r : *within) {
            // The tree is drawn again for each area, and each result is copied before the next
            // pass overwrites the scratch surface.
            paintPass(scratch_, &r);
            copyArea(scratch_, surface_, r);
        }
    }
    cairo_surface_flush(surface_);
    lastRepaintFull_ = within == nullptr;
    lastRepaint_ = within ? *within : std::vector<PixelRect>{all};
    // Adds up over several paints until takeRepaintedArea collects and clears it.
    for (const auto& r : lastRepaint_) repaintedSinceTaken_.add(r);
    ++renderCount_;
}

void Stage::paintPass(cairo_surface_t* target, const PixelRect* area) {
    cairo_t* cr = cairo_create(target);
    // Replaces pixels instead of blending, so nothing left from an earlier pass shows through.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Splits 0xRRGGBB into parts from 0 to 1: 0xFF8000 gives 1, about 0.502 and 0.
    cairo_set_source_rgb(cr, ((color_ >> 16) & 0xFF) / 255.0, ((color_ >> 8) & 0xFF) / 255.0, (color_ & 0xFF) / 255.0);
    if (area) {
        cairo_rectangle(cr, area->x, area->y, area->width, area->height);
        cairo_fill(cr);
    } else {
        cairo_paint(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Must outlive renderChildren, which runs with its address set on cr.
    RepaintArea limit{area ? *area : PixelRect()};
    VisibleArea::setRepaintArea(cr, area ? &limit : nullptr);
    // Comes after the background, whose rectangle is in device pixels; the children draw in stage
    // units.
    cairo_scale(cr, scale_, scale_);
    renderChildren(cr);
    cairo_destroy(cr);
}

std::vector<PixelRect> Stage::takeRepaintedArea() {
    std::vector<PixelRect> out = repaintedSinceTaken_.rects();
    repaintedSinceTaken_.clear();
    return out;
}

bool Stage::savePng(const std::string& path) {
    // Brings the surface up to date first, so the picture includes pending changes.
    renderIfNeeded();
    return surface_ && cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace platform::display

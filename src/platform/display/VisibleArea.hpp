#pragma once

#include "platform/display/PixelRect.hpp"
#include "platform/display/Rectangle.hpp"

typedef struct _cairo cairo_t;

namespace platform::display {

// What a partial repaint must fill, in device pixels, and how many clips that do not fall on whole
// pixels (scroll rectangles at fractional places, turned ones) are active at the point of drawing.
struct RepaintArea {
    PixelRect rect;
    int unevenClips = 0;
};

// The part of the surface a render still has to fill, seen from the context's user space: the
// context's clip, within the repaint area when the stage is repainting only part of the surface.
// Rendering asks it before any drawing call, so that whatever lies wholly outside costs nothing.
// Taken once per container, asked once per child.
//
// A partial repaint sets no clip, because Cairo rounds antialiased edges and pattern positions by
// the extent of each operation: an object cut by a clip could come out a shade different from a
// full render. It draws whole every object that reaches into the repaint area instead (on a
// scratch surface, from which the area is copied). Only drawings that come out the same under a
// clip of one whole-pixel rectangle clip themselves to it: text, and solid boxes as long as every
// other clip in force falls on whole pixels too.
class VisibleArea {
public:
    explicit VisibleArea(cairo_t* cr);

    // Whether r (user space), grown by padX and padY device pixels on each side, lies wholly
    // outside. An empty r draws nothing and always misses.
    bool misses(const Rectangle& r, double padX, double padY) const;

    // The bounding box in device space of a user-space rectangle, and back.
    static Rectangle toDevice(cairo_t* cr, const Rectangle& r);
    static Rectangle toUser(cairo_t* cr, const Rectangle& r);

    // The repaint area of a partial repaint on this context; it must outlive the context's use.
    static void setRepaintArea(cairo_t* cr, RepaintArea* area);
    static RepaintArea* repaintArea(cairo_t* cr);
    // Whether a clip to the repaint area would leave solid boxes exact: there is one, and no
    // uneven clip is in force.
    static bool boxesMayClip(cairo_t* cr);
    // Clips to the repaint area, if any.
    static void clipToRepaintArea(cairo_t* cr);
    // Clips to a box of whole device pixels.
    static void clipToDeviceBox(cairo_t* cr, const PixelRect& box);
    // Whether a user-space rectangle falls on whole device pixels as Cairo stores it.
    static bool onWholePixels(cairo_t* cr, const Rectangle& r);

private:
    bool empty_ = false;
    double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    // How far one device pixel along x and along y reaches in user space.
    double ux_ = 0, uy_ = 0, vx_ = 0, vy_ = 0;
};

}  // namespace platform::display

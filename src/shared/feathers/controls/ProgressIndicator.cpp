/*
 * Draws a ring of fading spokes once into a bitmap, then animates it by turning the sprite that
 * holds it, so no frame redraws the spokes. The constructor fixes the proportions, initialisation
 * builds the picture and starts listening for frames, and disposal undoes both.
 */
#include "shared/feathers/controls/ProgressIndicator.hpp"

#include <cmath>
#include <numbers>

#include "platform/display/Matrix.hpp"

namespace shared::feathers::controls {

using platform::runtime::Event;

// size is the radius, not the width: a request of 40 gives size 20, pad 10 and thickness 2.8, so
// spokes run from 10 to 17.2.
ProgressIndicator::ProgressIndicator(double requestedSize, int segmentCount, std::uint32_t ringColor)
    : color(ringColor),
      pad(requestedSize / 4),
      segments(segmentCount),
      size(requestedSize / 2),
      thickness(requestedSize / 2 * 0.14) {
    setHeight(requestedSize);
    setWidth(requestedSize);
}

void ProgressIndicator::initialize() {
    UIControl::initialize();
    // Without a segment there is nothing to draw and no step to turn by: the ring stays empty.
    step = segments > 0 ? 360.0 / segments : 0;
    alphaStep = segments > 0 ? 1.0 / segments : 0;
    // A plain holder: it is never sized, only placed and turned.
    const auto holder = std::make_shared<platform::display::Sprite>();
    auto& g = holder->graphics();
    for (int i = 0; i < segments; ++i) {
        currentAngle = step * i;
        // With 12 segments the opacity falls from 1 at the first spoke to about 0.08 at the last.
        g.lineStyle(thickness, color, 1 - i * alphaStep);
        const double theta = currentAngle * std::numbers::pi / 180;
        g.moveTo(pad * std::sin(theta), pad * std::cos(theta));
        g.lineTo((size - thickness) * std::sin(theta), (size - thickness) * std::cos(theta));
    }
    const int side = static_cast<int>(2 * size);
    bmpd = std::make_shared<platform::display::BitmapData>(side, side, true, 0x00FF0000);
    platform::display::Matrix toCentre;
    // The spokes are drawn around the origin, so they are moved by one radius to fit the bitmap,
    // which starts at 0,0.
    toCentre.translate(size, size);
    bmpd->draw(*holder, toCentre);
    auto& ring = holder->add<platform::display::Bitmap>(bmpd, true);
    // The vector spokes may go only now that the bitmap has its copy; left in place, they would
    // show together with it.
    g.clear();
    // Puts the bitmap's centre on the holder's origin, the point it turns about, so the ring spins
    // in place.
    ring.setX(-size);
    ring.setY(-size);
    bmp = ring;
    holder->setX(size);
    holder->setY(size);
    addChild(holder);
    sprite = holder;
    addEventListener(Event::ENTER_FRAME, this, &ProgressIndicator::enterFrame);
}

void ProgressIndicator::enterFrame(Event&) {
    if (!rotating) return;
    const bool wasOdd = odd;
    odd = !odd;
    // Turns on every second frame while rotating: 12 segments step 30 degrees, a full turn in 24
    // frames.
    if (!wasOdd && sprite) sprite->setRotation(sprite->rotation() + step);
}

void ProgressIndicator::dispose() {
    // The listener goes first, so no later frame turns a ring being taken apart; the pixels are
    // released once nothing displays them.
    removeEventListener(Event::ENTER_FRAME, this, &ProgressIndicator::enterFrame);
    while (numChildren() > 0) removeChildAt(0);
    if (bmpd) bmpd->dispose();
    UIControl::dispose();
}

}  // namespace shared::feathers::controls

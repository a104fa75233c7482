#pragma once

#include <cstdint>
#include <memory>

#include "platform/display/Bitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Handle.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/ui/core/UIControl.hpp"

namespace shared::feathers::controls {

// A busy spinner: a ring of radial segments of one colour whose opacity falls off segment by
// segment, drawn once into a bitmap and then turned by one segment every second frame while it
// runs. Segment 0 points straight down and is opaque; the ring turns clockwise.
class ProgressIndicator : public platform::ui::UIControl {
public:
    // size: the control's width and height; the ring's radius is half of it.
    explicit ProgressIndicator(double size = 100, int segments = 16, std::uint32_t color = 0x000000);

    void start() { rotating = true; }
    // The ring stays at its angle.
    void stop() { rotating = false; }
    bool isRotating() const { return rotating; }
    // The holder of the ring's picture, turned about its centre (its rotation is the ring's).
    // Null once dispose() has taken it off.
    const platform::display::Handle<platform::display::Sprite>& ringHolder() const { return sprite; }
    const platform::display::BitmapDataPtr& ringBitmap() const { return bmpd; }

    void dispose() override;
    std::string className() const override { return "ProgressIndicator"; }

    // Plain values: changing one after the first validation changes neither picture nor timing.
    double alphaStep = 0;
    std::uint32_t color;
    double currentAngle = 0;
    bool odd = false;
    double pad;
    bool rotating = false;
    int segments;
    double size;
    double step = 0;
    double thickness;

protected:
    void initialize() override;

private:
    void enterFrame(platform::runtime::Event& e);
    platform::display::Handle<platform::display::Bitmap> bmp;
    platform::display::BitmapDataPtr bmpd;
    platform::display::Handle<platform::display::Sprite> sprite;
};

}  // namespace shared::feathers::controls

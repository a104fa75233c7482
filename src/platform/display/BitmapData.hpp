#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Matrix.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/runtime/Object.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace platform::display {

class DisplayObject;

// Pixels in memory: a Cairo image surface (32-bit, premultiplied). Colours in and out are
// 0xAARRGGBB, not premultiplied. A bitmap of 0 by 0 holds no pixels and draws nothing; that is
// what a picture that failed to decode becomes.
class BitmapData : public runtime::Object {
public:
    // Sizes below zero count as zero. An opaque bitmap ignores the alpha of fillColor.
    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);
    ~BitmapData() override;
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    // Decodes a PNG; null when the bytes are not a PNG Cairo can read.
    static std::shared_ptr<BitmapData> fromPngBytes(std::string_view bytes);
    static std::shared_ptr<BitmapData> fromPngFile(const std::string& path);
    // Takes over a Cairo image surface (one reference).
    static std::shared_ptr<BitmapData> adoptSurface(cairo_surface_t* surface, bool transparent = true);

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    Rectangle rect() const { return {0, 0, double(width_), double(height_)}; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }

    // 0 outside the bitmap.
    std::uint32_t getPixel32(int x, int y) const;
    std::uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    void setPixel32(int x, int y, std::uint32_t argb);
    void fillRect(const Rectangle& r, std::uint32_t argb);

    // Renders a display object (and its children) into the bitmap, as the object would look
    // with the given transform applied to its own coordinates; its own position in its parent
    // is ignored.
    void draw(const DisplayObject& source, const std::optional<Matrix>& matrix = std::nullopt);

    // Writes the bitmap as PNG; false when the file could not be written.
    bool savePng(const std::string& path) const;

    // The surface for drawing; null for an empty bitmap.
    cairo_surface_t* surface() const { return surface_; }
    // Call after drawing into surface() directly.
    void markDirty();

    // Display objects that drew this bitmap say so; they repaint when its pixels change.
    void noteShownBy(const DisplayObject& object) const;

    void dispose();

    std::string className() const override { return "BitmapData"; }

protected:
    // Takes over the pixels, size and format of `other`, which is left empty: a subclass that
    // decodes its picture while it is constructed fills itself this way.
    void takePixels(BitmapData& other);

private:
    BitmapData() = default;
    void pixelsChanged();
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool transparent_ = true;
    mutable std::vector<std::weak_ptr<const runtime::Object>> shownBy_;
    mutable std::size_t shownByAfterPrune_ = 0;
};

using BitmapDataPtr = std::shared_ptr<BitmapData>;

}  // namespace platform::display

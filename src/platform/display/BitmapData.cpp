/*
 * Owns a Cairo image surface and keeps its size fields in step with it: without a surface both are
 * 0, and the pixel operations return early. Pictures come from a filled rectangle, a PNG or an
 * adopted surface. Fills go through fillRect() and rendered objects through draw(); both end in
 * pixelsChanged(), which asks the objects registered by noteShownBy() to repaint.
 */
#include "platform/display/BitmapData.hpp"

#include <algorithm>
#include <cstring>

#include <cairo.h>

#include "platform/display/DisplayObject.hpp"

namespace platform::display {

namespace {

struct PngReader {
    std::string_view data;
    std::size_t pos = 0;
};

cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    // The position never passes the end, so the subtraction cannot wrap. A short read fails as a
    // whole, which is how a truncated PNG surfaces as an error status.
    if (r->data.size() - r->pos < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->data.data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

void setSourceArgb(cairo_t* cr, std::uint32_t argb, bool transparent) {
    double a = transparent ? ((argb >> 24) & 0xFF) / 255.0 : 1.0;
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, a);
}

}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), transparent_(transparent) {
    if (width_ == 0 || height_ == 0) {
        // One zero side empties both, so 5 by 0 becomes 0 by 0.
        width_ = height_ = 0;
        return;
    }
    surface_ = cairo_image_surface_create(transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width_, height_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        width_ = height_ = 0;
        return;
    }
    fillRect(rect(), fillColor);
}

BitmapData::~BitmapData() { dispose(); }

void BitmapData::dispose() {
    if (surface_) cairo_surface_destroy(surface_);
    // Clearing the pointer makes a second call harmless, as when the destructor follows an
    // explicit dispose().
    surface_ = nullptr;
    width_ = height_ = 0;
}

// The caller's reference is consumed on failure too: a surface that is in error or is not an image
// is destroyed here, so the caller must not release it again.
std::shared_ptr<BitmapData> BitmapData::adoptSurface(cairo_surface_t* surface, bool transparent) {
    if (!surface) return nullptr;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    auto bd = std::shared_ptr<BitmapData>(new BitmapData());
    bd->surface_ = surface;
    bd->width_ = cairo_image_surface_get_width(surface);
    bd->height_ = cairo_image_surface_get_height(surface);
    bd->transparent_ = transparent;
    if (bd->width_ == 0 || bd->height_ == 0) bd->dispose();
    return bd;
}

void BitmapData::takePixels(BitmapData& other) {
    if (&other == this) return;
    // Emptying this bitmap first means the swaps leave the other one with a null surface and zero
    // size, so its destructor frees nothing.
    dispose();
    std::swap(surface_, other.surface_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    pixelsChanged();
}

std::shared_ptr<BitmapData> BitmapData::fromPngBytes(std::string_view bytes) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0) return nullptr;
    PngReader reader{bytes, 0};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPng, &reader);
    // Cairo reports failure through an error surface, not a null pointer, so the status is what
    // tells.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    bool transparent = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    return adoptSurface(s, transparent);
}

std::shared_ptr<BitmapData> BitmapData::fromPngFile(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    bool transparent = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    return adoptSurface(s, transparent);
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(surface_);
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    std::uint32_t px;
    std::memcpy(&px, row + x * 4, 4);
    // Cairo leaves the top byte of an RGB24 pixel undefined, so full opacity is forced in.
    if (!transparent_ || cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24) return px | 0xFF000000u;
    std::uint32_t a = px >> 24;
    if (a == 0) return 0;
    if (a == 255) return px;
    // Undoes the premultiplication with rounding: alpha 128 and stored 64 give (16320 + 64) / 128
    // = 128. The cap keeps a channel stored above its alpha from spilling into its neighbour.
    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((px >> 16) & 0xFF) << 16) | (un((px >> 8) & 0xFF) << 8) | un(px & 0xFF);
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    fillRect(Rectangle(x, y, 1, 1), argb);
}

void BitmapData::fillRect(const Rectangle& r, std::uint32_t argb) {
    if (!surface_) return;
    cairo_t* cr = cairo_create(surface_);
    // Replaces the pixels, alpha included, instead of blending; with the default operator a fill
    // of alpha 0 would change nothing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setSourceArgb(cr, argb, transparent_);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    pixelsChanged();
}

void BitmapData::draw(const DisplayObject& source, const std::optional<Matrix>& matrix) {
    if (!surface_) return;
    cairo_t* cr = cairo_create(surface_);
    if (matrix) {
        // The new context starts with the identity transform, so this matrix alone maps the
        // source's coordinates to pixels.
        cairo_matrix_t m{matrix->a, matrix->b, matrix->c, matrix->d, matrix->tx, matrix->ty};
        cairo_transform(cr, &m);
    }
    source.renderContentOnly(cr);
    cairo_destroy(cr);
    markDirty();
}

bool BitmapData::savePng(const std::string& path) const {
    if (!surface_) return false;
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void BitmapData::markDirty() {
    if (!surface_) return;
    cairo_surface_mark_dirty(surface_);
    pixelsChanged();
}

void BitmapData::noteShownBy(const DisplayObject& object) const {
    // Weak references keep a registered object from being held alive by its picture.
    shownBy_.push_back(object.weak_from_this());
    // Objects note again after their drawing changes, and some go away: the list is thinned when
    // it has doubled, which keeps the work per note constant on average.
    if (shownBy_.size() < 2 * std::max<std::size_t>(shownByAfterPrune_, 8)) return;
    // With 10 entries left after a thinning, the next comes at 20; the floor of 8 puts the first
    // at 16. Sorting by owner brings repeats of one object together, which unique() needs.
    std::erase_if(shownBy_, [](const auto& w) { return w.expired(); });
    std::sort(shownBy_.begin(), shownBy_.end(), std::owner_less<>());
    auto same = [](const auto& a, const auto& b) { return !a.owner_before(b) && !b.owner_before(a); };
    shownBy_.erase(std::unique(shownBy_.begin(), shownBy_.end(), same), shownBy_.end());
    shownByAfterPrune_ = shownBy_.size();
}

void BitmapData::pixelsChanged() {
    // The size stays, so where each object is drawn stays: repainting it there is enough. A copy,
    // since an object may note itself again while this runs.
    auto watchers = shownBy_;
    for (const auto& w : watchers)
        if (auto o = w.lock()) static_cast<const DisplayObject*>(o.get())->invalidateLook();
}

}  // namespace platform::display

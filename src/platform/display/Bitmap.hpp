#pragma once

#include "platform/display/BitmapData.hpp"
#include "platform/display/DisplayObject.hpp"

namespace platform::display {

// Shows a BitmapData at its pixel size from (0, 0).
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(BitmapDataPtr data = nullptr, bool smoothing = false)
        : bitmapData_(std::move(data)), smoothing_(smoothing) {}

    const BitmapDataPtr& bitmapData() const { return bitmapData_; }
    void setBitmapData(BitmapDataPtr d);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v);

    std::string className() const override { return "Bitmap"; }

protected:
    Rectangle ownBounds() const override;
    bool hitTestOwn(double x, double y) const override { return ownBounds().contains(x, y); }
    void renderOwn(cairo_t* cr) const override;

private:
    BitmapDataPtr bitmapData_;
    bool smoothing_ = false;
    // The data this bitmap last told that it shows it (compared only, never followed).
    mutable const BitmapData* notedData_ = nullptr;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

}  // namespace platform::display

/*
 * Shows one library picture in a bitmap part, stretched to the control's size. A new path only
 * marks the data invalid; the next update() fetches the picture, raises an event for the outcome,
 * then measures and scales.
 */
#include "platform/ui/controls/AssetLoader.hpp"

#include "platform/ui/controls/AssetLibrary.hpp"

namespace platform::ui {

AssetLoader::AssetLoader(std::optional<std::string> source) : source_(std::move(source)) { setFocusEnabled(false); }

void AssetLoader::setSource(std::optional<std::string> v) {
    if (v == source_) return;
    source_ = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

// The whole box takes the pointer, also where the picture is transparent.
bool AssetLoader::hitTestOwn(double x, double y) const {
    return x >= 0 && y >= 0 && x < actualWidth() && y < actualHeight();
}

void AssetLoader::initialize() {
    bitmap_ = std::make_shared<display::Bitmap>(nullptr, true);
    addPart(bitmap_);
}

void AssetLoader::update() {
    if (isInvalid(InvalidationFlag::Data)) {
        // Kept for comparison, so a new path that yields the very same picture object raises no
        // second "complete".
        auto previous = bitmapData_;
        bitmapData_ = source_ ? AssetLibrary::getInstance()->getBitmapData(*source_) : nullptr;
        bitmap_->setBitmapData(bitmapData_);
        if (source_ && !bitmapData_) dispatchEvent(IO_ERROR);
        else if (bitmapData_ && bitmapData_ != previous) dispatchEvent(runtime::Event::COMPLETE);
    }
    const double pw = originalSourceWidth(), ph = originalSourceHeight();
    double w = pw, h = ph;
    // A 200 by 100 picture with an explicit width of 50 gets a height of 100 * 50 / 200 = 25.
    if (explicitWidth() && !explicitHeight() && pw > 0) h = ph * *explicitWidth() / pw;
    if (explicitHeight() && !explicitWidth() && ph > 0) w = pw * *explicitHeight() / ph;
    saveMeasurements(w, h);
    if (pw > 0 && ph > 0) {
        bitmap_->setScaleX(actualWidth() / pw);
        bitmap_->setScaleY(actualHeight() / ph);
    }
}

}  // namespace platform::ui

#pragma once

#include <optional>
#include <string>

#include "platform/display/Bitmap.hpp"
#include "platform/ui/core/UIControl.hpp"

namespace platform::ui {

// A picture from the asset library, by path. Without a size of its own it takes the picture's;
// with one it shows the picture at that size (with one dimension given, the other keeps the
// picture's proportions). Raises "complete" once a picture shows and "ioError" when the source
// cannot be loaded (the loader then shows nothing and keeps its size).
class AssetLoader : public UIControl {
public:
    static inline const runtime::EventType<runtime::Event> IO_ERROR{"ioError"};

    explicit AssetLoader(std::optional<std::string> source = std::nullopt);

    const std::optional<std::string>& source() const { return source_; }
    void setSource(std::optional<std::string> v);
    // The picture shown (null: none).
    const display::BitmapDataPtr& bitmapData() const { return bitmapData_; }
    double originalSourceWidth() const { return bitmapData_ ? bitmapData_->width() : 0; }
    double originalSourceHeight() const { return bitmapData_ ? bitmapData_->height() : 0; }

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(AssetLoader)); }
    std::string className() const override { return "AssetLoader"; }

protected:
    void initialize() override;
    void update() override;
    bool isSkinPart(const display::DisplayObject* o) const override { return bitmap_ && o == bitmap_.get(); }
    bool hitTestOwn(double x, double y) const override;

private:
    std::optional<std::string> source_;
    display::BitmapDataPtr bitmapData_;
    display::BitmapPtr bitmap_;
};

using AssetLoaderPtr = std::shared_ptr<AssetLoader>;

}  // namespace platform::ui

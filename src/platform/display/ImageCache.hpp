#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/display/BitmapData.hpp"

namespace platform::display {

// Decoded pictures by name, so that each file or embedded resource is decoded once. A picture
// that is missing or does not decode is remembered as such (null) and reported once.
class ImageCache {
public:
    static std::shared_ptr<ImageCache> getInstance();
    static void resetForTests();

    // A picture file; a relative path is taken from the base folder (the program's folder).
    BitmapDataPtr file(const std::string& path);
    // A resource compiled into the program.
    BitmapDataPtr resource(const std::string& name);

    const std::string& baseFolder() const { return baseFolder_; }
    void setBaseFolder(std::string folder) { baseFolder_ = std::move(folder); }
    void clear() { files_.clear(), resources_.clear(); }

    ImageCache();

private:
    std::string baseFolder_;
    std::unordered_map<std::string, BitmapDataPtr> files_;
    std::unordered_map<std::string, BitmapDataPtr> resources_;
};

}  // namespace platform::display

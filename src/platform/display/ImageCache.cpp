/*
 * Loads pictures from disk or from embedded resources, decodes them and returns the same result on
 * later requests. One cache sits in a slot of the current DisplayContext and is made on first use.
 * Failures are stored too, as null, so a missing picture is looked for and warned about once per
 * key.
 */
#include "platform/display/ImageCache.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/display/DisplayContext.hpp"
#include "platform/runtime/Diagnostics.hpp"
#include "platform/runtime/Resources.hpp"

namespace platform::display {

namespace {

// Returns a reference, so getInstance and resetForTests change the context's own pointer.
std::shared_ptr<ImageCache>& slot() { return DisplayContext::current().imageCache(); }

std::string programFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Falls back to the working directory if the link cannot be read.
    return ec ? std::string(".") : exe.parent_path().string();
}

}  // namespace

ImageCache::ImageCache() : baseFolder_(programFolder()) {}

std::shared_ptr<ImageCache> ImageCache::getInstance() {
    if (!slot()) slot() = std::make_shared<ImageCache>();
    return slot();
}

void ImageCache::resetForTests() { slot().reset(); }

BitmapDataPtr ImageCache::file(const std::string& path) {
    // The key is the path as given, before the base folder is added, so a relative and an absolute
    // spelling of one file are separate entries.
    if (auto it = files_.find(path); it != files_.end()) return it->second;
    std::filesystem::path p(path);
    if (p.is_relative()) p = std::filesystem::path(baseFolder_) / p;
    BitmapDataPtr bd;
    std::ifstream in(p, std::ios::binary);
    if (in) {
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bd = BitmapData::fromPngBytes(bytes);
        if (!bd) runtime::diagnosticWarning("Picture could not be decoded: " + p.string());
    } else {
        runtime::diagnosticWarning("Picture not found: " + p.string());
    }
    files_[path] = bd;
    return bd;
}

BitmapDataPtr ImageCache::resource(const std::string& name) {
    if (auto it = resources_.find(name); it != resources_.end()) return it->second;
    BitmapDataPtr bd;
    if (auto bytes = runtime::Resources::get(name)) {
        bd = BitmapData::fromPngBytes(*bytes);
        if (!bd) runtime::diagnosticWarning("Embedded picture could not be decoded: " + name);
    } else {
        runtime::diagnosticWarning("Embedded picture not found: " + name);
    }
    resources_[name] = bd;
    return bd;
}

}  // namespace platform::display

/*
 * Finds bitmaps by relative path, either under a root folder or among the embedded resources,
 * optionally limited to the paths a manifest lists. Choosing a source drops the manifest and the
 * record of reported paths, so the manifest has to be loaded after the source is set. A lookup
 * checks the path's form, then the manifest, and only then asks the image cache. Failures are
 * logged and come back as false or null.
 */
#include "platform/ui/controls/AssetLibrary.hpp"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/display/ImageCache.hpp"
#include "platform/runtime/Diagnostics.hpp"
#include "platform/runtime/Resources.hpp"
#include "platform/ui/core/UiContext.hpp"

namespace platform::ui {

namespace {

// Created on first use and kept in the current UiContext, so each context has its own library.
std::shared_ptr<AssetLibrary>& instance() {
    auto& slot = UiContext::current().assets();
    if (!slot) slot = std::make_shared<AssetLibrary>();
    return slot;
}

// Relative, without "." or ".." steps: the only paths that stay under the root.
bool safeRelative(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    // Compares whole path steps: "a/../b" is refused, while "a..b/c.png" passes.
    for (const auto& part : std::filesystem::path(path))
        if (part == ".." || part == ".") return false;
    return true;
}

}  // namespace

std::shared_ptr<AssetLibrary> AssetLibrary::getInstance() { return instance(); }
void AssetLibrary::resetForTests() { instance() = std::make_shared<AssetLibrary>(); }

// Both belong to the previous source: its list would refuse the new one's paths, and its record
// would silence their first warnings.
void AssetLibrary::forget() {
    manifest_.reset();
    reported_.clear();
}

void AssetLibrary::setRootPath(std::string folder) {
    rootPath_ = std::move(folder);
    forget();
}

void AssetLibrary::useEmbeddedResources() {
    rootPath_.reset();
    forget();
}

bool AssetLibrary::loadManifest() {
    std::string where, text;
    if (rootPath_) {
        const auto file = std::filesystem::path(*rootPath_) / MANIFEST_PATH;
        where = file.string();
        std::ifstream in(file);
        if (!in) {
            runtime::diagnosticWarning("The asset manifest " + where + " cannot be opened");
            return false;
        }
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        where = "embedded " + MANIFEST_PATH;
        const auto bytes = runtime::Resources::get(MANIFEST_PATH);
        if (!bytes) {
            runtime::diagnosticWarning("The asset manifest " + where + " is not in the program");
            return false;
        }
        text = *bytes;
    }
    try {
        const auto json = nlohmann::json::parse(text);
        std::set<std::string> listed;
        for (const auto& entry : json.at("assets")) {
            // An entry is either the path itself or an object with a "path" string; anything else
            // throws and fails the whole load.
            const std::string path = entry.is_string() ? entry.get<std::string>() : entry.at("path").get<std::string>();
            if (safeRelative(path)) listed.insert(path);
            else runtime::diagnosticWarning("The asset manifest lists a path outside its folder: " + path);
        }
        // Assigned only once every entry has been read, so a failed load leaves the earlier
        // manifest in force.
        manifest_ = std::move(listed);
        return true;
    } catch (const std::exception& e) {
        runtime::diagnosticWarning("The asset manifest " + where + " cannot be read: " + e.what());
        return false;
    }
}

// Without a manifest every path counts as listed; a loaded but empty one lists none.
bool AssetLibrary::isListed(const std::string& path) const { return !manifest_ || manifest_->contains(path); }

display::BitmapDataPtr AssetLibrary::getBitmapData(const std::string& path) {
    auto refuse = [&](const std::string& why) -> display::BitmapDataPtr {
        // The insert succeeds only the first time, so a path requested again and again is warned
        // about once.
        if (reported_.insert(path).second) runtime::diagnosticWarning("Asset " + path + ": " + why);
        return nullptr;
    };
    if (!safeRelative(path)) return refuse("the path leaves the asset folder");
    if (!isListed(path)) return refuse("not listed in the asset manifest");
    // The image cache says once per name that a picture is missing or does not decode.
    auto cache = display::ImageCache::getInstance();
    auto bitmap = rootPath_ ? cache->file((std::filesystem::path(*rootPath_) / path).string()) : cache->resource(path);
    // An empty bitmap is turned into null, so callers have one failure value to test.
    if (!bitmap || bitmap->isEmpty()) return nullptr;
    return bitmap;
}

}  // namespace platform::ui

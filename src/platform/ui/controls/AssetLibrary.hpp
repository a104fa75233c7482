#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/display/BitmapData.hpp"

namespace platform::ui {

// The pictures the screens load by path ("theme/images/icoActive.png"), listed in the asset
// manifest ("manifest/default.json"). They come from the program's embedded resources, where the
// build puts them under those paths, unless a root folder is set, in which case they are files
// below it. Once a manifest is loaded, only what it lists is loaded; without one, any picture
// is. A path that leaves the root (absolute, or with "." or "..") is refused. Each picture is
// decoded once.
class AssetLibrary {
public:
    static std::shared_ptr<AssetLibrary> getInstance();
    static void resetForTests();

    // Files below `folder` from now on; the manifest loaded so far is dropped.
    void setRootPath(std::string folder);
    // Back to the embedded resources (the start state); the manifest loaded so far is dropped.
    void useEmbeddedResources();
    bool usesEmbeddedResources() const { return !rootPath_; }
    const std::optional<std::string>& rootPath() const { return rootPath_; }

    // Reads the manifest, {"name": …, "assets": [{"path": …}, …]} (plain path strings are
    // accepted too), from the embedded resources or from below the root. False, with a
    // diagnostic, when it is missing or cannot be read; the library then keeps what it had.
    bool loadManifest();
    bool hasManifest() const { return manifest_.has_value(); }
    bool isListed(const std::string& path) const;

    // The picture at the path; null when it is not listed, leaves the root, is missing or is not
    // a PNG. Each such path is reported once (a missing or broken picture by the image cache).
    display::BitmapDataPtr getBitmapData(const std::string& path);

    static inline const std::string MANIFEST_PATH = "manifest/default.json";

private:
    void forget();
    std::optional<std::string> rootPath_;
    std::optional<std::set<std::string>> manifest_;
    std::set<std::string> reported_;
};

}  // namespace platform::ui

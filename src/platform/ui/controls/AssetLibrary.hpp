#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/display/BitmapData.hpp"

namespace platform::ui {

// The pictures beside the program, found by their path relative to a root folder and listed
// in the asset manifest ("manifest/default.json" under the root). Once a manifest is loaded,
// only what it lists is loaded; without one, any picture under the root is. A path that leaves
// the root (absolute, or with "..") is refused. Each picture is decoded once.
class AssetLibrary {
public:
    static std::shared_ptr<AssetLibrary> getInstance();
    static void resetForTests();

    const std::string& rootPath() const { return rootPath_; }
    void setRootPath(std::string folder);
    // Reads "manifest/default.json" under the root: {"name": …, "assets": [{"path": …}, …]}
    // (plain path strings are accepted too). False, with a diagnostic, when it is missing or
    // cannot be read; the library then keeps what it had.
    bool loadManifest();
    bool hasManifest() const { return manifest_.has_value(); }
    bool isListed(const std::string& path) const;

    // The picture at the path; null (reported once per path) when it is not listed, not under
    // the root, missing or not a PNG.
    display::BitmapDataPtr getBitmapData(const std::string& path);

    static inline const std::string MANIFEST_PATH = "manifest/default.json";

private:
    std::string rootPath_;
    std::optional<std::set<std::string>> manifest_;
    std::set<std::string> reported_;
};

}  // namespace platform::ui

/*
 * Fills a picture with pixels while it is being constructed: the constructor fetches the PNG bytes
 * by resource name, decodes them and takes over the result. Either step can fail; the constructor
 * then returns early, leaving the 0 by 0 bitmap it began with, and reports through warnOnce, whose
 * set of names lasts for the run.
 */
#include "shared/themes/assets/EmbeddedPicture.hpp"

#include <algorithm>
#include <set>

#include "core/logging/Logger.hpp"
#include "platform/runtime/Resources.hpp"

namespace shared::themes::assets {

namespace {

// Pictures are built by style functions, on the main thread only.
std::set<std::string>& reported() {
    static std::set<std::string> names;
    return names;
}

void warnOnce(const std::string& name, const std::string& why) {
    // The name alone is the key, so a second failure of the same resource stays silent even for a
    // different reason.
    if (reported().insert(name).second) core::logging::Logger::warning("Picture " + name + " " + why);
}

}  // namespace

std::string EmbeddedPictureBase::resourceNameFor(std::string_view dottedClassName) {
    std::string name(dottedClassName);
    std::replace(name.begin(), name.end(), '.', '_');
    return "__ASSET__:bitmap_" + name;
}

void EmbeddedPictureBase::resetWarningsForTests() { reported().clear(); }

EmbeddedPictureBase::EmbeddedPictureBase(const std::string& resourceName, bool transparent, std::uint32_t fillColor)
    : BitmapData(0, 0, transparent, fillColor) {
    const auto bytes = platform::runtime::Resources::get(resourceName);
    if (!bytes) {
        warnOnce(resourceName, "is not in the program: it shows as an empty picture");
        return;
    }
    auto decoded = BitmapData::fromPngBytes(*bytes);
    if (!decoded || decoded->isEmpty()) {
        warnOnce(resourceName, "cannot be decoded: it shows as an empty picture");
        return;
    }
    takePixels(*decoded);
}

}  // namespace shared::themes::assets

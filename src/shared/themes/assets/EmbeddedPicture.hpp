#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display/BitmapData.hpp"

namespace shared::themes::assets {

// What every picture class shares: at construction it looks its PNG up in the program's
// embedded resources and decodes it afresh, so that no two pictures share pixels. A resource
// that is missing or does not decode leaves an empty picture (0 by 0, drawing nothing) and one
// WARNING per resource name for the run.
class EmbeddedPictureBase : public platform::display::BitmapData {
public:
    // "__ASSET__:bitmap_" followed by the class's dotted name with "_" for every ".".
    static std::string resourceNameFor(std::string_view dottedClassName);
    // Forgets which names were reported, so a test sees the warning again.
    static void resetWarningsForTests();

protected:
    EmbeddedPictureBase(const std::string& resourceName, bool transparent, std::uint32_t fillColor);
};

// One class per picture derives from this with its own name: `class RedLockIcon : public
// EmbeddedPicture<RedLockIcon>` with `static constexpr std::string_view DOTTED_NAME`.
template <class Self>
class EmbeddedPicture : public EmbeddedPictureBase {
public:
    // The picture keeps its own size: the width and height given are accepted and ignored.
    EmbeddedPicture([[maybe_unused]] int width, [[maybe_unused]] int height, bool transparent = true,
                    std::uint32_t fillColor = 0xFFFFFFFF)
        : EmbeddedPictureBase(resourceName(), transparent, fillColor) {}

    // Read at every construction; a test may point it elsewhere.
    static std::string& resourceName() {
        static std::string name = resourceNameFor(Self::DOTTED_NAME);
        return name;
    }

    std::string className() const override {
        const auto dot = Self::DOTTED_NAME.rfind('.');
        return std::string(Self::DOTTED_NAME.substr(dot + 1));
    }
};

}  // namespace shared::themes::assets

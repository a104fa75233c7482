#pragma once

#include <string_view>

#include "shared/themes/assets/EmbeddedPicture.hpp"

// The product theme's compiled-in pictures (art/icons/ holds their drawings).

namespace shared::themes::korvel::assets {

using shared::themes::assets::EmbeddedPicture;

// The product's word mark in two tones on a transparent ground (104 x 28).
class KorvelLogo : public EmbeddedPicture<KorvelLogo> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.korvel.themes.assets.KorvelLogo";
    using EmbeddedPicture::EmbeddedPicture;
};

// A settings button face: a dark gear holding a small blue one (38 x 28, opaque).
class SettingsButtonIcon : public EmbeddedPicture<SettingsButtonIcon> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.korvel.themes.assets.SettingsButtonIcon";
    using EmbeddedPicture::EmbeddedPicture;
};

}  // namespace shared::themes::korvel::assets

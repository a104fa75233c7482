#pragma once

#include <string_view>

#include "shared/themes/assets/EmbeddedPicture.hpp"

namespace shared::themes::assets::images {

// A light-blue disc with a white cross (43 x 41): the search bar's clear button.
class CrossBlueIcon : public EmbeddedPicture<CrossBlueIcon> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.images.CrossBlueIcon";
    using EmbeddedPicture::EmbeddedPicture;
};

}  // namespace shared::themes::assets::images

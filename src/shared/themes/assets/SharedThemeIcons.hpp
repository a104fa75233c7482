#pragma once

#include <string_view>

#include "shared/themes/assets/EmbeddedPicture.hpp"

// The shared theme's compiled-in pictures, one class each (art/icons/ holds their drawings).
// Construct one with any width and height: it is always the picture's own size.

namespace shared::themes::assets {

// A closed padlock with a light-red body (14 x 17): a firewall that refused or is not connected.
class RedLockIcon : public EmbeddedPicture<RedLockIcon> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.RedLockIcon";
    using EmbeddedPicture::EmbeddedPicture;
};

// The same padlock with a light-green body: an authorised firewall.
class GreenLockIcon : public EmbeddedPicture<GreenLockIcon> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.GreenLockIcon";
    using EmbeddedPicture::EmbeddedPicture;
};

// The same padlock with a light-grey body.
class GreyLockIcon : public EmbeddedPicture<GreyLockIcon> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.GreyLockIcon";
    using EmbeddedPicture::EmbeddedPicture;
};

// A glossy silver-blue disc with circular arrows (16 x 16): a firewall connecting.
class RefreshIcon : public EmbeddedPicture<RefreshIcon> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.RefreshIcon";
    using EmbeddedPicture::EmbeddedPicture;
};

// A crimson cross (10 x 10): the close button of the selected tab.
class TabCloseIcon : public EmbeddedPicture<TabCloseIcon> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.TabCloseIcon";
    using EmbeddedPicture::EmbeddedPicture;
};

// A dark-grey cross (10 x 10): the close button of the other tabs.
class TabCloseIconNonSelect : public EmbeddedPicture<TabCloseIconNonSelect> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.TabCloseIconNonSelect";
    using EmbeddedPicture::EmbeddedPicture;
};

// A flat light-grey star (29 x 30): a list file that is not a favourite.
class BookmarkToggleNormal : public EmbeddedPicture<BookmarkToggleNormal> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.BookmarkToggleNormal";
    using EmbeddedPicture::EmbeddedPicture;
};

// A shaded yellow-green star (29 x 30): a favourite list file.
class BookmarkToggleSelected : public EmbeddedPicture<BookmarkToggleSelected> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.BookmarkToggleSelected";
    using EmbeddedPicture::EmbeddedPicture;
};

// Two rows, light grey over faint white (19 x 2): the line under grid and list rows.
class BGListDivider : public EmbeddedPicture<BGListDivider> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.BGListDivider";
    using EmbeddedPicture::EmbeddedPicture;
};

// A grey shadow strip (14 x 9, opaque), tiled under the section header.
class BGSectionButtonBottom : public EmbeddedPicture<BGSectionButtonBottom> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.BGSectionButtonBottom";
    using EmbeddedPicture::EmbeddedPicture;
};

// A black disc with a white rim and cross (28 x 28).
class BigCloseIcon : public EmbeddedPicture<BigCloseIcon> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.BigCloseIcon";
    using EmbeddedPicture::EmbeddedPicture;
};

// A browse button face with a folder under a magnifying glass (48 x 28).
class BrowseButtonIcon : public EmbeddedPicture<BrowseButtonIcon> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.BrowseButtonIcon";
    using EmbeddedPicture::EmbeddedPicture;
};

// A open software box with a disc in front (135 x 151): the update dialog.
class InstallSoftwareIcon : public EmbeddedPicture<InstallSoftwareIcon> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.InstallSoftwareIcon";
    using EmbeddedPicture::EmbeddedPicture;
};

// A line drawing of a framed picture (106 x 83).
class ImagePlaceholderIcon : public EmbeddedPicture<ImagePlaceholderIcon> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.ImagePlaceholderIcon";
    using EmbeddedPicture::EmbeddedPicture;
};

// A arrow leaving a dark square on mid grey (22 x 17, opaque).
class LogoutIcon : public EmbeddedPicture<LogoutIcon> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.LogoutIcon";
    using EmbeddedPicture::EmbeddedPicture;
};

// The same on white, with a white arrow (22 x 17, opaque).
class LogoutIconHover : public EmbeddedPicture<LogoutIconHover> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.LogoutIconHover";
    using EmbeddedPicture::EmbeddedPicture;
};

// A grey gear on dark ground (25 x 25, opaque).
class HeaderSettingsIcon : public EmbeddedPicture<HeaderSettingsIcon> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.HeaderSettingsIcon";
    using EmbeddedPicture::EmbeddedPicture;
};

// The same gear in white (25 x 25, opaque).
class HeaderSettingsIconHover : public EmbeddedPicture<HeaderSettingsIconHover> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.HeaderSettingsIconHover";
    using EmbeddedPicture::EmbeddedPicture;
};

// A green check mark with a darker edge (24 x 18).
class BtnVerifiedIcon : public EmbeddedPicture<BtnVerifiedIcon> {
public:
    static constexpr std::string_view DOTTED_NAME = "net.halvoric.shared.themes.assets.BtnVerifiedIcon";
    using EmbeddedPicture::EmbeddedPicture;
};

}  // namespace shared::themes::assets

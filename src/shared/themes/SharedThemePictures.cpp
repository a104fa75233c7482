// The shared theme's picture buttons and picture groups: a compiled-in picture painted as the
// background of the control.

#include <algorithm>
#include <cmath>

#include "platform/display/Matrix.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/themes/StyleParts.hpp"
#include "shared/themes/assets/SharedThemeIcons.hpp"
#include "shared/themes/assets/images/CrossBlueIcon.hpp"

namespace shared::themes {

using namespace platform::ui;
using namespace parts;
using platform::display::Matrix;

namespace {

// The close button of a tab: its picture, and a transparent rectangle one pixel wider on every
// side that the pointer can hit. The button carries one such rectangle however often it is
// styled; a restyle by another look takes it away again.
template <class Picture>
void tabCloseButton(Button& button) {
    auto skin = pictureSkin<Picture>(button);
    button.setBackgroundSkin(skin);
    static const std::string name = "tabCloseMargin";
    for (const auto& child : button.children())
        if (child->name() == name) return;
    auto margin = rectangle(solid(0xFFFFFF, 0));
    margin->setName(name);
    margin->setWidth(skin->width() + 2);
    margin->setHeight(skin->height() + 2);
    if (!button.setStyle(name, [&button, weak = std::weak_ptr(margin)] {
            if (auto m = weak.lock()) button.removeChild(m);
        }))
        return;
    button.addChild(margin);
}

}  // namespace

void SharedTheme::setImageCrossBlueButtonStyles(Button& button) const {
    auto picture = std::make_shared<assets::images::CrossBlueIcon>(0, 0);
    // Stretched to cover the button at its size now; a dimension without a size (or a picture
    // that is missing) keeps the picture's own scale, so the matrix stays invertible.
    Matrix matrix;
    const double sx = picture->width() > 0 && button.width() > 0 ? button.width() / picture->width() : 1;
    const double sy = picture->height() > 0 && button.height() > 0 ? button.height() / picture->height() : 1;
    matrix.scale(sx, sy);
    auto skin = rectangle(std::nullopt);
    skin->setFill(FillStyle::bitmapFill(picture, matrix, true));
    skin->setWidth(button.width());
    skin->setHeight(button.height());
    button.setBackgroundSkin(skin);
}

void SharedTheme::setImageRefreshButtonStyles(Button& button) const { showPicture<assets::RefreshIcon>(button); }
void SharedTheme::setImageBigCloseButtonStyles(Button& button) const { showPicture<assets::BigCloseIcon>(button); }
void SharedTheme::setImageRedLayoutStyles(LayoutGroup& group) const { showPicture<assets::RedLockIcon>(group); }
void SharedTheme::setImageGreenLayoutStyles(LayoutGroup& group) const { showPicture<assets::GreenLockIcon>(group); }
void SharedTheme::setImageGreyLayoutStyles(LayoutGroup& group) const { showPicture<assets::GreyLockIcon>(group); }
void SharedTheme::setImageInstallSoftwareStyles(LayoutGroup& group) const {
    showPicture<assets::InstallSoftwareIcon>(group);
}
void SharedTheme::setImageSectionHeaderShadowStyles(LayoutGroup& group) const {
    showPicture<assets::BGSectionButtonBottom>(group, true);
}
void SharedTheme::setImagePlaceholderStyles(LayoutGroup& group) const {
    showPicture<assets::ImagePlaceholderIcon>(group);
}
void SharedTheme::setZELQListBrowseButtonStyles(Button& button) const { showPicture<assets::BrowseButtonIcon>(button); }
void SharedTheme::setTabCloseButtonStyles(Button& button) const { tabCloseButton<assets::TabCloseIcon>(button); }
void SharedTheme::setTabCloseButtonNonSelectedStyles(Button& button) const {
    tabCloseButton<assets::TabCloseIconNonSelect>(button);
}

}  // namespace shared::themes

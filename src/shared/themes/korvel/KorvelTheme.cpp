/*
 * Holds the application's one theme and adds a few looks to those of the shared theme. The
 * constructor ties variant names to picture functions, initializeTheme keeps the new theme in
 * slot() and hands it to the kit, and instance() reads the same slot.
 */
#include "shared/themes/korvel/KorvelTheme.hpp"

#include "platform/display/Matrix.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "shared/themes/StyleParts.hpp"
#include "shared/themes/korvel/assets/KorvelThemeIcons.hpp"

namespace shared::themes::korvel {

using namespace platform::ui;
using namespace parts;

namespace {

std::shared_ptr<KorvelTheme>& slot() {
    static std::shared_ptr<KorvelTheme> theme;
    return theme;
}

}  // namespace

void KorvelTheme::initializeTheme() {
    if (slot()) return;
    slot() = std::make_shared<KorvelTheme>();
    // The slot is filled first, so instance() already returns the theme while the kit is
    // installing it.
    Theme::setTheme(slot());
}

std::shared_ptr<KorvelTheme> KorvelTheme::instance() { return slot(); }

// Once the slot is empty, the next initializeTheme builds and installs a new theme.
void KorvelTheme::resetForTests() { slot().reset(); }

KorvelTheme::KorvelTheme() {
    registerStyle("LayoutGroup", IMAGE_VARIANT_KORVEL_LOGO, "setHeaderKorvelLogoStyles",
                  &KorvelTheme::setHeaderKorvelLogoStyles);
    registerStyle("Button", IMAGE_VARIANT_SETTINGS_BUTTON, "setSettingsButtonStyles",
                  &KorvelTheme::setSettingsButtonStyles);
}

void KorvelTheme::setHeaderKorvelLogoStyles(LayoutGroup& group) const { showPicture<assets::KorvelLogo>(group); }

void KorvelTheme::setSettingsButtonStyles(Button& button) const { showPicture<assets::SettingsButtonIcon>(button); }

void KorvelTheme::setKorvelTabbarTabStyles(ToggleButton& button) const {
    applyKitStyle(button, typeid(ToggleButton), std::nullopt);
    // Other devices keep the kit's plain toggle button look; the values below override it on an
    // iPad only.
    if (!isIPad) return;
    button.setTextFormat(Format{.font = DEFAULT_FONT, .size = double(DEFAULT_FONT_SIZE()), .color = 0x000000});
    button.setMinHeight(50);
    button.setPaddingRight(14);
    button.setPaddingLeft(14);
}

}  // namespace shared::themes::korvel

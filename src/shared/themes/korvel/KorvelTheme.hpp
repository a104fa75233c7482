#pragma once

#include <memory>
#include <string>

#include "shared/themes/SharedTheme.hpp"

namespace platform::ui {
class Button;
class LayoutGroup;
class ToggleButton;
}  // namespace platform::ui

namespace shared::themes::korvel {

// The theme the application installs: the shared theme with every style function of its own,
// and two picture looks of the product besides (its word mark and a settings button).
class KorvelTheme : public SharedTheme {
public:
    static inline const std::string IMAGE_VARIANT_KORVEL_LOGO = "image-header-korvel-logo";
    static inline const std::string IMAGE_VARIANT_SETTINGS_BUTTON = "image-settings-button";

    // Creates the one theme and installs it as the theme of every control; later calls do
    // nothing. The main application class calls it once, before any screen exists.
    static void initializeTheme();
    // The theme initializeTheme created (null before).
    static std::shared_ptr<KorvelTheme> instance();
    // Forgets the theme (the kit keeps it installed until Theme::resetForTests). For tests.
    static void resetForTests();

    KorvelTheme();

    void setHeaderKorvelLogoStyles(platform::ui::LayoutGroup& group) const;
    void setSettingsButtonStyles(platform::ui::Button& button) const;
    // The tab look for tablets; nothing registers it.
    void setKorvelTabbarTabStyles(platform::ui::ToggleButton& button) const;

    std::string className() const override { return "KorvelTheme"; }
};

}  // namespace shared::themes::korvel

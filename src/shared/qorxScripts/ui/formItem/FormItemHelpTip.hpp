#pragma once

#include <optional>
#include <string>

#include "platform/display/Handle.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/controls/FormItem.hpp"

namespace shared::qorxScripts::ui::formItem {

// A form row with a small help icon right of its field; moving the pointer onto the icon pops up
// a callout with the row's help text. Without a help text the row has no icon.
class FormItemHelpTip : public platform::ui::FormItem {
public:
    static inline const std::string HELP_ICON_PATH = "theme/images/icoGlobe.png";

    explicit FormItemHelpTip(std::optional<std::string> text = std::nullopt,
                             std::optional<std::string> helpTipText = std::nullopt,
                             platform::display::DisplayObjectPtr content = nullptr, bool required = false);

    // Read when the icon is made and each time the tip shows.
    std::optional<std::string> helpTipText;

    platform::ui::AssetLoaderPtr helpIcon() const { return imgHelpIcon.lock(); }

    std::string className() const override { return "FormItemHelpTip"; }

protected:
    void initialize() override;
    void update() override;

private:
    void onHelpIconOver(platform::runtime::Event& e);
    platform::display::Handle<platform::ui::AssetLoader> imgHelpIcon;
};

}  // namespace shared::qorxScripts::ui::formItem

#pragma once

#include <memory>

#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/ui/style/Theme.hpp"
#include "shared/feathers/controls/TitleWindow.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace korvel::testing {

// The look the product theme gives title windows and rounded containers, for the renderings of
// the shell's dialogs that a person looks at; the tests of behaviour run on the fallback theme.
inline std::shared_ptr<platform::ui::ClassVariantTheme> shellLookTheme() {
    using namespace platform::ui;
    using shared::feathers::controls::TitleWindow;
    auto theme = std::make_shared<ClassVariantTheme>();
    auto& p = *theme->styleProvider();
    p.setStyleFunction<TitleWindow>(std::nullopt, [](TitleWindow& w) {
        auto skin =
            std::make_shared<RectangleSkin>(FillStyle::solidColor(0xFFFFFF), LineStyle::solidColor(1, 0x666666));
        skin->setCornerRadius(6);
        w.setBackgroundSkin(skin);
        w.setPadding(1);
        w.setFixedScrollBars(true);
    });
    p.setStyleFunction<LayoutGroup>(TitleWindow::CHILD_VARIANT_HEADER, [](LayoutGroup& g) {
        g.setBackgroundSkin(std::make_shared<RectangleSkin>(FillStyle::verticalGradient(0xEAEAEA, 0xD9D9D9)));
    });
    p.setStyleFunction<Label>(TitleWindow::CHILD_VARIANT_TITLE, [](Label& l) {
        l.setTextFormat(platform::text::TextFormat("_sans", 11.0, 0x292929u, true));
    });
    p.setStyleFunction<LayoutGroup>(
        shared::themes::SharedTheme::THEME_VARIANT_NATIVE_ROUNDED_CONTAINER, [](LayoutGroup& g) {
            auto skin =
                std::make_shared<RectangleSkin>(FillStyle::solidColor(0xFFFFFF), LineStyle::solidColor(1, 0xCCCCCC));
            skin->setCornerRadius(6);
            g.setBackgroundSkin(skin);
        });
    return theme;
}

}  // namespace korvel::testing

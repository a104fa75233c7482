// The shared theme's looks of the button-bar navigator, of the start screen's tab navigator and
// tab bar and of the logged-in window's tab bar.

#include "platform/ui/controls/TabBar.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/motion/EffectContext.hpp"
#include "platform/ui/navigators/TabNavigator.hpp"
#include "shared/qorxScripts/ui/buttonBarNavigator/ButtonBarNavigator.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/themes/StyleParts.hpp"

namespace shared::themes {

using namespace platform::ui;
using namespace parts;

void SharedTheme::setButtonBarNavigatorStyles(
    qorxScripts::ui::buttonBarNavigator::ButtonBarNavigator& navigator) const {
    // Like the tab navigator: an earlier section comes in from the left, a later one from the right.
    navigator.setPreviousTransition(SlideTransitionBuilder().setRight().build());
    navigator.setNextTransition(SlideTransitionBuilder().setLeft().build());
}

void SharedTheme::setKorvelTabNavigatorStyles(TabNavigator& navigator) const {
    navigator.setTabBarPosition(RelativePosition::Bottom);
    // An earlier tab comes in from the left, a later one from the right.
    navigator.setPreviousTransition(SlideTransitionBuilder().setRight().build());
    navigator.setNextTransition(SlideTransitionBuilder().setLeft().build());
}

void SharedTheme::setKorvelTabNavigatorTabBarStyles(TabBar& bar) const {
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setHorizontalAlign(HorizontalAlign::Center);
    bar.setLayout(layout);
}

void SharedTheme::setNativeTabbarStyles(TabBar& bar) const {
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setPaddingLeft(8);
    layout->setPaddingTop(5);
    bar.setLayout(layout);
    bar.setBackgroundSkin(rectangle(solid(0x4F4F4F)));
}

}  // namespace shared::themes

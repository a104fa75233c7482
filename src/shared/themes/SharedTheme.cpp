#include "shared/themes/SharedTheme.hpp"

#include "shared/qorxScripts/utils/Mobile.hpp"

namespace shared::themes {

SharedTheme::SharedTheme() : isIPad(qorxScripts::utils::Mobile::isIPad()) { DEFAULT_FONT_SIZE = isIPad ? 18 : 13; }

}  // namespace shared::themes

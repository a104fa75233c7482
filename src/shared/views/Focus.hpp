#pragma once

#include "platform/ui/core/UIControl.hpp"

namespace shared::views {

// Makes a control that acts on a click (a link, a picture in button mode) a Tab stop that Enter
// and Space press as a click does, so that a keyboard user reaches what a pointer user can.
void pressableByKeyboard(platform::ui::UIControl& control);

}  // namespace shared::views

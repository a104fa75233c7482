#pragma once

#include <memory>

#include "platform/ui/core/UIControl.hpp"

namespace shared::views {

// Shows or hides a part of a view together with its place in the layout, so that a hidden part
// takes no room.
inline void setShown(const std::shared_ptr<platform::ui::UIControl>& control, bool on) {
    control->setVisible(on);
    control->setIncludeInLayout(on);
}

}  // namespace shared::views

#pragma once

#include <memory>

#include "platform/ui/layout/LinearLayout.hpp"

namespace views::renderers {

// The state cells' one picture sits centred in the cell, two pixels above its bottom edge, so
// that it lines up with the text baseline of the row's other cells.
inline std::shared_ptr<platform::ui::HorizontalLayout> stateCellLayout() {
    auto layout = std::make_shared<platform::ui::HorizontalLayout>();
    layout->setHorizontalAlign(platform::ui::HorizontalAlign::Center);
    layout->setVerticalAlign(platform::ui::VerticalAlign::Middle);
    layout->setPaddingTop(0);
    layout->setPaddingRight(0);
    layout->setPaddingBottom(2);
    layout->setPaddingLeft(0);
    return layout;
}

}  // namespace views::renderers

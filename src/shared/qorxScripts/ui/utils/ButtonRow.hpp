#pragma once

#include <memory>
#include <vector>

#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/layout/LinearLayout.hpp"

namespace shared::qorxScripts::ui::utils {

// The row of the button bars: buttons side by side, `gap` apart, centred both ways.
inline std::shared_ptr<platform::ui::HorizontalLayout> centredButtonRow(int gap) {
    auto layout = std::make_shared<platform::ui::HorizontalLayout>();
    layout->setHorizontalAlign(platform::ui::HorizontalAlign::Center);
    layout->setVerticalAlign(platform::ui::VerticalAlign::Middle);
    layout->setGap(static_cast<double>(gap));
    return layout;
}

// The children a group lays out that are of type T, in order.
template <class T>
std::vector<std::shared_ptr<T>> itemsOfType(const platform::ui::LayoutGroup& group) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& item : group.items())
        if (auto t = std::dynamic_pointer_cast<T>(item)) out.push_back(t);
    return out;
}

}  // namespace shared::qorxScripts::ui::utils

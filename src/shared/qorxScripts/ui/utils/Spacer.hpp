#pragma once

#include "platform/ui/controls/LayoutGroup.hpp"

namespace shared::qorxScripts::ui::utils {

// An empty control of a fixed size: a gap in a layout.
class Spacer : public platform::ui::LayoutGroup {
public:
    explicit Spacer(int width = 1, int height = 1) {
        setWidth(width);
        setHeight(height);
    }
    std::string className() const override { return "Spacer"; }
};

}  // namespace shared::qorxScripts::ui::utils

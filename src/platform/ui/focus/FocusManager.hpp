#pragma once

#include <memory>

#include "platform/display/DisplayObject.hpp"

namespace platform::ui {

// Placeholder until the focus manager lands: controls ask for theirs by object.
class FocusManager {
public:
    static std::shared_ptr<FocusManager> forObject(const display::DisplayObject&) { return nullptr; }
};

}  // namespace platform::ui

#pragma once

#include <memory>

#include "platform/runtime/EventDispatcher.hpp"

namespace platform::ui {

// What a layout reads of one item beyond its size (percent sizes, anchors). Raises "change" on
// every real change, which makes the item's parent lay out again.
class LayoutData : public runtime::EventDispatcher {
public:
    std::string className() const override { return "LayoutData"; }

protected:
    void changed() { dispatchEvent(runtime::Event::CHANGE); }
};

using LayoutDataPtr = std::shared_ptr<LayoutData>;

}  // namespace platform::ui

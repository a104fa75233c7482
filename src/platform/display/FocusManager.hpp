#pragma once

#include <memory>
#include <vector>

#include "platform/display/InteractiveObject.hpp"

namespace platform::display {

class DisplayObjectContainer;

// The tab order of a display tree: every visible, tab-enabled object whose ancestors let Tab
// reach their children. Objects with a tab index (0 or more) come first, by index; the others
// follow in tree order (a container before its children, children in drawing order).
class FocusManager {
public:
    static std::vector<InteractiveObjectPtr> tabOrder(DisplayObjectContainer& root);
    // The object after (or, backwards, before) `from` in the tab order, wrapping around; the first
    // (or last) when `from` is not in the order; null when the order is empty.
    static InteractiveObjectPtr next(DisplayObjectContainer& root, const InteractiveObject* from, bool backwards);
};

}  // namespace platform::display

#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/DisplayObject.hpp"

namespace platform::ui {

class UIControl;

// A skin that follows the state of the control that shows it (fills per state, a view per
// state). The control hands itself over when it shows the skin and takes itself back after.
class StateObserver {
public:
    virtual ~StateObserver() = default;
    virtual void setStateContext(const std::shared_ptr<UIControl>& context) = 0;
};

// The size a skin had of its own before its control first stretched it: what the control
// measures itself against.
struct SkinMeasure {
    double width = 0;
    double height = 0;
    double minWidth = 0;
    double minHeight = 0;
    double maxWidth = std::numeric_limits<double>::infinity();
    double maxHeight = std::numeric_limits<double>::infinity();
};

// One slot of a control's own display (a background, an icon): shows one skin at a time as a
// child of the control at a given depth, remembers each skin's own size the first time it shows
// it, and sizes it on request.
class SkinHolder {
public:
    // Shows `skin` in place of the current one (nothing when null). `index`: the child index for
    // a new skin (0 is the bottom).
    void show(UIControl& owner, const display::DisplayObjectPtr& skin, int index = 0);
    const display::DisplayObjectPtr& current() const { return current_; }
    // The current skin's own size (zeros when none).
    SkinMeasure measure() const;
    // Places and sizes the current skin.
    void layout(double x, double y, double width, double height) const;
    bool holds(const display::DisplayObject* o) const { return current_ && current_.get() == o; }

private:
    SkinMeasure measureOf(const display::DisplayObjectPtr& skin);
    display::DisplayObjectPtr current_;
    std::vector<std::pair<std::weak_ptr<display::DisplayObject>, SkinMeasure>> known_;
};

}  // namespace platform::ui

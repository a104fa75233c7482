#pragma once

#include <map>
#include <memory>
#include <optional>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Stage.hpp"

namespace platform::ui {

// Who owns the pointer of a stage for the current gesture: the first control to claim it (a
// scroller dragging, an edge puller pulling) gets it, and the others see the claim and leave the
// gesture alone. Claims are by touch point, or for the mouse; a claim ends when it is removed.
class ExclusivePointer {
public:
    static std::shared_ptr<ExclusivePointer> forStage(const std::shared_ptr<display::Stage>& stage);

    // True when the object now owns the pointer (also when it owned it already).
    bool claimMouse(const display::DisplayObjectPtr& owner);
    bool claimTouch(int touchPointID, const display::DisplayObjectPtr& owner);
    display::DisplayObjectPtr getMouseClaim() const { return mouse_.lock(); }
    display::DisplayObjectPtr getTouchClaim(int touchPointID) const;
    void removeMouseClaim() { mouse_.reset(); }
    void removeTouchClaim(int touchPointID) { touches_.erase(touchPointID); }

private:
    std::weak_ptr<display::DisplayObject> mouse_;
    std::map<int, std::weak_ptr<display::DisplayObject>> touches_;
};

}  // namespace platform::ui

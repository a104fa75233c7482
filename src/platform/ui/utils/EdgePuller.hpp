#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/runtime/EventDispatcher.hpp"
#include "platform/ui/layout/Layout.hpp"

namespace platform::ui {

// Watches for a drag that starts near one edge of a target and pulls something in from that edge
// (the next or the previous page of a navigator). A drag that begins within activeBorderSize of
// the edge and moves away from it raises "opening" (cancelable: preventDefault ends the pull), then
// "change" at every move with pullDistance (0 to the target's size across the edge). On release
// beyond half the way the pull snaps open and raises "open"; otherwise it snaps back and raises
// "cancel". The snap takes snapDuration seconds on the frame loop's clock (0: at once), with
// "change" on the way. The pointer is the mouse only with simulateTouch, as there is no touch here.
class EdgePuller : public runtime::EventDispatcher {
public:
    static inline const runtime::EventType<runtime::Event> OPENING{"opening"};

    EdgePuller(const display::DisplayObjectPtr& target, RelativePosition pullableEdge = RelativePosition::Left,
               double activeBorderSize = 30);
    ~EdgePuller() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool v);
    bool simulateTouch() const { return simulateTouch_; }
    void setSimulateTouch(bool v) { simulateTouch_ = v; }
    double snapDuration() const { return snapDuration_; }
    void setSnapDuration(double seconds) { snapDuration_ = seconds < 0 ? 0 : seconds; }
    RelativePosition pullableEdge() const { return edge_; }
    double activeBorderSize() const { return activeBorderSize_; }

    // A pull (a drag or a snap) is under way.
    bool active() const { return dragging_ || snapping_; }
    bool opened() const { return opened_; }
    // Opens or closes without a pull, snapping over snapDuration; raises no "open" or "cancel".
    void setOpened(bool v);
    double pullDistance() const { return pullDistance_; }
    double maxPullDistance() const;
    // The touch point of the pull (none for the mouse) and whether the mouse stands in for one.
    std::optional<int> touchPointID() const { return std::nullopt; }
    bool touchPointIsSimulated() const { return dragging_; }

    std::string className() const override { return "EdgePuller"; }

private:
    void onMouseDown(display::MouseEvent& e);
    void onStageMove(display::MouseEvent& e);
    void onStageUp(display::MouseEvent& e);
    void onFrame(runtime::Event& e);
    void stopWatchingStage();
    void setPull(double distance);
    void snapTo(bool open, const std::string& eventAfter);
    double pullOf(double stageX, double stageY) const;

    std::weak_ptr<display::DisplayObject> target_;
    RelativePosition edge_;
    double activeBorderSize_;
    bool enabled_ = true;
    bool simulateTouch_ = false;
    double snapDuration_ = 0.5;
    bool pressed_ = false, dragging_ = false, snapping_ = false, opened_ = false;
    double startX_ = 0, startY_ = 0, pullDistance_ = 0;
    double snapFrom_ = 0, snapTo_ = 0, snapStartMs_ = 0;
    std::string snapEvent_;
    std::weak_ptr<display::Stage> stage_;
};

using EdgePullerPtr = std::shared_ptr<EdgePuller>;

}  // namespace platform::ui

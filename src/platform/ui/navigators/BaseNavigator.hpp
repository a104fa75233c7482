#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/motion/EffectContext.hpp"

namespace platform::ui {

// Events of the navigators.
struct NavigatorEvent {
    static inline const runtime::EventType<runtime::Event> TRANSITION_START{"transitionStart"};
    static inline const runtime::EventType<runtime::Event> TRANSITION_COMPLETE{"transitionComplete"};
    static inline const runtime::EventType<runtime::Event> TRANSITION_CANCEL{"transitionCancel"};
};

// What every navigator shares: a registry of items by ID, one of which is active and shows its
// view in the content area (the navigator's size less topContentOffset and bottomContentOffset),
// and the change from one active item to another, with a transition or at once. A subclass makes
// the views (getView) and takes them back (disposeView). Showing an item raises "change" at once,
// then "transitionStart" and, when the transition ends (at once without one), "transitionComplete";
// a transition that is stopped raises "transitionCancel" and the old item is active again. A new
// change while a transition runs first brings that transition to its end.
class BaseNavigator : public UIControl {
public:
    ~BaseNavigator() override;

    const std::optional<std::string>& activeItemID() const { return activeItemID_; }
    const display::DisplayObjectPtr& activeItemView() const { return activeItemView_; }
    bool transitionActive() const { return static_cast<bool>(context_); }
    bool hasItem(const std::string& id) const { return ids_.contains(id); }

    void dispose() override;

protected:
    BaseNavigator() = default;

    // Throws std::invalid_argument for an ID registered already.
    void addItemInternal(const std::string& id);
    // Throws std::invalid_argument for an ID not registered and std::logic_error while the
    // item's view is in a transition. The active item's view goes at once.
    void removeItemInternal(const std::string& id);
    // Makes the item active (its view by getView; throws std::logic_error when that is null and
    // std::invalid_argument for an ID not registered) with the transition, or at once without
    // one. Returns the view.
    display::DisplayObjectPtr showItemInternal(const std::string& id, const Transition& transition);
    // No item active any more.
    void clearActiveItemInternal(const Transition& transition = {});
    // Brings a running transition to its end now.
    void finishRunningTransition();
    virtual display::DisplayObjectPtr getView(const std::string& id) = 0;
    // The active item changed (raises "change"; a navigator with a selection of its own raises it
    // for that instead).
    virtual void activeItemChanged() { dispatchEvent(std::make_shared<runtime::Event>(runtime::Event::CHANGE)); }
    virtual void disposeView(const std::string& id, const display::DisplayObjectPtr& view) = 0;

    double topContentOffset() const { return topContentOffset_; }
    void setTopContentOffset(double v);
    double bottomContentOffset() const { return bottomContentOffset_; }
    void setBottomContentOffset(double v);

    // A transition style (functions cannot be compared: every value set counts as a change).
    void setTransitionStyle(const std::string& name, Transition& slot, Transition value) {
        if (setStyle(name, [&slot] { slot = {}; })) slot = std::move(value);
    }

    void update() override;
    // Measures the navigator (from the active view and the offsets) unless its size is explicit;
    // true when the size changed.
    virtual bool measure();
    // Places the views of the content area (both while a transition runs).
    virtual void layoutContent();

private:
    void startTransition(const std::string& oldId, const display::DisplayObjectPtr& oldView,
                         const Transition& transition);
    void onContextComplete(runtime::Event&);
    void onContextCancel(runtime::Event&);
    void endTransition(bool completed);

    std::set<std::string> ids_;
    std::optional<std::string> activeItemID_;
    display::DisplayObjectPtr activeItemView_;
    // While a transition runs: the item it leaves.
    std::optional<std::string> leavingID_;
    display::DisplayObjectPtr leavingView_;
    EffectContextPtr context_;
    double topContentOffset_ = 0, bottomContentOffset_ = 0;
};

}  // namespace platform::ui

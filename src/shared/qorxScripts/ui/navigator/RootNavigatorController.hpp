#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Handle.hpp"
#include "platform/runtime/EventDispatcher.hpp"
#include "platform/ui/navigators/StackNavigator.hpp"
#include "shared/qorxScripts/ui/navigator/NavigatorBreadcrumb.hpp"
#include "shared/qorxScripts/ui/navigator/NavigatorSectionButtons.hpp"
#include "shared/qorxScripts/ui/navigator/vo/NavigatorViewVO.hpp"

namespace shared::qorxScripts::ui::navigator {

class RootNavigatorComponent;

// Drives one stack of screens of a root navigator component: its stack navigator, its breadcrumb
// and its section row, in step. Screens are pushed as descriptors and addressed by viewID; each
// change of the top screen is announced on the global bus ("event-navigator-view-changed" with
// the new top screen's title) before its transition runs. The section row is empty and disabled
// while a transition runs and is filled for the top screen when it ends.
//
// A push while a transition runs is ignored. A popTo while one runs is held, the newest target
// replacing an older one, and starts when the transition ends if its screen is then stacked and
// not on top. Screens above a pop's target are retired when its transition ends: disposed (the one
// just above the target first), their handlers detached, their items removed.
class RootNavigatorController : public platform::runtime::EventDispatcher {
public:
    // The component's navigator, breadcrumb and section row must exist.
    explicit RootNavigatorController(RootNavigatorComponent& view);

    // The component, or null once it is gone.
    std::shared_ptr<RootNavigatorComponent> view() const;

    int currentSectionsCount() const { return static_cast<int>(idListOrdering.size()); }
    // The identifiers of the stacked screens, the root first.
    const std::vector<std::string>& stackedIDs() const { return idListOrdering; }

    // Ignored for a descriptor without a view or identifier, one already stacked, and while a
    // transition runs.
    void push(const vo::NavigatorViewVOPtr& descriptor);
    // Back to the stacked screen with this identifier (nothing when it is not stacked or on top).
    void popTo(const std::string& viewID);
    // Back to the screen below the top one.
    void pop();
    // Retires the controller and its screens (disposed in stack order, root first); pending
    // completions and a held popTo are dropped. The controller does nothing afterwards, nor once
    // its component has gone.
    void dispose();
    bool isDisposed() const { return disposed_; }
    // Fills the section row again for the top screen.
    void forceUpdateSectionButtons();
    // Announces the top screen again, for a stack that comes to the front after another one
    // announced its own (the header shows the latest announcement). Nothing when empty or disposed.
    void announceTopView();
    // The stacked descriptor with this identifier, or null.
    vo::NavigatorViewVOPtr getNavigatorViewByID(const std::string& viewID) const;

    void addActionListeners(const vo::NavigatorViewVOPtr& descriptor);
    void removeActionListeners(const vo::NavigatorViewVOPtr& descriptor);
    // Writes the descriptor's data into its view through the view's data table: only listed names
    // are written; a value the view refuses is reported and the others still go in.
    void injectViewData(const vo::NavigatorViewVOPtr& descriptor);

    std::string className() const override { return "RootNavigatorController"; }

private:
    void onPushViewTransitionEnds(platform::runtime::Event&);
    void onPopViewTransitionEnds(platform::runtime::Event&);
    void refillSectionRow();
    void startHeldPopTo();
    void announce(const vo::NavigatorViewVOPtr& descriptor);

    // Whether it still drives anything: not disposed, and its component (with the parts) not gone.
    bool live() const { return !disposed_ && view_; }

    // The component's parts, which go with it; a controller that outlives it (the model's current
    // one) does nothing.
    platform::display::Handle<RootNavigatorComponent> view_;
    platform::display::Handle<platform::ui::StackNavigator> navigator_;
    platform::display::Handle<NavigatorBreadcrumb> breadcrumb_;
    platform::display::Handle<NavigatorSectionButtons> sectionButtons_;

    std::vector<std::string> idListOrdering;
    std::map<std::string, vo::NavigatorViewVOPtr> viewsInDisplayList;
    std::vector<std::string> popToViewIDqueue;
    // The stack navigator's until the pop's transition ends.
    platform::display::Handle<platform::display::DisplayObject> poppingFeathersControl;
    std::optional<std::string> heldPopTo_;
    std::map<std::string, std::vector<platform::runtime::ListenerToken>> listenerTokens_;
    bool disposed_ = false;
};

using RootNavigatorControllerPtr = std::shared_ptr<RootNavigatorController>;

}  // namespace shared::qorxScripts::ui::navigator

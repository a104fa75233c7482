#pragma once

#include <memory>
#include <string>

#include "platform/display/MouseEvent.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/dragdrop/DragDrop.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"

namespace shared::qorxScripts::ui::navigator {

// A tab of the logged-in window's tab strip: a toggle button with a small close button (shown on
// the selected tab when its item may close, and on an unselected one while the pointer is over
// it) that can be dragged onto another tab. It closes and moves nothing itself: it raises
// EVENT_TAB_CLOSE_REQUEST when its close button is triggered (after which it no longer reacts to
// hover, drag or drop) and EVENT_TAB_REORDER (a GeneralEvent whose data maps "itemDrag" to the
// dragged tab and "itemDragOver" to this one) when another tab is dropped on it. It lives in a
// TabBar whose items are NativeTabNavigatorTabItems.
class NativeToggleButton : public platform::ui::ToggleButton,
                           public platform::ui::IDragSource,
                           public platform::ui::IDropTarget {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_TAB_CLOSE_REQUEST{
        "event-tab-close-request"};
    static inline const platform::runtime::EventType<shared::qorxScripts::events::GeneralEvent> EVENT_TAB_REORDER{
        "event-tab-reorder-request"};
    static inline const std::string DRAG_FORMAT = "nativeTabDragFormat";

    NativeToggleButton();

    bool isClosing() const { return _isClosing; }
    bool setIsClosing(bool v) { return _isClosing = v; }

    void setSelected(bool v) override;

    // Takes off the hover, press and drag listeners (the close button keeps its own).
    void releaseListeners();
    // This tab's index in its bar's data, when the bar shows it.
    void updateIndexPosition();
    // Shows the close button when the item of this tab may close.
    void updateCloseButtonState();

    int thisIndex() const { return _thisIndex; }
    const platform::ui::ButtonPtr& closeButton() const { return btnClose; }
    const platform::ui::LayoutGroupPtr& dropIndicator() const { return vDropIndicator; }

    std::string className() const override { return "NativeToggleButton"; }

protected:
    void initialize() override;
    void update() override;
    void handleClick(platform::display::MouseEvent& e) override;
    void trigger() override;

private:
    void showCloseButton(bool show);
    void onIconClicked(platform::runtime::Event&);
    void tryDrag(platform::display::MouseEvent& e);
    void onMouseUp(platform::display::MouseEvent& e);
    void doDrag(platform::display::MouseEvent& e);
    void onTabMouseOver(platform::display::MouseEvent& e);
    void onTabMouseOut(platform::display::MouseEvent& e);
    void dragCompleteHandler(platform::ui::DragDropEvent& e);
    void dragEnterHandler(platform::ui::DragDropEvent& e);
    void dragExitHandler(platform::ui::DragDropEvent& e);
    void dragDropHandler(platform::ui::DragDropEvent& e);
    void removeDropIndicator();

    platform::ui::ButtonPtr btnClose;
    bool isCloseButtonClicked = false;
    int _thisIndex = -1;
    // An owner: off the list between drags, put on the bar while one passes over the tab.
    platform::ui::LayoutGroupPtr vDropIndicator;
    bool _isClosing = false;
};

using NativeToggleButtonPtr = std::shared_ptr<NativeToggleButton>;

}  // namespace shared::qorxScripts::ui::navigator

#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Event.hpp"
#include "platform/ui/core/UIControl.hpp"
#include "shared/qorxScripts/ui/navigator/vo/NavigatorViewVO.hpp"

namespace shared::qorxScripts::ui::navigator::events {

// Asks the tab controller to open a tab for a descriptor, and announces the tabs it opened and
// closed. Cancelable unless told otherwise.
class NavigatorTabEvent : public platform::runtime::Event {
public:
    static inline const platform::runtime::EventType<NavigatorTabEvent> EVENT_ADD_TAB{"event-add-tab"};
    static inline const platform::runtime::EventType<NavigatorTabEvent> EVENT_REMOVE_TAB{"event-remove-tab"};
    static inline const platform::runtime::EventType<NavigatorTabEvent> EVENT_TAB_ADDED{"event-tab-added"};
    static inline const platform::runtime::EventType<NavigatorTabEvent> EVENT_TAB_REMOVED{"event-tab-removed"};

    NavigatorTabEvent(std::string type, vo::NavigatorViewVOPtr openingViewObject,
                      platform::ui::UIControlPtr customNavigatorComponent, bool bubbles = false, bool cancelable = true)
        : Event(std::move(type), bubbles, cancelable),
          openingViewObject(std::move(openingViewObject)),
          customNavigatorComponent(std::move(customNavigatorComponent)) {}

    std::shared_ptr<Event> clone() const override {
        auto copy = std::make_shared<NavigatorTabEvent>(type(), openingViewObject, customNavigatorComponent, bubbles(),
                                                        cancelable());
        copy->openNewTabUnfocused = openNewTabUnfocused;
        return copy;
    }
    std::string className() const override { return "NavigatorTabEvent"; }

    // The screen the tab shows.
    vo::NavigatorViewVOPtr openingViewObject;
    // A ready-made component for the tab, when the raiser has one: carried before any tab shows it.
    platform::ui::UIControlPtr customNavigatorComponent;
    // The new tab is added without being selected.
    bool openNewTabUnfocused = false;
};

}  // namespace shared::qorxScripts::ui::navigator::events

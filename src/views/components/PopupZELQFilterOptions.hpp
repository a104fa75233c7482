#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/ListView.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"

namespace views::components {

// The Adjust View pop-up: a borderless list of option rows, nothing selectable. Every use of a
// row's control is passed on as the same "event-zelq-option-user-action" on the pop-up, which
// its opener listens to.
class PopupZELQFilterOptions : public platform::ui::ListView {
public:
    PopupZELQFilterOptions();

    void onUserActionTaken(shared::qorxScripts::events::GeneralEvent& event);

    std::shared_ptr<platform::ui::ListView::Recycler> itemRecycler;

    std::string className() const override { return "PopupZELQFilterOptions"; }
};

}  // namespace views::components

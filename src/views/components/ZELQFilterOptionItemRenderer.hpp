#pragma once

#include <memory>
#include <string>

#include "platform/display/Handle.hpp"
#include "platform/runtime/Event.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "views/components/ZELQFilterOptionComponentType.hpp"

namespace views::components {

// One row of the Adjust View pop-up: the option's caption on the left and, at the right end, a
// button or a toggle switch. Using the control raises EVENT_ON_USER_ACTION (a GeneralEvent whose
// data is the option) on the row; a switch first writes its state into the option.
class ZELQFilterOptionItemRenderer : public platform::ui::LayoutGroupItemRenderer {
public:
    static inline const platform::runtime::EventType<shared::qorxScripts::events::GeneralEvent> EVENT_ON_USER_ACTION{
        "event-zelq-option-user-action"};

    ZELQFilterOptionItemRenderer();

    // A new control for the option, or null for a kind the row does not know.
    std::shared_ptr<platform::ui::UIControl> getControl(const ZELQFilterOptionPtr& option);
    // Takes the control off the row with its listener; the next option gets a fresh one.
    void resetFields();
    void releaseControlListeners();
    void onButtonTriggered(platform::runtime::Event&);
    void onToggleChange(platform::runtime::Event&);

    std::shared_ptr<platform::ui::Label> lblTitle;
    // Made for the option shown and dies when taken off: null between options.
    platform::display::Handle<platform::ui::UIControl> control;

    std::string className() const override { return "ZELQFilterOptionItemRenderer"; }

protected:
    // The fixed parts: a display object can take children only once it is owned.
    void initialize() override;
    void update() override;

private:
    void raiseUserAction();
};

}  // namespace views::components

#pragma once

#include <memory>
#include <string>

#include "platform/display/Handle.hpp"
#include "platform/runtime/Event.hpp"
#include "platform/ui/controls/PopUpListView.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/events/SearchInputEvent.hpp"

namespace views::renderers {

// The connection-state column's header: a drop-down of "All", "Connected", "Disconnected" and
// "Connecting". Every change of the choice raises EVENT_CONNECTION_FILTRATION_CHANGE with the
// chosen text on the control, then announces (or, for "All", withdraws) the search bar's "state"
// chip on the global bus. It follows the chip's removal and the location tree's "Disconnected
// Only" switch, both arriving over the bus.
class ConnectionFiltrationRenderer : public platform::ui::LayoutGroupItemRenderer {
public:
    static inline const platform::runtime::EventType<shared::qorxScripts::events::GeneralEvent>
        EVENT_CONNECTION_FILTRATION_CHANGE{"event-connection-filtration-change"};
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_CONNECTION_FILTRATION_REMOVE{
        "event-connection-filtration-remove"};

    ConnectionFiltrationRenderer();

    void onOptionChange(platform::runtime::Event&);
    // Back to "All".
    void resetFiltration(platform::runtime::Event&);
    // True chooses "Disconnected"; any other value "All".
    void setFiltrationByZelqView(shared::qorxScripts::events::SearchInputEvent& event);

    // Drops the bus listeners, then disposes the drop-down.
    void dispose() override;

    platform::display::Handle<platform::ui::PopUpListView> ddlOptions;

    std::string className() const override { return "ConnectionFiltrationRenderer"; }

protected:
    void initialize() override;
};

}  // namespace views::renderers

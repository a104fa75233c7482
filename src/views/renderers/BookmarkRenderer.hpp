#pragma once

#include "platform/ui/controls/ToggleButton.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "views/renderers/ZELQCellRenderer.hpp"

namespace views::renderers {

// The favourite cell: a toggle that writes the record's favourite flag and then raises
// EVENT_SELECTION_CHANGED carrying the record. Showing a record whose flag differs from the
// toggle changes the toggle, and that change is reported like a click (the record keeps its
// value), so the listener always sees the record's own state.
class BookmarkRenderer : public ZELQCellRenderer {
public:
    static inline const platform::runtime::EventType<shared::qorxScripts::events::GeneralEvent> EVENT_SELECTION_CHANGED{
        "event-bookmark-selection-changed"};

    std::shared_ptr<platform::ui::ToggleButton> toggle;

    void onToggleChanged(platform::runtime::Event&);

    std::string className() const override { return "BookmarkRenderer"; }

protected:
    void initialize() override;
    void update() override;
};

}  // namespace views::renderers

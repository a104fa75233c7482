#pragma once

#include <string>

#include "platform/display/Handle.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"

namespace shared::views::renderers {

// One filter chip: "type:" and the value, and a small close icon that raises
// "event-remove-addon-filter" on the chip.
class SearchAddOnFilterRenderer : public platform::ui::LayoutGroupItemRenderer {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_REMOVE{
        "event-remove-addon-filter"};

    platform::display::Handle<platform::ui::Label> lblType;
    platform::display::Handle<platform::ui::Label> lblValue;
    platform::display::Handle<platform::ui::UIControl> btnRemove;

    void onRemoveFilter(platform::runtime::Event&);
    std::string className() const override { return "SearchAddOnFilterRenderer"; }

protected:
    void initialize() override;
    void update() override;
};

}  // namespace shared::views::renderers

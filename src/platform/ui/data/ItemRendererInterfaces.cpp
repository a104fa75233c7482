#include "platform/ui/data/ItemRendererInterfaces.hpp"

#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/ToggleButton.hpp"

namespace platform::ui::renderer_fields {

void setData(display::DisplayObject& renderer, const runtime::Value& data) {
    if (auto* r = dynamic_cast<IDataRenderer*>(&renderer)) r->setData(data);
}

void setSelected(display::DisplayObject& renderer, bool selected) {
    if (auto* r = dynamic_cast<IToggleRenderer*>(&renderer)) r->setSelected(selected);
    else if (auto* t = dynamic_cast<ToggleButton*>(&renderer)) t->setSelected(selected);
}

void setText(display::DisplayObject& renderer, const std::optional<std::string>& text) {
    if (auto* b = dynamic_cast<Button*>(&renderer)) b->setText(text);
    else if (auto* l = dynamic_cast<Label*>(&renderer)) l->setText(text);
}

void setEnabled(display::DisplayObject& renderer, bool enabled) {
    if (auto* c = dynamic_cast<UIControl*>(&renderer)) c->setEnabled(enabled);
}

}  // namespace platform::ui::renderer_fields

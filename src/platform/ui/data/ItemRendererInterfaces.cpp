#include "platform/ui/data/ItemRendererInterfaces.hpp"

#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/renderers/ItemRenderer.hpp"

namespace platform::ui::renderer_fields {

namespace {

// What a renderer's class takes, found out once per class. A list binding a page of rows asks
// this of every cell twice (bind and unbind) for each field, and a dynamic_cast that fails walks
// the whole hierarchy comparing type names; the kit's controls derive from DisplayObject without
// virtual bases, so once a class is known to be a Button the cast to it is a static one.
struct Kinds {
    bool dataRenderer = false, toggleRenderer = false, toggleButton = false, button = false, label = false,
         control = false, gridViewCell = false, itemRenderer = false;
};

Kinds kindsOf(display::DisplayObject& renderer) {
    // Few renderer classes meet one process; only the main thread binds renderers. Never
    // destroyed: lists that static objects own still unbind their renderers while the process
    // exits, after thread-local and static tables would have gone.
    static auto* known = new std::vector<std::pair<const std::type_info*, Kinds>>();
    const std::type_info* type = &typeid(renderer);
    for (const auto& [t, kinds] : *known)
        if (t == type) return kinds;
    Kinds k;
    k.dataRenderer = dynamic_cast<IDataRenderer*>(&renderer) != nullptr;
    k.toggleRenderer = dynamic_cast<IToggleRenderer*>(&renderer) != nullptr;
    k.toggleButton = dynamic_cast<ToggleButton*>(&renderer) != nullptr;
    k.button = dynamic_cast<Button*>(&renderer) != nullptr;
    k.label = dynamic_cast<Label*>(&renderer) != nullptr;
    k.control = dynamic_cast<UIControl*>(&renderer) != nullptr;
    k.gridViewCell = dynamic_cast<IGridViewCellRenderer*>(&renderer) != nullptr;
    k.itemRenderer = dynamic_cast<ItemRenderer*>(&renderer) != nullptr;
    known->emplace_back(type, k);
    return k;
}

}  // namespace

void setData(display::DisplayObject& renderer, const runtime::Value& data) {
    const Kinds k = kindsOf(renderer);
    // The kit's own renderer is most cells of most lists: reached without a cross-cast.
    if (k.itemRenderer) static_cast<ItemRenderer&>(renderer).setData(data);
    else if (k.dataRenderer) dynamic_cast<IDataRenderer&>(renderer).setData(data);
}

void setSelected(display::DisplayObject& renderer, bool selected) {
    const Kinds k = kindsOf(renderer);
    if (k.toggleRenderer) dynamic_cast<IToggleRenderer&>(renderer).setSelected(selected);
    else if (k.toggleButton) static_cast<ToggleButton&>(renderer).setSelected(selected);
}

void setText(display::DisplayObject& renderer, const std::optional<std::string>& text) {
    const Kinds k = kindsOf(renderer);
    if (k.button) static_cast<Button&>(renderer).setText(text);
    else if (k.label) static_cast<Label&>(renderer).setText(text);
}

void setEnabled(display::DisplayObject& renderer, bool enabled) {
    if (kindsOf(renderer).control) static_cast<UIControl&>(renderer).setEnabled(enabled);
}

IGridViewCellRenderer* gridViewCell(display::DisplayObject& renderer) {
    return kindsOf(renderer).gridViewCell ? dynamic_cast<IGridViewCellRenderer*>(&renderer) : nullptr;
}

}  // namespace platform::ui::renderer_fields

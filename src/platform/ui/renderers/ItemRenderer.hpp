#pragma once

#include <memory>

#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/data/ItemRendererInterfaces.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"

namespace platform::ui {

// The kit's default renderer of a list's, a grid's or a tree's item: a toggle button that shows
// the item's text (the view's itemToText) and whether it is selected. Its view decides the
// selection, so a press does not toggle it by itself, and it never takes the keyboard focus: the
// view keeps it.
class ItemRenderer : public ToggleButton, public IDataRenderer, public IPointerStateFollower {
public:
    ItemRenderer();

    runtime::Value data() const override { return data_; }
    void setData(runtime::Value value) override;

    ControlState currentState() const override;
    // Shows that control's pointer state (a grid row's) instead of its own.
    void setStateOwner(const std::shared_ptr<UIControl>& owner) override { stateOwner_.set(owner); }

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(ItemRenderer)); }
    std::string className() const override { return "ItemRenderer"; }

protected:
    bool defaultTabEnabled() const override { return false; }

private:
    runtime::Value data_;
    StateOwnerLink stateOwner_{*this};
};

using ItemRendererPtr = std::shared_ptr<ItemRenderer>;

}  // namespace platform::ui

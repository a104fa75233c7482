#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/BaseListView.hpp"
#include "platform/ui/data/DisplayObjectRecycler.hpp"
#include "platform/ui/data/ItemEvents.hpp"
#include "platform/ui/data/ItemStates.hpp"

namespace platform::ui {

// Shows the items of a collection, one renderer per item in view (the kit's ItemRenderer unless a
// recycler makes others), and lets the user select them (see BaseListView). Each renderer is
// bound with the item's ListViewItemState: its data, index, selection and text (itemToText).
// "itemTrigger" (a ListViewEvent) follows every click on an item.
class ListView : public BaseListView {
public:
    static inline const std::string VARIANT_BORDER = "border";
    static inline const std::string VARIANT_BORDERLESS = "borderless";

    using Recycler = DisplayObjectRecycler<ListViewItemState>;
    using ItemToText = std::function<std::string(const runtime::Value&)>;

    explicit ListView(std::shared_ptr<collections::IList> dataProvider = nullptr);

    // How renderers are made and bound; null: the kit's ItemRenderer. A new recycler discards the
    // renderers of the old one (its reset and destroy) at once.
    const std::shared_ptr<Recycler>& itemRendererRecycler() const { return recycler_; }
    void setItemRendererRecycler(std::shared_ptr<Recycler> recycler);
    // The text of an item (the state's text); by default the item's text form.
    const ItemToText& itemToText() const { return itemToText_; }
    void setItemToText(ItemToText fn);

    // Styles.
    const std::optional<std::string>& customItemRendererVariant() const { return customItemRendererVariant_; }
    // The variant given to every renderer that has none of its own.
    void setCustomItemRendererVariant(std::optional<std::string> v);

    // The renderer that shows the item at the index now, or null (not in view).
    display::DisplayObjectPtr indexToItemRenderer(int index) const;
    display::DisplayObjectPtr itemToItemRenderer(const runtime::Value& item) const;
    int itemRendererToIndex(const display::DisplayObject& renderer) const;
    // The state of the item at the index, as a renderer is bound with it.
    ListViewItemState itemState(std::size_t index) const;

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(ListView)); }
    std::string className() const override { return "ListView"; }

protected:
    display::DisplayObjectPtr createRenderer(int kind) override;
    void bindRenderer(const display::DisplayObjectPtr& renderer, std::size_t row) override;
    bool rendererCurrent(const display::DisplayObject& renderer, std::size_t row) const override;
    void unbindRenderer(const display::DisplayObjectPtr& renderer) override;
    void destroyRenderer(const display::DisplayObjectPtr& renderer) override;
    void rowClicked(std::size_t row, display::MouseEvent& e) override;

private:
    static void applyFields(display::DisplayObject& renderer, const ListViewItemState* state);

    std::shared_ptr<Recycler> recycler_;
    ItemToText itemToText_;
    RendererBindings<ListViewItemState> bindings_;
    std::optional<std::string> customItemRendererVariant_;
};

using ListViewPtr = std::shared_ptr<ListView>;

}  // namespace platform::ui

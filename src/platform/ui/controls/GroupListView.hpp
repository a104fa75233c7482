#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display/KeyboardEvent.hpp"
#include "platform/ui/controls/BaseHierarchicalView.hpp"
#include "platform/ui/data/ItemEvents.hpp"

namespace platform::ui {

// A list in groups: each node at the top of a hierarchical collection is a group, shown as a
// header row (its text: itemToHeaderText), followed by one row per child. Header rows and item
// rows have renderers of their own kinds (the kit's ItemRenderer for both; headers with the variant
// CHILD_VARIANT_HEADER_RENDERER), only for the rows in view. Items are selected one at a time, by
// click or key, as in a tree (see BaseHierarchicalView); headers are not. "itemTrigger" (a
// GroupListViewEvent) follows every click on an item.
class GroupListView : public BaseHierarchicalView {
public:
    static inline const std::string VARIANT_BORDER = "border";
    static inline const std::string VARIANT_BORDERLESS = "borderless";
    static inline const std::string CHILD_VARIANT_HEADER_RENDERER = "groupListView_headerRenderer";

    using Recycler = DisplayObjectRecycler<GroupListViewItemState>;

    explicit GroupListView(std::shared_ptr<collections::ITreeList> dataProvider = nullptr);

    const std::shared_ptr<Recycler>& itemRendererRecycler() const { return recycler_; }
    void setItemRendererRecycler(std::shared_ptr<Recycler> recycler);
    const std::shared_ptr<Recycler>& headerRendererRecycler() const { return headerRecycler_; }
    void setHeaderRendererRecycler(std::shared_ptr<Recycler> recycler);
    void setItemToText(ItemToText fn);
    void setItemToHeaderText(ItemToText fn);

    GroupListViewItemState itemState(std::size_t row) const;

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(GroupListView)); }
    std::string className() const override { return "GroupListView"; }

protected:
    bool defaultTabEnabled() const override { return selectable(); }
    std::vector<Location> buildRows() const override;
    bool canSelect(const Location& location) const override { return location.size() == 2; }
    int rowKind(std::size_t row) const override;
    display::DisplayObjectPtr createRenderer(int kind) override;
    void bindRenderer(const display::DisplayObjectPtr& renderer, std::size_t row) override;
    bool rendererCurrent(const display::DisplayObject& renderer, std::size_t row) const override;
    void unbindRenderer(const display::DisplayObjectPtr& renderer) override;
    void destroyRenderer(const display::DisplayObjectPtr& renderer) override;

private:
    void onRendererClick(runtime::Event& e);
    void onKeyDown(display::KeyboardEvent& e);
    static void applyFields(display::DisplayObject& renderer, const GroupListViewItemState* state);

    std::shared_ptr<Recycler> recycler_, headerRecycler_;
    ItemToText itemToText_, itemToHeaderText_;
    RendererBindings<GroupListViewItemState> bindings_;
};

}  // namespace platform::ui

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display/KeyboardEvent.hpp"
#include "platform/ui/controls/BaseHierarchicalView.hpp"
#include "platform/ui/data/ItemEvents.hpp"

namespace platform::ui {

// Shows a hierarchical collection as rows: every root, and the children of every open branch, in
// order, each row bound with its TreeViewItemState (data, location, branch, opened, depth, its
// place among the rows). Only the rows in view have renderers (the kit's HierarchicalItemRenderer
// unless a recycler makes others). Which branches are open is the tree view's, kept by node, so
// it survives a new filter or order of the collection. A row that raises "open" or "close" opens
// or closes its branch; so do Right and Left while the tree has the focus, and toggleBranch and
// toggleChildrenOf (which does it for the whole subtree). Selection (one node) and the following
// of the collection as in BaseHierarchicalView; Up, Down, Page Up, Page Down, Home and End move the
// selection. "itemTrigger" (a TreeViewEvent) follows every click on a row, "branchOpen" and
// "branchClose" (TreeViewEvents) every branch opened or closed.
class TreeView : public BaseHierarchicalView {
public:
    static inline const std::string VARIANT_BORDER = "border";
    static inline const std::string VARIANT_BORDERLESS = "borderless";

    using Recycler = DisplayObjectRecycler<TreeViewItemState>;

    explicit TreeView(std::shared_ptr<collections::ITreeList> dataProvider = nullptr);

    const std::shared_ptr<Recycler>& itemRendererRecycler() const { return recycler_; }
    void setItemRendererRecycler(std::shared_ptr<Recycler> recycler);
    const ItemToText& itemToText() const { return itemToText_; }
    void setItemToText(ItemToText fn);
    const std::optional<std::string>& customItemRendererVariant() const { return customItemRendererVariant_; }
    void setCustomItemRendererVariant(std::optional<std::string> v);

    bool isBranchOpen(const Location& location) const;
    // Opens or closes one branch (a leaf: nothing). Throws std::out_of_range for a location that
    // names no node of the collection.
    void toggleBranch(const Location& location, bool open);
    // Opens or closes the branch and every branch below it.
    void toggleChildrenOf(const Location& location, bool open);

    std::optional<Location> itemRendererToLocation(const display::DisplayObject& renderer) const;
    TreeViewItemState itemState(std::size_t row) const;

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(TreeView)); }
    std::string className() const override { return "TreeView"; }

protected:
    bool defaultTabEnabled() const override { return true; }
    std::vector<Location> buildRows() const override;
    void dataProviderChanged() override;

    display::DisplayObjectPtr createRenderer(int kind) override;
    void bindRenderer(const display::DisplayObjectPtr& renderer, std::size_t row) override;
    bool rendererCurrent(const display::DisplayObject& renderer, std::size_t row) const override;
    void unbindRenderer(const display::DisplayObjectPtr& renderer) override;
    void destroyRenderer(const display::DisplayObjectPtr& renderer) override;

private:
    void onRendererClick(runtime::Event& e);
    void onRendererOpenClose(runtime::Event& e);
    void onKeyDown(display::KeyboardEvent& e);
    void setOpenState(const Location& location, bool open, bool recursive);
    void applyFields(display::DisplayObject& renderer, const TreeViewItemState* state);

    std::unique_ptr<collections::TreeRows> openState_;
    std::shared_ptr<Recycler> recycler_;
    ItemToText itemToText_;
    std::optional<std::string> customItemRendererVariant_;
    RendererBindings<TreeViewItemState> bindings_;
    // While the tree binds a row, the row's own "open" and "close" are its doing, not the user's.
    bool binding_ = false;
};

using TreeViewPtr = std::shared_ptr<TreeView>;

}  // namespace platform::ui

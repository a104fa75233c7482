/*
 * Turns a tree collection into rows and keeps their renderers in step with it. openState_ knows
 * which branches are open and yields the row locations; itemState describes one row, and bindings_
 * remembers the state each renderer was last given. Clicks and open or close events on a renderer
 * are traced back to a location through that remembered state. Changes of open state, by user or
 * code, pass through setOpenState, which rebuilds the rows and then raises the branch event.
 */
#include "platform/ui/controls/TreeView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Keyboard.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/ui/controls/BaseListView.hpp"
#include "platform/ui/data/ListSelection.hpp"
#include "platform/ui/renderers/HierarchicalItemRenderer.hpp"

namespace platform::ui {

using collections::CollectionEvent;
using display::Keyboard;
using display::KeyboardEvent;
using display::MouseEvent;
using runtime::Event;
using runtime::Value;

TreeView::TreeView(std::shared_ptr<collections::ITreeList> dataProvider) {
    addEventListener(KeyboardEvent::KEY_DOWN, this, &TreeView::onKeyDown);
    setDataProvider(std::move(dataProvider));
}

void TreeView::dataProviderChanged() {
    // Open state belongs to one collection, so a new one starts with a fresh TreeRows and none
    // leaves it null.
    openState_ = dataProvider() ? std::make_unique<collections::TreeRows>(dataProvider()) : nullptr;
}

std::vector<Location> TreeView::buildRows() const { return openState_ ? openState_->rows() : std::vector<Location>{}; }

void TreeView::setItemRendererRecycler(std::shared_ptr<Recycler> recycler) {
    if (recycler == recycler_) return;
    recycler_ = std::move(recycler);
    // The renderers at hand came from the previous recycler, so they cannot be kept.
    listViewPort_->discardRenderers();
}

void TreeView::setItemToText(ItemToText fn) {
    itemToText_ = std::move(fn);
    // The text is worked out in itemState, so rows need binding again, but their renderers can
    // stay.
    listViewPort_->allRowsChanged();
}

// The variant is only handed out in createRenderer, so a real change means making the renderers
// anew.
void TreeView::setCustomItemRendererVariant(std::optional<std::string> v) {
    if (setStyleValue("customItemRendererVariant", customItemRendererVariant_, std::move(v)))
        listViewPort_->discardRenderers();
}

// --- open and close ----------------------------------------------------------------------------

bool TreeView::isBranchOpen(const Location& location) const { return openState_ && openState_->isOpenAt(location); }

void TreeView::setOpenState(const Location& location, bool open, bool recursive) {
    if (!dataProvider()) throw std::out_of_range("The tree view has no collection");
    const bool branch = dataProvider()->isBranchAt(location);
    if (!branch) return;
    // Read before setOpen, because the comparison further down decides whether anything changed
    // here.
    const bool was = openState_->isOpenAt(location);
    openState_->setOpen(location, open);
    // Descends even if this branch already had the wanted state, since branches below may differ.
    // For {2} with three children it visits {2,0}, {2,1} and {2,2}; leaves return at the branch
    // check. Events of descendants therefore come before the one for this branch.
    if (recursive) {
        Location child = location;
        child.push_back(0);
        for (std::size_t i = 0, n = dataProvider()->length(location); i < n; ++i) {
            child.back() = i;
            setOpenState(child, open, true);
        }
    }
    // An unchanged branch causes no row rebuild and no event of its own.
    if (was == open) return;
    rowsChanged();
    TreeViewItemState state;
    state.data = dataProvider()->valueAt(location);
    state.location = location;
    state.branch = true;
    state.opened = open;
    state.owner = sharedAs<TreeView>();
    dispatchEvent(
        std::make_shared<TreeViewEvent>(open ? ViewEventType::BRANCH_OPEN : ViewEventType::BRANCH_CLOSE, state));
}

void TreeView::toggleBranch(const Location& location, bool open) { setOpenState(location, open, false); }

void TreeView::toggleChildrenOf(const Location& location, bool open) { setOpenState(location, open, true); }

// --- renderers ---------------------------------------------------------------------------------

TreeViewItemState TreeView::itemState(std::size_t row) const {
    // The row must be a valid index into rowLocations(); it is not checked here.
    const auto& location = rowLocations()[row];
    TreeViewItemState s;
    s.data = dataProvider()->valueAt(location);
    s.location = location;
    s.layoutIndex = int(row);
    s.branch = dataProvider()->isBranchAt(location);
    s.opened = s.branch && openState_->isOpenAt(location);
    s.selected = isSelectedNode(location);
    s.enabled = enabled();
    s.text = itemToText_ ? itemToText_(s.data) : defaultItemToText(s.data);
    // The method is const but the state's owner is not, hence the cast.
    s.owner = std::const_pointer_cast<TreeView>(sharedAs<TreeView>());
    return s;
}

// Writes a state into whatever fields the renderer offers. A null state, used for unbinding,
// clears them, except enabled, which is left as it was.
void TreeView::applyFields(display::DisplayObject& renderer, const TreeViewItemState* s) {
    binding_ = true;
    // Lowers the flag on every way out, including an exception from a renderer's setter. Otherwise
    // onRendererOpenClose would go on ignoring the user.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{binding_};
    renderer_fields::setData(renderer, s ? s->data : Value());
    renderer_fields::setSelected(renderer, s && s->selected);
    renderer_fields::setText(renderer, s ? std::optional<std::string>(s->text) : std::nullopt);
    if (s) renderer_fields::setEnabled(renderer, s->enabled);
    if (auto* t = dynamic_cast<ITreeViewItemRenderer*>(&renderer)) {
        t->setLocation(s ? s->location : Location{});
        t->setBranch(s && s->branch);
        // A location has one index per level, so root {2} has depth 0 and {2,0,1} has depth 2.
        t->setHierarchyDepth(s ? int(s->location.size()) - 1 : 0);
        t->setOpened(s && s->opened);
    }
}

display::DisplayObjectPtr TreeView::createRenderer(int) {
    auto r = bindings_.create(recycler_, [] { return std::make_shared<HierarchicalItemRenderer>(); });
    if (!r) return r;
    // A variant the renderer already carries wins over the tree's custom one.
    if (auto c = std::dynamic_pointer_cast<UIControl>(r); c && !c->variant() && customItemRendererVariant_)
        c->setVariant(customItemRendererVariant_);
    // destroyRenderer removes these same three listeners, so the two lists must be kept matching.
    r->addEventListener(MouseEvent::CLICK, this, &TreeView::onRendererClick);
    r->addEventListener(Event::OPEN, this, &TreeView::onRendererOpenClose);
    r->addEventListener(TREE_ROW_CLOSE, this, &TreeView::onRendererOpenClose);
    return r;
}

void TreeView::bindRenderer(const display::DisplayObjectPtr& renderer, std::size_t row) {
    bindings_.bind(*renderer, itemState(row),
                   [this](display::DisplayObject& r, const TreeViewItemState* s) { applyFields(r, s); });
}

bool TreeView::rendererCurrent(const display::DisplayObject& renderer, std::size_t row) const {
    // Compares the remembered state with one built now, so a new text, selection or open flag
    // makes the renderer stale.
    const auto* bound = bindings_.stateOf(renderer);
    return bound && *bound == itemState(row);
}

void TreeView::unbindRenderer(const display::DisplayObjectPtr& renderer) {
    bindings_.unbind(*renderer, [this](display::DisplayObject& r, const TreeViewItemState* s) { applyFields(r, s); });
}

void TreeView::destroyRenderer(const display::DisplayObjectPtr& renderer) {
    renderer->removeEventListener(MouseEvent::CLICK, this, &TreeView::onRendererClick);
    renderer->removeEventListener(Event::OPEN, this, &TreeView::onRendererOpenClose);
    renderer->removeEventListener(TREE_ROW_CLOSE, this, &TreeView::onRendererOpenClose);
    bindings_.destroy(*renderer);
}

std::optional<Location> TreeView::itemRendererToLocation(const display::DisplayObject& renderer) const {
    const auto* s = bindings_.stateOf(renderer);
    return s ? std::optional<Location>(s->location) : std::nullopt;
}

// --- input -----------------------------------------------------------------------------------------

void TreeView::onRendererClick(Event& e) {
    // The current target is the renderer the listener was added to, even if the click began on
    // something inside it.
    auto* renderer = dynamic_cast<display::DisplayObject*>(e.currentTarget());
    if (!renderer || !enabled()) return;
    const auto* s = bindings_.stateOf(*renderer);
    if (!s) return;
    // Copied because select can lead to the row being bound again, which may replace the state
    // behind the pointer.
    const TreeViewItemState state = *s;
    select(state.location);
    dispatchEvent(
        std::make_shared<TreeViewEvent>(TreeViewEvent::ITEM_TRIGGER, itemState(std::size_t(state.layoutIndex))));
}

void TreeView::onRendererOpenClose(Event& e) {
    // Setting the opened field in applyFields may make the renderer raise these events; acting on
    // them would change branches in the middle of a bind.
    if (binding_) return;
    auto* renderer = dynamic_cast<display::DisplayObject*>(e.currentTarget());
    const auto* s = renderer ? bindings_.stateOf(*renderer) : nullptr;
    if (!s || !s->branch) return;
    toggleBranch(s->location, e.type() == Event::OPEN);
}

void TreeView::onKeyDown(KeyboardEvent& e) {
    if (e.isDefaultPrevented() || !enabled() || !dataProvider()) return;
    const auto current = selectedLocation();
    if (current && (e.keyCode == Keyboard::RIGHT || e.keyCode == Keyboard::LEFT)) {
        // Both arrow keys are consumed whenever a node is selected, even if there is nowhere to
        // go.
        e.preventDefault();
        const bool branch = dataProvider()->isBranchAt(*current);
        // From closed branch {1}, Right opens it and a second Right selects {1,0}. If that is a
        // leaf, Left returns to {1}, and Left again closes it. Left on a closed root does nothing.
        if (e.keyCode == Keyboard::RIGHT) {
            if (branch && !isBranchOpen(*current)) toggleBranch(*current, true);
            else if (branch && dataProvider()->length(*current) > 0) {
                Location child = *current;
                child.push_back(0);
                select(child);
            }
        } else if (branch && isBranchOpen(*current)) {
            toggleBranch(*current, false);
        } else if (current->size() > 1) {
            select(Location(current->begin(), current->end() - 1));
        }
        // Asked again because the steps above may have moved the selection.
        if (auto l = selectedLocation()) scrollToLocation(*l);
        return;
    }
    // Other keys keep their default action unless navigate reports that it used them.
    if (navigate(e.keyCode)) e.preventDefault();
}

}  // namespace platform::ui

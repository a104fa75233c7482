/*
 * Flattens the top two levels of a tree collection into rows and gives each row a renderer of its
 * kind. buildRows() lists the locations; rowKind() and itemState() then look them up by row index.
 * The state goes into and out of renderers through bindings_, which also tells a click which row
 * its renderer stands for. Clicks and keys change the selection, and a click on an item raises
 * ITEM_TRIGGER after that.
 */
#include "platform/ui/controls/GroupListView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/ui/controls/BaseListView.hpp"
#include "platform/ui/data/ListSelection.hpp"
#include "platform/ui/renderers/ItemRenderer.hpp"

namespace platform::ui {

using collections::CollectionEvent;
using display::KeyboardEvent;
using display::MouseEvent;
using runtime::Event;
using runtime::Value;

namespace {
constexpr int kItem = 0, kHeader = 1;
}

GroupListView::GroupListView(std::shared_ptr<collections::ITreeList> dataProvider) {
    addEventListener(KeyboardEvent::KEY_DOWN, this, &GroupListView::onKeyDown);
    setDataProvider(std::move(dataProvider));
}

void GroupListView::setItemRendererRecycler(std::shared_ptr<Recycler> recycler) {
    if (recycler == recycler_) return;
    recycler_ = std::move(recycler);
    // createRenderer() reads the recycler only when it makes a renderer, so those already made
    // have to go before the new recycler shows in every row.
    listViewPort_->discardRenderers();
}

void GroupListView::setHeaderRendererRecycler(std::shared_ptr<Recycler> recycler) {
    if (recycler == headerRecycler_) return;
    headerRecycler_ = std::move(recycler);
    listViewPort_->discardRenderers();
}

void GroupListView::setItemToText(ItemToText fn) {
    itemToText_ = std::move(fn);
    // Two functions cannot be compared, so every call refreshes the rows. The renderers can stay,
    // as only their text depends on the function.
    listViewPort_->allRowsChanged();
}

void GroupListView::setItemToHeaderText(ItemToText fn) {
    itemToHeaderText_ = std::move(fn);
    listViewPort_->allRowsChanged();
}

// Each top node gives a row, directly followed by its children. A first group with two children
// and a second with none give {0}, {0,0}, {0,1}, {1}. A top node that is no branch still gets its
// row, and children of the second level get none.
std::vector<Location> GroupListView::buildRows() const {
    std::vector<Location> rows;
    for (std::size_t i = 0, n = dataProvider()->length(); i < n; ++i) {
        rows.push_back({i});
        if (!dataProvider()->isBranchAt({i})) continue;
        for (std::size_t j = 0, m = dataProvider()->length({i}); j < m; ++j) rows.push_back({i, j});
    }
    return rows;
}

int GroupListView::rowKind(std::size_t row) const { return rowLocations()[row].size() == 1 ? kHeader : kItem; }

// Builds a fresh snapshot of a row, for binding, comparing and events alike. The row must be a
// valid index into rowLocations(); it is not checked here.
GroupListViewItemState GroupListView::itemState(std::size_t row) const {
    const auto& location = rowLocations()[row];
    GroupListViewItemState s;
    s.data = dataProvider()->valueAt(location);
    s.location = location;
    s.type = location.size() == 1 ? GroupListViewItemState::Type::Header : GroupListViewItemState::Type::Standard;
    s.layoutIndex = int(row);
    // The size test keeps a header from ever showing as selected.
    s.selected = location.size() == 2 && isSelectedNode(location);
    s.enabled = enabled();
    const auto& toText = s.type == GroupListViewItemState::Type::Header ? itemToHeaderText_ : itemToText_;
    s.text = toText ? toText(s.data) : defaultItemToText(s.data);
    s.owner = std::const_pointer_cast<GroupListView>(sharedAs<GroupListView>());
    return s;
}

// A null state clears data, selection and text, but leaves the enabled flag as it was.
void GroupListView::applyFields(display::DisplayObject& renderer, const GroupListViewItemState* s) {
    renderer_fields::setData(renderer, s ? s->data : Value());
    renderer_fields::setSelected(renderer, s && s->selected);
    renderer_fields::setText(renderer, s ? std::optional<std::string>(s->text) : std::nullopt);
    if (s) renderer_fields::setEnabled(renderer, s->enabled);
}

display::DisplayObjectPtr GroupListView::createRenderer(int kind) {
    const bool header = kind == kHeader;
    auto r = bindings_.create(header ? headerRecycler_ : recycler_, [header] {
        auto r = std::make_shared<ItemRenderer>();
        if (header) r->setVariant(CHILD_VARIANT_HEADER_RENDERER);
        return r;
    });
    // Headers get no click listener, so a click on one neither selects nor raises ITEM_TRIGGER.
    if (r && !header) r->addEventListener(MouseEvent::CLICK, this, &GroupListView::onRendererClick);
    return r;
}

void GroupListView::bindRenderer(const display::DisplayObjectPtr& renderer, std::size_t row) {
    bindings_.bind(*renderer, itemState(row), &GroupListView::applyFields);
}

bool GroupListView::rendererCurrent(const display::DisplayObject& renderer, std::size_t row) const {
    const auto* bound = bindings_.stateOf(renderer);
    // The whole state is compared, so a change in text, selection or enabled state counts as well
    // as a change of item, as far as the state's == covers it.
    return bound && *bound == itemState(row);
}

void GroupListView::unbindRenderer(const display::DisplayObjectPtr& renderer) {
    bindings_.unbind(*renderer, &GroupListView::applyFields);
}

void GroupListView::destroyRenderer(const display::DisplayObjectPtr& renderer) {
    renderer->removeEventListener(MouseEvent::CLICK, this, &GroupListView::onRendererClick);
    bindings_.destroy(*renderer);
}

void GroupListView::onRendererClick(Event& e) {
    auto* renderer = dynamic_cast<display::DisplayObject*>(e.currentTarget());
    const auto* s = renderer ? bindings_.stateOf(*renderer) : nullptr;
    if (!s || !enabled()) return;
    // Copied before select(), because a selection change can rebind the renderer and with it the
    // state that s points to.
    const auto state = *s;
    select(state.location);
    // The state is built again here, since the copy dates from before the selection and may carry
    // the old selected flag.
    dispatchEvent(std::make_shared<GroupListViewEvent>(GroupListViewEvent::ITEM_TRIGGER,
                                                       itemState(std::size_t(state.layoutIndex))));
}

void GroupListView::onKeyDown(KeyboardEvent& e) {
    // Only a key that navigate() made use of is marked as handled; other keys stay open to further
    // listeners.
    if (!e.isDefaultPrevented() && enabled() && navigate(e.keyCode)) e.preventDefault();
}

}  // namespace platform::ui

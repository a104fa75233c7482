/*
 * Supplies the rows of the list to the view port, which calls back here to make, bind, check,
 * unbind and destroy renderers. itemState() computes a row's state afresh from the data and the
 * selection, and applyFields() writes it to a renderer or clears it. Setters that alter how
 * renderers are made discard them, while a new text function only marks them for another bind.
 */
#include "platform/ui/controls/ListView.hpp"

#include "platform/ui/renderers/ItemRenderer.hpp"

namespace platform::ui {

using runtime::Value;

ListView::ListView(std::shared_ptr<collections::IList> dataProvider) { setDataProvider(std::move(dataProvider)); }

void ListView::setItemRendererRecycler(std::shared_ptr<Recycler> recycler) {
    if (recycler == recycler_) return;
    recycler_ = std::move(recycler);
    // Each binding keeps the recycler that made its renderer, so the old renderers are still reset
    // and destroyed by the old one although recycler_ has already changed.
    listViewPort_->discardRenderers();
    setInvalid(InvalidationFlag::Data);
}

void ListView::setItemToText(ItemToText fn) {
    itemToText_ = std::move(fn);
    listViewPort_->allRowsChanged();
}

void ListView::setCustomItemRendererVariant(std::optional<std::string> v) {
    // The variant is handed out only in createRenderer(), so renderers already made must go for a
    // new value to show.
    if (setStyleValue("customItemRendererVariant", customItemRendererVariant_, std::move(v)))
        listViewPort_->discardRenderers();
}

ListViewItemState ListView::itemState(std::size_t index) const {
    ListViewItemState s;
    s.data = dataProvider()->valueAt(index);
    s.index = int(index);
    s.selected = isSelectedRow(index);
    s.enabled = enabled();
    s.text = itemToText_ ? itemToText_(s.data) : defaultItemToText(s.data);
    s.owner = std::const_pointer_cast<ListView>(sharedAs<ListView>());
    return s;
}

// A null state clears the renderer: empty data, not selected, no text, index -1 and no owner. The
// enabled flag is left at its last value.
void ListView::applyFields(display::DisplayObject& renderer, const ListViewItemState* state) {
    renderer_fields::setData(renderer, state ? state->data : Value());
    renderer_fields::setSelected(renderer, state && state->selected);
    renderer_fields::setText(renderer, state ? std::optional<std::string>(state->text) : std::nullopt);
    if (state) renderer_fields::setEnabled(renderer, state->enabled);
    if (auto* r = dynamic_cast<IListViewItemRenderer*>(&renderer)) {
        r->setIndex(state ? state->index : -1);
        r->setListViewOwner(state ? state->owner : std::weak_ptr<ListView>());
    }
}

display::DisplayObjectPtr ListView::createRenderer(int) {
    auto r = bindings_.create(recycler_, [] { return std::make_shared<ItemRenderer>(); });
    if (!r) return r;
    if (auto c = std::dynamic_pointer_cast<UIControl>(r); c && !c->variant() && customItemRendererVariant_)
        c->setVariant(customItemRendererVariant_);
    watchRenderer(*r);
    return r;
}

void ListView::bindRenderer(const display::DisplayObjectPtr& renderer, std::size_t row) {
    bindings_.bind(*renderer, itemState(row), &ListView::applyFields);
}

bool ListView::rendererCurrent(const display::DisplayObject& renderer, std::size_t row) const {
    // A renderer without a stored state counts as not current; otherwise the state is rebuilt,
    // text function included, and compared with that of the last bind.
    const auto* bound = bindings_.stateOf(renderer);
    return bound && *bound == itemState(row);
}

void ListView::unbindRenderer(const display::DisplayObjectPtr& renderer) {
    bindings_.unbind(*renderer, &ListView::applyFields);
}

void ListView::destroyRenderer(const display::DisplayObjectPtr& renderer) {
    unwatchRenderer(*renderer);
    bindings_.destroy(*renderer);
}

display::DisplayObjectPtr ListView::indexToItemRenderer(int index) const {
    // Negative indices are answered before the cast, which would turn -1 into the largest
    // std::size_t.
    return index < 0 ? nullptr : listViewPort_->rendererAt(std::size_t(index));
}

display::DisplayObjectPtr ListView::itemToItemRenderer(const Value& item) const {
    return indexToItemRenderer(itemToIndex(item));
}

int ListView::itemRendererToIndex(const display::DisplayObject& renderer) const {
    auto row = listViewPort_->rowOf(&renderer);
    return row ? int(*row) : -1;
}

void ListView::rowClicked(std::size_t row, display::MouseEvent&) {
    dispatchEvent(std::make_shared<ListViewEvent>(ListViewEvent::ITEM_TRIGGER, itemState(row)));
}

}  // namespace platform::ui

/*
 * Lets one item of a collection be chosen through a button and a list that exists only while open.
 * selection_ holds the real choice and tells the button, the open list and listeners of a change
 * through its callbacks. The list's own selected index is just a highlight until Enter or a
 * triggered row hands it to setSelectedIndex. Every close ends in onAdapterClose, which drops the
 * list.
 */
#include "platform/ui/controls/PopUpListView.hpp"

#include "platform/display/Keyboard.hpp"
#include "platform/ui/data/ListSelection.hpp"

namespace platform::ui {

using collections::CollectionEvent;
using display::Keyboard;
using display::KeyboardEvent;
using runtime::Event;
using runtime::Value;

PopUpListView::PopUpListView(std::shared_ptr<collections::IList> dataProvider)
    : button_(std::make_shared<Button>()), popUpAdapter_(std::make_shared<DropDownPopUpAdapter>()) {
    button_->addEventListener(TriggerEvent::TRIGGER, this, &PopUpListView::onButtonTrigger);
    // Before the button's own keys: Enter in an open list picks its row instead of closing it.
    button_->addEventListener(KeyboardEvent::KEY_DOWN, this, &PopUpListView::onKeyDown, false, 1);
    popUpAdapter_->addEventListener(Event::CLOSE, this, &PopUpListView::onAdapterClose);
    // Both callbacks are set before setDataProvider below, so the first collection already passes
    // through them.
    selection_.onChange = [this] {
        if (listView_) listView_->setSelectedIndex(selectedIndex());
        setInvalid(InvalidationFlag::Selection);
        dispatchEvent(std::make_shared<Event>(Event::CHANGE));
    };
    selection_.onData = [this] { setInvalid(InvalidationFlag::Data); };
    setDataProvider(std::move(dataProvider));
}

void PopUpListView::setDataProvider(std::shared_ptr<collections::IList> dataProvider) {
    // The open list gets the new collection before selection_ does, because setList may call
    // onChange, which sets an index on the list that must refer to the new items. The pointer is
    // copied here and moved only afterwards.
    if (listView_) listView_->setDataProvider(dataProvider);
    selection_.setList(std::move(dataProvider));
}

void PopUpListView::setItemToText(ItemToText fn) {
    itemToText_ = std::move(fn);
    if (listView_) listView_->setItemToText(itemToText_);
    setInvalid(InvalidationFlag::Data);
}

void PopUpListView::setPrompt(std::optional<std::string> v) {
    if (v == prompt_) return;
    prompt_ = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

std::string PopUpListView::textOf(const Value& item) const {
    return itemToText_ ? itemToText_(item) : defaultItemToText(item);
}

void PopUpListView::initialize() { addPart(button_); }

void PopUpListView::update() {
    if (isInvalid(InvalidationFlag::Styles)) button_->setVariant(customButtonVariant_.value_or(CHILD_VARIANT_BUTTON));
    const Value item = selectedItem();
    button_->setText(selectedIndex() >= 0 ? std::optional<std::string>(textOf(item)) : prompt_);
    button_->setEnabled(enabled());
    // An explicit size is passed on before measuring. Otherwise the size that setSize gave the
    // button in the last pass is dropped, or it would be measured as the button's own.
    if (explicitWidth()) button_->setWidth(*explicitWidth());
    else button_->resetWidth();
    if (explicitHeight()) button_->setHeight(*explicitHeight());
    else button_->resetHeight();
    button_->validateNow();
    saveMeasurements(button_->width(), button_->height(), button_->minWidth(), button_->minHeight());
    button_->setSize(actualWidth(), actualHeight());
    button_->validateNow();
    // The button may have changed size, so an open list is placed again.
    if (popUpAdapter_->active()) popUpAdapter_->layout();
}

void PopUpListView::openListView() {
    // With nothing to choose there is no list to show (it would be a sliver of border).
    if (popUpAdapter_->active() || !enabled() || !stage() || maxSelectedIndex() < 0) return;
    // Applies pending changes to the button first, so the list opens against its current size.
    validateNow();
    listView_ = std::make_shared<ListView>(dataProvider());
    listView_->setVariant(customListViewVariant_.value_or(CHILD_VARIANT_LIST_VIEW));
    listView_->setItemToText(itemToText_);
    // Read only here, so a recycler set while the list is open takes effect at the next opening.
    if (recycler_) listView_->setItemRendererRecycler(recycler_);
    listView_->setMaxHeight(maxListHeight_);
    // The keyboard stays on the button, which moves the list's highlight.
    listView_->setFocusEnabled(false);
    listView_->setSelectedIndex(selectedIndex());
    listView_->addEventListener(ListViewEvent::ITEM_TRIGGER, this, &PopUpListView::onListTrigger);
    popUpAdapter_->open(listView_, sharedAs<display::DisplayObject>());
    if (selectedIndex() >= 0) listView_->scrollToIndex(selectedIndex());
    dispatchEvent(std::make_shared<Event>(Event::OPEN));
}

void PopUpListView::closeListView() { popUpAdapter_->close(); }

void PopUpListView::onAdapterClose(Event&) {
    if (!listView_) return;
    listView_->removeEventListener(ListViewEvent::ITEM_TRIGGER, this, &PopUpListView::onListTrigger);
    listView_->dispose();
    // Cleared before CLOSE is sent, so listeners find listView() null and onKeyDown treats the
    // keys as those of a closed list.
    listView_.reset();
    dispatchEvent(std::make_shared<Event>(Event::CLOSE));
}

void PopUpListView::onButtonTrigger(Event&) {
    if (popUpAdapter_->active()) closeListView();
    else openListView();
}

void PopUpListView::onListTrigger(ListViewEvent& e) {
    // The index is read before closeListView disposes of the list, and CHANGE precedes CLOSE.
    // Triggering the row already selected just closes the list.
    setSelectedIndex(e.state.index);
    closeListView();
}

void PopUpListView::onKeyDown(KeyboardEvent& e) {
    if (e.isDefaultPrevented() || !enabled()) return;
    if (listView_) {
        // The open list: the keys move its highlight and Enter picks the highlighted row (Escape
        // is the pop-up's own).
        if (e.keyCode == Keyboard::ENTER || e.keyCode == Keyboard::NUMPAD_ENTER) {
            e.preventDefault();
            const int highlighted = listView_->selectedIndex();
            // With no highlighted row the list closes and the selection stays.
            if (highlighted >= 0) setSelectedIndex(highlighted);
            closeListView();
        } else if (listView_->selectByKey(e.keyCode)) {
            e.preventDefault();
        }
        // Keys the list does not use stop here too, so they cannot change the selection behind an
        // open list.
        return;
    }
    if (e.keyCode != Keyboard::UP && e.keyCode != Keyboard::DOWN) return;
    // The third argument is a count, one more than the last index: 5 items have a maximum index of
    // 4. With no target the event is left unprevented for others.
    auto target = navigationTarget(e.keyCode, selectedIndex(), maxSelectedIndex() + 1, 1);
    if (!target) return;
    e.preventDefault();
    setSelectedIndex(*target);
}

void PopUpListView::dispose() {
    closeListView();
    // Releases the collection before the base class is disposed of, since selection_ may still
    // report a change through this control.
    setDataProvider(nullptr);
    UIControl::dispose();
}

}  // namespace platform::ui

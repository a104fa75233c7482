/*
 * Couples a text input, a button and a drop-down list to one selection. That selection is custom_
 * when set, otherwise the item of selection_; showSelection() writes it into the input. Typing and
 * the arrow keys only move the highlight in the list and set typing_, and commitTyped() turns the
 * highlight or the text into a selection on Enter or loss of focus. The list view exists only
 * while the drop-down is open: openListView() builds it and onAdapterClose() disposes of it, so
 * listView_ may be null elsewhere.
 */
#include "platform/ui/controls/ComboBox.hpp"

#include "platform/display/FocusEvent.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/runtime/TextCase.hpp"

namespace platform::ui {

using display::Keyboard;
using display::KeyboardEvent;
using runtime::Event;
using runtime::Value;

ComboBox::ComboBox(std::shared_ptr<collections::IList> dataProvider)
    : textInput_(std::make_shared<TextInput>()),
      button_(std::make_shared<Button>()),
      popUpAdapter_(std::make_shared<DropDownPopUpAdapter>()) {
    button_->addEventListener(TriggerEvent::TRIGGER, this, &ComboBox::onButtonTrigger);
    // The input should keep the focus when the button is pressed, because losing it commits the
    // typed text and closes the list.
    button_->setFocusEnabled(false);
    textInput_->addEventListener(Event::CHANGE, this, &ComboBox::onTextChange);
    textInput_->addEventListener(KeyboardEvent::KEY_DOWN, this, &ComboBox::onInputKeyDown, true);
    textInput_->addEventListener(display::FocusEvent::FOCUS_OUT, this, &ComboBox::onInputFocusOut);
    popUpAdapter_->addEventListener(Event::CLOSE, this, &ComboBox::onAdapterClose);
    // The button opens the list; the input's own presses leave it open.
    popUpAdapter_->setCloseOnPointerActiveOutside(true);
    selection_.onChange = [this] {
        // Cleared first, because selectedItem() prefers custom_ and showSelection() would
        // otherwise write the custom text again.
        custom_.reset();
        if (listView_) listView_->setSelectedIndex(selection_.index());
        showSelection();
        setInvalid(InvalidationFlag::Selection);
        dispatchEvent(std::make_shared<Event>(Event::CHANGE));
    };
    selection_.onData = [this] { setInvalid(InvalidationFlag::Data); };
    setDataProvider(std::move(dataProvider));
}

void ComboBox::setDataProvider(std::shared_ptr<collections::IList> dataProvider) {
    // The open list gets the new collection before selection_ does, so that an index passed on by
    // onChange refers to the same items in both.
    if (listView_) listView_->setDataProvider(dataProvider);
    selection_.setList(std::move(dataProvider));
}

std::string ComboBox::textOf(const Value& item) const {
    return itemToText_ ? itemToText_(item) : defaultItemToText(item);
}

Value ComboBox::selectedItem() const { return custom_ ? *custom_ : selection_.item(); }

void ComboBox::setSelectedIndex(int index) {
    // A custom item leaves the index in selection_ untouched. With item 2 selected and then a
    // custom text, asking for 2 again is no change of index to selection_, so the change is
    // announced here.
    if (custom_ && index == selection_.index()) {
        // From the custom text back to the item that was selected before it.
        custom_.reset();
        showSelection();
        dispatchEvent(std::make_shared<Event>(Event::CHANGE));
        return;
    }
    selection_.select(index);
}

void ComboBox::setSelectedItem(const Value& item) {
    const int index = dataProvider() ? dataProvider()->indexOfValue(item) : -1;
    // Null, or an unknown item while custom ones are not allowed, ends up as index -1 and clears
    // the selection.
    if (index >= 0 || !allowCustom_ || item.isNull()) {
        setSelectedIndex(index);
        return;
    }
    if (custom_ && *custom_ == item) return;
    custom_ = item;
    showSelection();
    dispatchEvent(std::make_shared<Event>(Event::CHANGE));
}

void ComboBox::setItemToText(ItemToText fn) {
    itemToText_ = std::move(fn);
    if (listView_) listView_->setItemToText(itemToText_);
    showSelection();
}

void ComboBox::setPrompt(std::optional<std::string> v) {
    prompt_ = std::move(v);
    textInput_->setPrompt(prompt_);
}

void ComboBox::showSelection() {
    // Marks the text as written by the control, so that onTextChange() does not take it for typing
    // and open the list.
    showing_ = true;
    const Value item = selectedItem();
    textInput_->setText(item.isNull() ? std::string() : textOf(item));
    showing_ = false;
}

int ComboBox::firstMatch(const std::string& typed) const {
    // Every text starts with the empty string, so without this check an emptied input would pick
    // out item 0. With Apple, Apricot and Banana, "ap" gives 0, "apr" gives 1 and "x" gives -1.
    if (!dataProvider() || typed.empty()) return -1;
    const std::string wanted = runtime::toLowerSimple(typed);
    for (std::size_t i = 0; i < dataProvider()->length(); ++i)
        if (runtime::toLowerSimple(textOf(dataProvider()->valueAt(i))).starts_with(wanted)) return int(i);
    return -1;
}

void ComboBox::onTextChange(Event&) {
    if (showing_) return;
    // Must be set before the list opens: openListView() validates, and update() would otherwise
    // replace the typed text with the current selection.
    typing_ = true;
    openListView();
    if (!listView_) return;
    const int match = firstMatch(textInput_->text());
    listView_->setSelectedIndex(match);
    if (match >= 0) listView_->scrollToIndex(match);
}

void ComboBox::commitTyped() {
    if (!typing_) return;
    typing_ = false;
    const std::string typed = textInput_->text();
    // The open list's highlight counts, not the text, since the arrow keys may have moved it: "ap"
    // picks out Apple, Down goes on to Apricot, and Enter takes Apricot. With no list, the text
    // alone decides.
    const int match = listView_ ? listView_->selectedIndex() : firstMatch(typed);
    if (match >= 0) {
        setSelectedIndex(match);
        // Completes a partly typed text even when the match was already selected and no change
        // rewrites the input.
        showSelection();
    } else if (!typed.empty() && allowCustom_) {
        setSelectedItem(Value(typed));
    } else {
        // Nothing usable was typed, so the input goes back to the selection it had.
        showSelection();
    }
}

void ComboBox::onInputKeyDown(KeyboardEvent& e) {
    if (!enabled()) return;
    if (e.keyCode == Keyboard::ENTER || e.keyCode == Keyboard::NUMPAD_ENTER) {
        commitTyped();
        closeListView();
    } else if (e.keyCode == Keyboard::ESCAPE && (isOpen() || typing_)) {
        e.preventDefault();
        typing_ = false;
        closeListView();
        showSelection();
    } else if (e.keyCode == Keyboard::DOWN || e.keyCode == Keyboard::UP) {
        e.preventDefault();
        if (!isOpen()) openListView();
        if (!listView_) return;
        auto target = navigationTarget(e.keyCode, listView_->selectedIndex(), listView_->maxSelectedIndex() + 1, 1);
        if (target) {
            // Makes Enter or leaving the input commit the highlighted item, although no text was
            // typed.
            typing_ = true;
            listView_->setSelectedIndex(*target);
            listView_->scrollToIndex(*target);
        }
    }
}

void ComboBox::onInputFocusOut(Event&) {
    // Comes before closing, which drops the list whose highlight commitTyped() reads.
    commitTyped();
    closeListView();
}

void ComboBox::initialize() {
    addPart(textInput_);
    addPart(button_);
}

void ComboBox::update() {
    if (isInvalid(InvalidationFlag::Styles)) {
        textInput_->setVariant(customTextInputVariant_.value_or(CHILD_VARIANT_TEXT_INPUT));
        button_->setVariant(customButtonVariant_.value_or(CHILD_VARIANT_BUTTON));
    }
    // What the user is typing stays until it is taken or given up.
    if ((isInvalid(InvalidationFlag::Data) || isInvalid(InvalidationFlag::Selection)) && !typing_) showSelection();
    textInput_->setEnabled(enabled());
    button_->setEnabled(enabled());
    // Sizes set by the previous pass are dropped, so that both parts measure their natural size
    // again.
    textInput_->resetWidth();
    textInput_->resetHeight();
    textInput_->validateNow();
    button_->resetWidth();
    button_->resetHeight();
    button_->validateNow();
    const double h = std::max(textInput_->height(), button_->height());
    // The button is at least as wide as the row is high. An input of 160 by 24 and a button of 20
    // by 22 give a height of 24, a button width of 24 and a natural width of 184; at an actual
    // width of 150 the input gets 126.
    const double buttonW = std::max(button_->width(), h);
    saveMeasurements(textInput_->width() + buttonW, h, textInput_->minWidth() + buttonW, h);
    const double inputW = std::max(0.0, actualWidth() - buttonW);
    textInput_->setSize(inputW, actualHeight());
    button_->setX(inputW);
    button_->setSize(buttonW, actualHeight());
    textInput_->validateNow();
    button_->validateNow();
    if (popUpAdapter_->active()) popUpAdapter_->layout();
}

void ComboBox::openListView() {
    // With nothing to choose there is no list to show (it would be a sliver of border), and
    // typing into a combo box without items is typing into a field.
    if (popUpAdapter_->active() || !enabled() || !stage() || !dataProvider() || dataProvider()->length() == 0) return;
    validateNow();
    listView_ = std::make_shared<ListView>(dataProvider());
    listView_->setVariant(customListViewVariant_.value_or(CHILD_VARIANT_LIST_VIEW));
    listView_->setItemToText(itemToText_);
    listView_->setMaxHeight(maxListHeight_);
    listView_->setFocusEnabled(false);
    // For a custom item this is -1, so nothing is highlighted and the scroll below is skipped.
    listView_->setSelectedIndex(selectedIndex());
    listView_->addEventListener(ListViewEvent::ITEM_TRIGGER, this, &ComboBox::onListTrigger);
    popUpAdapter_->open(listView_, sharedAs<display::DisplayObject>());
    if (selectedIndex() >= 0) listView_->scrollToIndex(selectedIndex());
    dispatchEvent(std::make_shared<Event>(Event::OPEN));
}

// Only asks the adapter to close; the clean-up hangs on its CLOSE event, so a press outside takes
// the same path.
void ComboBox::closeListView() { popUpAdapter_->close(); }

void ComboBox::onAdapterClose(Event&) {
    if (!listView_) return;
    listView_->removeEventListener(ListViewEvent::ITEM_TRIGGER, this, &ComboBox::onListTrigger);
    listView_->dispose();
    listView_.reset();
    dispatchEvent(std::make_shared<Event>(Event::CLOSE));
}

void ComboBox::onButtonTrigger(Event&) {
    if (isOpen()) closeListView();
    else openListView();
}

void ComboBox::onListTrigger(ListViewEvent& e) {
    // Dropped first, so that a loss of focus while closing cannot commit the typed text over the
    // chosen item.
    typing_ = false;
    setSelectedIndex(e.state.index);
    // Choosing the item already selected may raise no change, yet the typed text still has to go.
    showSelection();
    closeListView();
}

void ComboBox::dispose() {
    closeListView();
    setDataProvider(nullptr);
    UIControl::dispose();
}

}  // namespace platform::ui

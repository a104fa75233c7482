/*
 * Turns a list of items into toggle buttons and keeps one index, one item and the highlight in
 * step. Setting the data provider leads through generateButtons to createButton, which ties a
 * button to its item. A press comes back through the trigger handler, which looks the item up in
 * the current provider, while setSelectedIndex starts from a position. Both end in highlight, but
 * only the handler dispatches ITEM_TRIGGER.
 */
#include "shared/qorxScripts/ui/toggleButtonbar/ToggleButtonBar.hpp"

#include "core/logging/Logger.hpp"
#include "shared/qorxScripts/ui/utils/ButtonRow.hpp"

namespace shared::qorxScripts::ui::toggleButtonbar {

namespace ui = platform::ui;
using platform::runtime::Event;
using platform::runtime::Value;

ToggleButtonBar::ToggleButtonBar() : itemToText([](const Value& item) { return item.toString(); }) {}

const std::shared_ptr<platform::collections::IList>& ToggleButtonBar::setDataProvider(
    std::shared_ptr<platform::collections::IList> v) {
    if (v == _dataProvider) return _dataProvider;
    _dataProvider = std::move(v);
    generateButtons();
    setInvalid(ui::InvalidationFlag::Data);
    return _dataProvider;
}

// With three items, -1 to 2 are accepted and 3 is logged and ignored; -1 clears the highlight and
// the selected item. Without a data provider there is no upper bound to check, so the index is
// stored and the selected item stays as it was.
int ToggleButtonBar::setSelectedIndex(int v) {
    if (v == _selectedIndex) return _selectedIndex;
    const int length = _dataProvider ? static_cast<int>(_dataProvider->length()) : 0;
    if (v < -1 || (_dataProvider && v >= length)) {
        core::logging::Logger::warning("ToggleButtonBar: selected index " + std::to_string(v) + " ignored (" +
                                       std::to_string(length) + " items)");
        return _selectedIndex;
    }
    _selectedIndex = v;
    // A selection made by code shows, and a later choice of the formerly selected item counts as
    // a choice again.
    if (_dataProvider) _selectedItem = v < 0 ? Value() : _dataProvider->valueAt(static_cast<std::size_t>(v));
    highlight(v);
    setInvalid(ui::InvalidationFlag::Data);
    return _selectedIndex;
}

std::vector<ui::ToggleButtonPtr> ToggleButtonBar::buttons() const {
    return utils::itemsOfType<ui::ToggleButton>(*this);
}

void ToggleButtonBar::initialize() {
    setLayout(utils::centredButtonRow(buttonGap));
    LayoutGroup::initialize();
}

void ToggleButtonBar::generateButtons() {
    if (buttonsGenerated) return;
    const std::size_t n = _dataProvider ? _dataProvider->length() : 0;
    for (std::size_t i = 0; i < n; ++i) addChild(createButton(_dataProvider->valueAt(i)));
    // Shows an index that was set before the buttons existed. Such an index has no selected item
    // yet, so pressing that button still counts as a choice.
    highlight(_selectedIndex);
    buttonsGenerated = true;
}

ui::ToggleButtonPtr ToggleButtonBar::createButton(const Value& item, bool selected) {
    auto button = std::make_shared<ui::ToggleButton>();
    button->setText(itemToText(item));
    button->setSelected(selected);
    button->validateNow();
    button->addEventListener(ui::TriggerEvent::TRIGGER, this, &ToggleButtonBar::toggleButtonBar_button_triggerHandler);
    // The key is the button's bare address, used only for lookup; the entry does not keep the
    // button alive.
    buttonToItemState[button.get()] = item;
    return button;
}

// Equal items resolve to the lowest index: in A, B, A a search for A gives 0.
int ToggleButtonBar::indexOf(const Value& item) const {
    if (!_dataProvider) return -1;
    for (std::size_t i = 0; i < _dataProvider->length(); ++i)
        if (_dataProvider->valueAt(i) == item) return static_cast<int>(i);
    return -1;
}

void ToggleButtonBar::highlight(int index) {
    const auto all = buttons();
    for (std::size_t i = 0; i < all.size(); ++i) all[i]->setSelected(static_cast<int>(i) == index);
}

void ToggleButtonBar::toggleButtonBar_button_triggerHandler(Event& e) {
    auto* button = dynamic_cast<ui::ToggleButton*>(e.currentTarget());
    auto it = button ? buttonToItemState.find(button) : buttonToItemState.end();
    if (it == buttonToItemState.end()) return;
    const Value item = it->second;
    // The button flipped itself before this listener ran: a press on the selected item's button,
    // or on a button whose item the data provider no longer holds, leaves the highlight as it was.
    if (item == _selectedItem) return highlight(_selectedIndex);
    const int index = indexOf(item);
    if (index < 0) {
        core::logging::Logger::warning("ToggleButtonBar: the pressed button's item is not in the data provider");
        return highlight(_selectedIndex);
    }
    // Item and index are both stored before the dispatch, because listeners read them from the bar
    // and not from the event.
    _selectedItem = item;
    _selectedIndex = index;
    highlight(index);
    dispatchEvent(ITEM_TRIGGER);
}

}  // namespace shared::qorxScripts::ui::toggleButtonbar

/*
 * Makes the buttons as soon as the first data provider is set and remembers which item each button
 * stands for. That list of pairs serves both directions: updates go from an item to its button,
 * presses from a button back to its item. Since the buttons are made inside setDataProvider,
 * itemToText and buttonVariant have to be set before it.
 */
#include "shared/qorxScripts/ui/buttonBar/HalvoricButtonBar.hpp"

#include <algorithm>

#include "shared/qorxScripts/ui/utils/ButtonRow.hpp"

namespace shared::qorxScripts::ui::buttonBar {

namespace ui = platform::ui;
using platform::runtime::Event;

HalvoricButtonBar::HalvoricButtonBar() : itemToText([](const ButtonBarItem& item) { return item.text(); }) {}

const std::shared_ptr<HalvoricButtonBar::Items>& HalvoricButtonBar::setDataProvider(std::shared_ptr<Items> v) {
    if (v == _dataProvider) return _dataProvider;
    _dataProvider = std::move(v);
    generateButtons();
    setInvalid(ui::InvalidationFlag::Data);
    return _dataProvider;
}

int HalvoricButtonBar::setSelectedIndex(int v) {
    if (v == _selectedIndex) return _selectedIndex;
    _selectedIndex = v;
    setInvalid(ui::InvalidationFlag::Data);
    return _selectedIndex;
}

std::vector<ui::ButtonPtr> HalvoricButtonBar::buttons() const { return utils::itemsOfType<ui::Button>(*this); }

void HalvoricButtonBar::initialize() {
    setLayout(utils::centredButtonRow(buttonGap));
    LayoutGroup::initialize();
}

void HalvoricButtonBar::generateButtons() {
    // A later data provider adds no buttons; it only changes where indexes are looked up.
    if (buttonsGenerated) return;
    if (_dataProvider)
        for (std::size_t i = 0; i < _dataProvider->length(); ++i) addChild(createButton(_dataProvider->get(i)));
    buttonsGenerated = true;
}

ui::ButtonPtr HalvoricButtonBar::createButton(const ButtonBarItemPtr& item) {
    auto button = std::make_shared<ui::Button>();
    // A null item still gets a button, enabled and without text, so the buttons keep the positions
    // of the items.
    button->setText(item ? itemToText(*item) : std::nullopt);
    button->setEnabled(!item || item->isEnabled());
    if (buttonVariant) button->setVariant(buttonVariant);
    button->validateNow();
    button->addEventListener(ui::TriggerEvent::TRIGGER, this, &HalvoricButtonBar::ButtonBar_button_triggerHandler);
    buttonToItemState.emplace_back(button, item);
    return button;
}

void HalvoricButtonBar::copyItem(ui::Button& button, const ButtonBarItem& item) {
    button.setText(item.text());
    button.setEnabled(item.isEnabled());
}

void HalvoricButtonBar::updateItemAtIndex(int index) {
    if (!_dataProvider) return;
    // The check comes before the cast to an unsigned type, in which −1 would become the largest
    // size_t.
    if (index < 0) platform::collections::throwIndexOutOfRange(static_cast<std::size_t>(-1), _dataProvider->length());
    const ButtonBarItemPtr& item = _dataProvider->get(static_cast<std::size_t>(index));
    for (auto& [button, held] : buttonToItemState) {
        // Buttons are found by item rather than by position, because the data provider may have
        // been reordered or replaced since they were made.
        if (held != item) continue;
        if (item) copyItem(*button, *item);
        return;
    }
}

void HalvoricButtonBar::updateAllItems() {
    for (auto& [button, item] : buttonToItemState)
        if (item) copyItem(*button, *item);
}

void HalvoricButtonBar::ButtonBar_button_triggerHandler(Event& e) {
    auto it = std::find_if(buttonToItemState.begin(), buttonToItemState.end(),
                           [&](const auto& entry) { return entry.first.get() == e.currentTarget(); });
    if (it == buttonToItemState.end()) return;
    // Item and index are both stored before the event goes out, so listeners already read the new
    // selection.
    _selectedItem = it->second;
    // A data provider that no longer holds the item (or none at all) gives no index.
    _selectedIndex = _dataProvider ? _dataProvider->indexOf(_selectedItem) : -1;
    dispatchEvent(ITEM_TRIGGER);
}

}  // namespace shared::qorxScripts::ui::buttonBar

/*
 * Shows a column of header buttons with the content of one section below its header. initialize()
 * builds the headers and opens the first section. Later changes come by two routes: a header press
 * swaps the content at once, while setSelectedIndex() only records the choice for the next
 * update(). Both routes use removeShownContent() and addViewByAccordion() and then raise
 * EVENT_ITEM_CHANGED, and _selectionPending tells whether a recorded choice still waits to be
 * shown.
 */
#include "shared/qorxScripts/ui/accordion/Accordion.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/logging/Logger.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "shared/qorxScripts/ui/accordion/interfaces/IAccordionView.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace shared::qorxScripts::ui::accordion {

namespace ui = platform::ui;
using platform::runtime::Event;

Accordion::Accordion(std::shared_ptr<Items> dataProvider) { setDataProvider(std::move(dataProvider)); }

// Stores the list only; headers are made in initialize() from the list held then.
const std::shared_ptr<Accordion::Items>& Accordion::setDataProvider(std::shared_ptr<Items> v) {
    if (v != _dataProvider) _dataProvider = std::move(v);
    return _dataProvider;
}

int Accordion::setSelectedIndex(int v) {
    if (!_dataProvider) v = -1;
    if (v == _selectedIndex) return _selectedIndex;
    // With 3 sections, -1 to 2 is accepted and 3 is logged and ignored; -1 means no selection.
    if (v < -1 || v > maxSelectedIndex()) {
        core::logging::Logger::warning("Accordion: selected index " + std::to_string(v) + " ignored (" +
                                       std::to_string(maxSelectedIndex() + 1) + " sections)");
        return _selectedIndex;
    }
    _selectedIndex = v;
    _selectedItem = v < 0 ? nullptr : _dataProvider->get(static_cast<std::size_t>(v));
    _selectionPending = true;
    setInvalid(ui::InvalidationFlag::Selection);
    return _selectedIndex;
}

const AccordionItemPtr& Accordion::setSelectedItem(const AccordionItemPtr& item) {
    setSelectedIndex(_dataProvider ? _dataProvider->indexOf(item) : -1);
    return _selectedItem;
}

ui::ButtonPtr Accordion::itemToButtonBarItemRenderer(const AccordionItemPtr& item) const {
    for (const auto& [button, held] : buttonToItemState)
        if (held == item) return button;
    return nullptr;
}

void Accordion::setAccordionBaseStyle() {
    auto frame = std::make_shared<ui::RectangleSkin>(std::nullopt, ui::LineStyle::solidColor(1, 0xECECEC));
    frame->setCornerRadius(4);
    setBackgroundSkin(frame);
    auto layout = std::make_shared<ui::VerticalLayout>();
    layout->setPadding(1);
    setLayout(layout);
}

void Accordion::initialize() {
    setAccordionBaseStyle();
    const std::size_t n = _dataProvider ? _dataProvider->length() : 0;
    for (std::size_t i = 0; i < n; ++i) {
        const AccordionItemPtr& item = _dataProvider->get(i);
        auto button = getAccordionButton(item);
        button->addEventListener(ui::TriggerEvent::TRIGGER, this, &Accordion::accordion_button_triggerHandler);
        // The header must be a child and in buttonToItemState before addViewByAccordion() runs,
        // which looks it up and throws when it finds none.
        addChild(button);
        buttonToItemState.emplace_back(button, item);
        if (i == 0) {
            addViewByAccordion(item);
            _selectedItem = item;
            _selectedIndex = 0;
        }
    }
    LayoutGroup::initialize();
}

ui::ButtonPtr Accordion::getAccordionButton(const AccordionItemPtr& item) {
    auto button = std::make_shared<ui::Button>(":: " + (item ? item->viewText : std::string()));
    button->setHorizontalAlign(ui::HorizontalAlign::Left);
    button->setTextFormat(platform::text::TextFormat(themes::SharedTheme::DEFAULT_FONT,
                                                     double(themes::SharedTheme::DEFAULT_FONT_SIZE), 0x666666u, true,
                                                     std::nullopt, false));
    button->setLayoutData(ui::VerticalLayoutData::fillHorizontal(100));
    return button;
}

// Throws when the item is null, has no header or gives a view that is not a UIControl. With
// headers A, B and C as the only children, opening B finds its header at 1 and puts the content at
// 2, giving A, B, content, C.
bool Accordion::addViewByAccordion(const AccordionItemPtr& item) {
    auto header = itemToButtonBarItemRenderer(item);
    auto content = item && header ? std::dynamic_pointer_cast<ui::UIControl>(item->getView(this)) : nullptr;
    if (!content) throw std::runtime_error(ONLY_CONTROLS);
    content->setLayoutData(ui::VerticalLayoutData::fill(100, 100));
    const int index = _dataProvider ? _dataProvider->indexOf(item) : -1;
    // The index is the section's place in the data provider, not in the child list.
    if (auto* view = dynamic_cast<interfaces::IAccordionView*>(content.get())) view->setIndex(index);
    // Right below its header, whatever else (the frame) the child list holds.
    addChildAt(content, getChildIndex(header) + 1);
    _lastSelectedChildren = content;
    return true;
}

// The parent test skips content that was already taken off or moved elsewhere.
void Accordion::removeShownContent() {
    if (_lastSelectedChildren && _lastSelectedChildren->parent().get() == this)
        removeChild(_lastSelectedChildren.lock());
}

void Accordion::accordion_button_triggerHandler(Event& e) {
    auto it = std::find_if(buttonToItemState.begin(), buttonToItemState.end(),
                           [&](const auto& entry) { return entry.first.get() == e.currentTarget(); });
    if (it == buttonToItemState.end()) return;
    const AccordionItemPtr item = it->second;
    // Pressing the open section does nothing, but a section chosen by code and not yet shown must
    // still be opened.
    if (item == _selectedItem && !_selectionPending) return;
    const int index = _dataProvider ? _dataProvider->indexOf(item) : -1;
    if (index < 0) {
        core::logging::Logger::warning("Accordion: the pressed header's section is not in the data provider");
        return;
    }
    // What shows is taken off, also when nothing was selected or a selection made by code has not
    // been shown yet: the press decides.
    removeShownContent();
    // Cleared so that the next update() does not swap and announce the same section again.
    _selectionPending = false;
    _selectedItem = item;
    _selectedIndex = index;
    addViewByAccordion(item);
    dispatchEvent(EVENT_ITEM_CHANGED);
}

void Accordion::update() {
    // Done before the base update, so that it already works with the new content.
    if (isInvalid(ui::InvalidationFlag::Selection)) updateChildrenOnSetIndex();
    LayoutGroup::update();
}

// Several choices made before one update() lead to one swap and one event: index 1, then 2, opens
// only 2.
void Accordion::updateChildrenOnSetIndex() {
    if (!_selectionPending) return;
    // Cleared before the event goes out, so a choice made by a listener stays pending.
    _selectionPending = false;
    // Nothing selected: what shows stays.
    if (_selectedIndex < 0 || !_selectedItem) return;
    removeShownContent();
    addViewByAccordion(_selectedItem);
    dispatchEvent(EVENT_ITEM_CHANGED);
}

}  // namespace shared::qorxScripts::ui::accordion

/*
 * Keeps one child button per collection item. The setters and collection changes raise the Data
 * flag, and the next update() runs syncButtons(), which drops surplus buttons from the end,
 * creates the ones still needed and rebinds those whose item differs. buttons_ and bound_ run in
 * parallel: entry i of both belongs to the item at index i, and bound_ remembers the recycler and
 * the state last applied. Triggers and item lookups read that bound state, so they answer for what
 * a button was last given.
 */
#include "platform/ui/controls/ButtonBar.hpp"

#include "platform/ui/controls/BaseListView.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/data/ItemRendererInterfaces.hpp"

namespace platform::ui {

using runtime::Event;
using runtime::Value;

ButtonBar::ButtonBar(std::shared_ptr<collections::IList> dataProvider) { setDataProvider(std::move(dataProvider)); }

ButtonBar::~ButtonBar() {
    if (dataProvider_) dataProvider_->removeEventListener(Event::CHANGE, this, &ButtonBar::onCollectionChange);
}

void ButtonBar::setDataProvider(std::shared_ptr<collections::IList> dataProvider) {
    if (dataProvider == dataProvider_) return;
    if (dataProvider_) dataProvider_->removeEventListener(Event::CHANGE, this, &ButtonBar::onCollectionChange);
    dataProvider_ = std::move(dataProvider);
    if (dataProvider_) dataProvider_->addEventListener(Event::CHANGE, this, &ButtonBar::onCollectionChange);
    setInvalid(InvalidationFlag::Data);
}

void ButtonBar::setButtonRecycler(std::shared_ptr<Recycler> recycler) {
    if (recycler == recycler_) return;
    recycler_ = std::move(recycler);
    // Each bound entry holds the recycler its button was made with, so the old buttons still go
    // back to the old one although recycler_ has already changed.
    discardButtons();
    setInvalid(InvalidationFlag::Data);
}

void ButtonBar::setItemToText(ItemToText fn) {
    itemToText_ = std::move(fn);
    setInvalid(InvalidationFlag::Data);
}

void ButtonBar::onCollectionChange(Event&) { setInvalid(InvalidationFlag::Data); }

// Needs a collection and an index below its length; syncButtons() calls it only within that range.
ButtonBarItemState ButtonBar::itemState(std::size_t index) const {
    ButtonBarItemState s;
    s.data = dataProvider_->valueAt(index);
    s.index = int(index);
    s.enabled = enabled();
    s.text = itemToText_ ? itemToText_(s.data) : defaultItemToText(s.data);
    s.owner = std::const_pointer_cast<ButtonBar>(sharedAs<ButtonBar>());
    return s;
}

// Needs at least one button. Both vectors shrink before the recycler's callbacks run, so they are
// in step during them; the local b keeps the button alive until destroy has had it.
void ButtonBar::removeLastButton() {
    auto b = buttons_.back();
    auto bound = std::move(bound_.back());
    buttons_.pop_back();
    bound_.pop_back();
    if (bound.recycler && bound.recycler->reset) bound.recycler->reset(*b, bound.state);
    b->removeEventListener(TriggerEvent::TRIGGER, this, &ButtonBar::onButtonTrigger);
    removeChild(b);
    if (bound.recycler && bound.recycler->destroy) bound.recycler->destroy(*b);
}

void ButtonBar::discardButtons() {
    while (!buttons_.empty()) removeLastButton();
}

// Matches by position: going from items A, B, C to A, C removes the third button, leaves the first
// alone and rebinds the second from B to C.
void ButtonBar::syncButtons() {
    const std::size_t n = dataProvider_ ? dataProvider_->length() : 0;
    // Only the surplus goes; the others are bound again below when their item changed.
    while (buttons_.size() > n) removeLastButton();
    for (std::size_t i = 0; i < n; ++i) {
        auto state = itemState(i);
        if (i == buttons_.size()) {
            display::DisplayObjectPtr b = recycler_ && recycler_->create ? recycler_->create() : nullptr;
            if (!b) {
                auto button = std::make_shared<Button>();
                button->setVariant(CHILD_VARIANT_BUTTON);
                b = button;
            }
            b->addEventListener(TriggerEvent::TRIGGER, this, &ButtonBar::onButtonTrigger);
            addChild(b);
            buttons_.push_back(b);
            // The entry starts with an empty state and needs no reset; the lines below fill it.
            bound_.push_back({recycler_, {}});
        } else if (bound_[i].state.data == state.data && bound_[i].state.text == state.text &&
                   bound_[i].state.enabled == state.enabled) {
            continue;
        } else if (bound_[i].recycler && bound_[i].recycler->reset) {
            bound_[i].recycler->reset(*buttons_[i], bound_[i].state);
        }
        renderer_fields::setText(*buttons_[i], state.text);
        renderer_fields::setEnabled(*buttons_[i], state.enabled);
        bound_[i].state = state;
        if (bound_[i].recycler && bound_[i].recycler->update) bound_[i].recycler->update(*buttons_[i], state);
    }
}

void ButtonBar::update() {
    // The enabled flag is part of each item's state, so a State change must reach the buttons too.
    if (isInvalid(InvalidationFlag::Data) || isInvalid(InvalidationFlag::State)) syncButtons();
    LayoutGroup::update();
}

void ButtonBar::onButtonTrigger(Event& e) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].get() != e.currentTarget()) continue;
        dispatchEvent(std::make_shared<ButtonBarEvent>(ButtonBarEvent::ITEM_TRIGGER, bound_[i].state));
        // A listener may have changed buttons_ during the dispatch, so the loop must not go on.
        return;
    }
}

display::DisplayObjectPtr ButtonBar::indexToButton(int index) const {
    return index >= 0 && std::size_t(index) < buttons_.size() ? buttons_[std::size_t(index)] : nullptr;
}

// Of equal items the first wins; one added since the last sync is not found yet.
display::DisplayObjectPtr ButtonBar::itemToButton(const Value& item) const {
    for (std::size_t i = 0; i < bound_.size(); ++i)
        if (bound_[i].state.data == item) return buttons_[i];
    return nullptr;
}

void ButtonBar::dispose() {
    discardButtons();
    setDataProvider(nullptr);
    LayoutGroup::dispose();
}

}  // namespace platform::ui

/*
 * Keeps the collection of sections, a registry of them by internalID and a button bar in step.
 * Presses, code, finished drags and collection events change the selection through select, which
 * stores index and item and marks the selection invalid; the next update moves the bar and shows
 * the view. A drag works the other way round: it asks for the neighbouring view at once, with a
 * transition tied to the pointer, and the index moves only when the puller has opened. The
 * registry must be current before a view is shown, because getView looks there.
 */
#include "shared/qorxScripts/ui/buttonBarNavigator/ButtonBarNavigator.hpp"

#include <stdexcept>

#include "core/logging/Logger.hpp"
#include "platform/collections/CollectionEvent.hpp"
#include "platform/display/Stage.hpp"
#include "platform/ui/utils/ExclusivePointer.hpp"

namespace shared::qorxScripts::ui::buttonBarNavigator {

namespace ui = platform::ui;
using platform::collections::CollectionEvent;
using platform::runtime::Event;
using platform::runtime::Value;
using toggleButtonbar::ToggleButtonBar;

namespace {

std::string positionName(ui::RelativePosition p) {
    switch (p) {
        case ui::RelativePosition::Top: return "top";
        case ui::RelativePosition::Right: return "right";
        case ui::RelativePosition::Bottom: return "bottom";
        case ui::RelativePosition::Left: return "left";
        case ui::RelativePosition::Auto: break;
    }
    return "auto";
}

// Called from measure and layoutContent rather than from the setter, so a wrong position is
// reported when the bar is placed.
void checkPosition(ui::RelativePosition p) {
    if (p != ui::RelativePosition::Top && p != ui::RelativePosition::Bottom)
        throw std::invalid_argument("Invalid buttonBarPosition " + positionName(p));
}

}  // namespace

toggleButtonbar::ToggleButtonBarPtr ButtonBarNavigator::defaultButtonBarFactory() {
    return std::make_shared<ToggleButtonBar>();
}

ButtonBarNavigator::ButtonBarNavigator(std::shared_ptr<Items> dataProvider) {
    setDataProvider(std::move(dataProvider));
}

void ButtonBarNavigator::dispose() {
    watchCollection(false);
    BaseNavigator::dispose();
}

// Tokens belong to the collection that issued them, so watching must stop while _dataProvider
// still points to that collection. Starting twice without a stop would handle each change twice.
void ButtonBarNavigator::watchCollection(bool watch) {
    if (!_dataProvider) return;
    if (!watch) {
        for (const auto token : _collectionTokens) _dataProvider->removeEventListener(token);
        _collectionTokens.clear();
        return;
    }
    for (const auto& type : {CollectionEvent::ADD_ITEM, CollectionEvent::REMOVE_ITEM, CollectionEvent::REPLACE_ITEM,
                             CollectionEvent::REMOVE_ALL, CollectionEvent::RESET})
        _collectionTokens.push_back(
            _dataProvider->addEventListener(type, *this, [this](CollectionEvent& e) { onCollectionChange(e); }));
}

// Brings the registry in line with the collection by comparing IDs: entries whose ID has gone are
// removed, new ones are added, the rest stay untouched. Null items are skipped, and of several
// items with one ID the first is registered.
void ButtonBarNavigator::syncRegistry() {
    std::map<std::string, ButtonBarNavigatorItemPtr> wanted;
    if (_dataProvider)
        for (const auto& item : _dataProvider->toArray())
            if (item) wanted.emplace(item->internalID, item);
    // A running transition is finished first, so that no view is taken away in the middle of its
    // animation.
    if (transitionActive()) finishRunningTransition();
    for (auto it = _registered.begin(); it != _registered.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        // The entry is erased after removeItemInternal, so a getView or disposeView call made from
        // there still finds its item. Adding below keeps the same rule: the entry goes in before
        // addItemInternal.
        removeItemInternal(it->first);
        it = _registered.erase(it);
    }
    for (const auto& [id, item] : wanted)
        if (_registered.emplace(id, item).second) addItemInternal(id);
}

const std::shared_ptr<ButtonBarNavigator::Items>& ButtonBarNavigator::setDataProvider(std::shared_ptr<Items> v) {
    if (v == _dataProvider) return _dataProvider;
    // This must come before the assignment: the tokens have to be removed from the old collection,
    // not from the new one.
    watchCollection(false);
    _dataProvider = std::move(v);
    syncRegistry();
    watchCollection(true);
    setInvalid(ui::InvalidationFlag::Data);
    select(_dataProvider && _dataProvider->length() > 0 ? 0 : -1);
    return _dataProvider;
}

// Does no range check: the index must be −1 or valid in the current collection. Choosing the same
// index again is useful, since it reads the item anew after a replacement.
void ButtonBarNavigator::select(int index) {
    _selectedIndex = index;
    _selectedItem = index < 0 ? nullptr : _dataProvider->get(static_cast<std::size_t>(index));
    setInvalid(ui::InvalidationFlag::Selection);
}

int ButtonBarNavigator::setSelectedIndex(int v) {
    // Without a collection any index means no selection, so nothing is reported in that case.
    if (!_dataProvider) v = -1;
    if (v == _selectedIndex) return _selectedIndex;
    if (v < -1 || v > maxSelectedIndex()) {
        core::logging::Logger::warning("ButtonBarNavigator: selected index " + std::to_string(v) + " ignored (" +
                                       std::to_string(maxSelectedIndex() + 1) + " sections)");
        return _selectedIndex;
    }
    select(v);
    return _selectedIndex;
}

const ButtonBarNavigatorItemPtr& ButtonBarNavigator::setSelectedItem(const ButtonBarNavigatorItemPtr& v) {
    setSelectedIndex(_dataProvider ? _dataProvider->indexOf(v) : -1);
    return _selectedItem;
}

bool ButtonBarNavigator::setSwipeEnabled(bool v) {
    if (v != _swipeEnabled) {
        _swipeEnabled = v;
        setInvalid(ui::InvalidationFlag::Data);
    }
    return _swipeEnabled;
}

bool ButtonBarNavigator::setSimulateTouch(bool v) {
    if (v != _simulateTouch) {
        _simulateTouch = v;
        setInvalid(ui::InvalidationFlag::Data);
    }
    return _simulateTouch;
}

void ButtonBarNavigator::setButtonBarFactory(ButtonBarFactory v) {
    _buttonBarFactory = std::move(v);
    setInvalidCustom(INVALIDATION_FLAG_BUTTON_BAR_FACTORY);
}

// Moves the index so that the same section stays selected where possible. With section 2 selected,
// an insertion at 1 gives 3 and a removal at 0 gives 1. Emptying or resetting the collection
// selects nothing.
void ButtonBarNavigator::onCollectionChange(CollectionEvent& e) {
    syncRegistry();
    setInvalid(ui::InvalidationFlag::Data);
    const int length = static_cast<int>(_dataProvider->length());
    const int at = e.index() ? static_cast<int>(*e.index()) : -1;
    const auto& type = e.type();
    if (type == CollectionEvent::ADD_ITEM) {
        // An insertion at the selected position pushes the selected section one place on, hence >=
        // and not >. If nothing was selected, the first section is.
        if (_selectedIndex >= 0 && _selectedIndex >= at) select(_selectedIndex + 1);
        else if (_selectedIndex < 0) select(0);
    } else if (type == CollectionEvent::REMOVE_ITEM) {
        if (length == 0) select(-1);
        else if (_selectedIndex > at) select(_selectedIndex - 1);
        // The selected section went: the one before it, or the new first one, takes its place.
        else if (_selectedIndex == at) select(at > 0 ? at - 1 : 0);
    } else if (type == CollectionEvent::REPLACE_ITEM) {
        if (_selectedIndex == at) select(at);
    } else {
        select(-1);
    }
}

void ButtonBarNavigator::initialize() {
    BaseNavigator::initialize();
    const auto self = sharedAs<platform::display::DisplayObject>();
    for (const Side side : {Previous, Next}) {
        // Pullers made earlier are kept, so a repeated call does not add a second set of
        // listeners.
        if (_pullers[side]) continue;
        auto puller = std::make_shared<ui::EdgePuller>(
            self, side == Previous ? ui::RelativePosition::Left : ui::RelativePosition::Right);
        puller->addEventListener(ui::EdgePuller::OPENING, [this, side](Event& e) { onOpening(side, e); });
        puller->addEventListener(Event::CANCEL, [this, side](Event&) { onCancel(side); });
        puller->addEventListener(Event::OPEN, [this, side](Event&) { onOpen(side); });
        _pullers[side] = std::move(puller);
    }
}

void ButtonBarNavigator::update() {
    const bool data = isInvalid(ui::InvalidationFlag::Data);
    const bool selection = isInvalid(ui::InvalidationFlag::Selection);
    const bool factory = isInvalidCustom(INVALIDATION_FLAG_BUTTON_BAR_FACTORY);
    // The bar has to exist before refreshSelection, which writes the selected index into it.
    if (factory || data || !_buttonBar) createButtonBar();
    if (data || factory)
        for (const auto& puller : _pullers)
            if (puller) puller->setSimulateTouch(_simulateTouch);
    if (selection || data || factory) refreshSelection();
    BaseNavigator::update();
}

void ButtonBarNavigator::createButtonBar() {
    if (auto old = _buttonBar.lock()) {
        old->removeEventListener(ToggleButtonBar::ITEM_TRIGGER, this, &ButtonBarNavigator::onButtonBarTrigger);
        removeChild(old);
        old->dispose();
    }
    auto bar = _buttonBarFactory ? _buttonBarFactory() : defaultButtonBarFactory();
    // A factory that returns null falls back to the default bar.
    if (!bar) bar = defaultButtonBarFactory();
    // A variant the factory has set wins over customButtonBarVariant, and that one over the
    // built-in name.
    if (!bar->variant()) bar->setVariant(_customButtonBarVariant.value_or(CHILD_VARIANT_BUTTON_BAR));
    bar->addEventListener(ToggleButtonBar::ITEM_TRIGGER, this, &ButtonBarNavigator::onButtonBarTrigger);
    addChild(bar);
    _buttonBar = bar;
    auto records = std::make_shared<platform::collections::ArrayCollection<Value>>();
    if (_dataProvider)
        for (const auto& item : _dataProvider->toArray())
            records->add(Value(platform::runtime::ValueMap{{"text", Value(item ? item->viewText : std::string())}}));
    _buttonBar->itemToText = [](const Value& v) {
        return v.isMap() && v.asMap().contains("text") ? v.asMap().at("text").toString() : std::string();
    };
    _buttonBar->setDataProvider(records);
}

void ButtonBarNavigator::refreshSelection() {
    if (_buttonBar) {
        // While the flag is set, onButtonBarTrigger does nothing, so a selection by code is not
        // passed on as a user's choice. The former value is put back instead of false, so nested
        // calls keep the guard.
        const bool saved = std::exchange(_ignoreSelectionChange, true);
        if (_selectedIndex >= 0 || _buttonBar->selectedIndex() >= 0) _buttonBar->setSelectedIndex(_selectedIndex);
        _ignoreSelectionChange = saved;
    }
    if (!_selectedItem) {
        _activeItemIndex = -1;
        if (activeItemID()) clearActiveItemInternal();
    } else {
        const int previous = std::exchange(_activeItemIndex, _selectedIndex);
        const bool dragging = (_pullers[0] && _pullers[0]->active()) || (_pullers[1] && _pullers[1]->active());
        // The view is compared by ID, not by index: when an insertion only shifts the selected
        // section, its view stays without a transition. During a drag the view is left to the
        // drag.
        if (!dragging && activeItemID() != _selectedItem->internalID) {
            ui::Transition transition;
            // Going from section 1 to 3 plays the next transition, from 3 to 1 the previous one.
            // With no section before, or an unchanged index, the transition stays empty.
            if (previous != -1 && previous < _selectedIndex) transition = _nextTransition;
            else if (previous != -1 && previous > _selectedIndex) transition = _previousTransition;
            showItemInternal(_selectedItem->internalID, transition);
        }
    }
    enablePullers();
}

// Each edge opens only if there is a section on that side: with three sections, index 0 leaves
// just the next puller enabled and index 2 just the previous one. While one puller is active the
// other stays off, so two drags cannot overlap.
void ButtonBarNavigator::enablePullers() {
    const bool can = enabled() && _swipeEnabled;
    const bool previousActive = _pullers[0] && _pullers[0]->active();
    const bool nextActive = _pullers[1] && _pullers[1]->active();
    if (_pullers[0]) _pullers[0]->setEnabled(can && _selectedIndex > 0 && !nextActive);
    if (_pullers[1]) _pullers[1]->setEnabled(can && _selectedIndex < maxSelectedIndex() && !previousActive);
}

bool ButtonBarNavigator::measure() {
    if (explicitWidth() && explicitHeight() && explicitMinWidth() && explicitMinHeight() && explicitMaxWidth() &&
        explicitMaxHeight())
        return false;
    if (_buttonBar && (autoSizeMode() == ui::AutoSizeMode::Content || !stage())) {
        if (explicitWidth()) _buttonBar->setWidth(*explicitWidth());
        else _buttonBar->resetWidth();
        // The bar is validated at its final width before its height is read. The offset then lets
        // the base class count the bar in: a height of 40 and a gap of 10 reserve 50.
        _buttonBar->validateNow();
        checkPosition(_buttonBarPosition);
        if (_buttonBarPosition == ui::RelativePosition::Top) setTopContentOffset(_buttonBar->height() + _gap);
        else setBottomContentOffset(_buttonBar->height() + _gap);
    }
    return BaseNavigator::measure();
}

void ButtonBarNavigator::layoutContent() {
    checkPosition(_buttonBarPosition);
    if (_buttonBar) {
        _buttonBar->setX(0);
        _buttonBar->setWidth(actualWidth());
        _buttonBar->validateNow();
        const double barHeight = _buttonBar->height();
        const bool top = _buttonBarPosition == ui::RelativePosition::Top;
        _buttonBar->setY(top ? 0 : actualHeight() - barHeight);
        // Both offsets are written each time, so the edge the bar has left gives its space back.
        // For a bottom bar 40 high in a height of 600 with a gap of 10, y is 560 and the bottom
        // offset 50.
        setTopContentOffset(top ? barHeight + _gap : 0);
        setBottomContentOffset(top ? 0 : barHeight + _gap);
    }
    BaseNavigator::layoutContent();
}

platform::display::DisplayObjectPtr ButtonBarNavigator::getView(const std::string& id) {
    const auto it = _registered.find(id);
    return it == _registered.end() ? nullptr : it->second->getView(this);
}

void ButtonBarNavigator::disposeView(const std::string& id, const platform::display::DisplayObjectPtr& view) {
    if (const auto it = _registered.find(id); it != _registered.end()) it->second->returnView(view);
}

void ButtonBarNavigator::onButtonBarTrigger(Event& e) {
    if (_ignoreSelectionChange) return;
    // The selection is stored before the copy of the event goes out, so the navigator's listeners
    // read the new selectedIndex.
    setSelectedIndex(_buttonBar->selectedIndex());
    dispatchEvent(e.clone());
}

// Decides whether a drag may start. Preventing the event refuses it: when there is no section on
// that side, or when a simulated touch cannot claim the mouse.
void ButtonBarNavigator::onOpening(Side side, Event& e) {
    const int target = _selectedIndex + (side == Previous ? -1 : 1);
    if (target < 0 || target > maxSelectedIndex()) {
        e.preventDefault();
        return;
    }
    const auto& puller = _pullers[side];
    if (puller->touchPointIsSimulated() && stage()) {
        if (!ui::ExclusivePointer::forStage(stage())->claimMouse(sharedAs<platform::display::DisplayObject>())) {
            e.preventDefault();
            return;
        }
    }
    const auto& transition = side == Previous ? _previousTransition : _nextTransition;
    if (transition) {
        // _selectedIndex stays as it is here; onOpen moves it, so a cancelled drag has no index to
        // restore.
        _pullers[1 - side]->setEnabled(false);
        showItemInternal(
            _dataProvider->get(static_cast<std::size_t>(target))->internalID,
            [this, side](const platform::display::DisplayObjectPtr& o, const platform::display::DisplayObjectPtr& n) {
                return startDragTransition(side, o, n);
            });
    } else {
        // Without a transition there is nothing to follow the pointer, so the drag is refused and
        // the section changes directly.
        e.preventDefault();
        setSelectedIndex(target);
    }
}

ui::EffectContextPtr ButtonBarNavigator::startDragTransition(Side side,
                                                             const platform::display::DisplayObjectPtr& oldView,
                                                             const platform::display::DisplayObjectPtr& newView) {
    const auto& transition = side == Previous ? _previousTransition : _nextTransition;
    const auto context = transition(oldView, newView);
    if (!context) return nullptr;
    const auto puller = _pullers[side];
    // The puller snaps for as long as the transition lasts, so both finish at the same pace after
    // release.
    puller->setSnapDuration(context->duration());
    _dragTransitionContext = std::make_shared<ui::EventToPositionEffectContext>(
        context, puller, Event::CHANGE,
        [this, puller](Event&) { return actualWidth() > 0 ? puller->pullDistance() / actualWidth() : 0.0; });
    return _dragTransitionContext;
}

void ButtonBarNavigator::endDragTransition(const std::string& how) {
    // The member is emptied before the event is sent, so a second call, even from a listener,
    // finds nothing to end.
    if (const auto context = std::exchange(_dragTransitionContext, nullptr)) {
        // Detached first, so that later puller changes no longer move the transition.
        context->setDispatcher(nullptr);
        context->dispatchEvent(std::make_shared<Event>(how));
    }
}

void ButtonBarNavigator::onCancel(Side) {
    enablePullers();
    endDragTransition(Event::CANCEL);
}

void ButtonBarNavigator::onOpen(Side side) {
    const auto& puller = _pullers[side];
    const double snap = puller->snapDuration();
    // With a snap duration of 0 the puller closes without an animation, ready for the next drag;
    // its own duration is then put back.
    puller->setSnapDuration(0);
    puller->setOpened(false);
    puller->setSnapDuration(snap);
    // The index moves before enablePullers, which works out from it which edges may open next.
    setSelectedIndex(_selectedIndex + (side == Previous ? -1 : 1));
    enablePullers();
    endDragTransition(Event::COMPLETE);
}

}  // namespace shared::qorxScripts::ui::buttonBarNavigator

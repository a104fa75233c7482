/*
 * Turns pointer events into up, hover and down states and picks a background skin from state and
 * selection. A press adds a listener on the stage, so a release outside the renderer still ends
 * the press. Changes mark flags invalid and announce the new state; update() then refreshes the
 * skin before laying out the content. While a state owner is alive, its state replaces the
 * renderer's own and its changes are raised again here.
 */
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"

#include "platform/display/Stage.hpp"

namespace platform::ui {

using display::MouseEvent;
using runtime::Event;

// --- StateOwnerLink ----------------------------------------------------------------------------

StateOwnerLink::~StateOwnerLink() {
    // The listener captures this link, so it must go before the link does; the owner may live
    // longer.
    if (auto o = owner_.lock()) o->removeEventListener(token_);
}

void StateOwnerLink::set(const std::shared_ptr<UIControl>& owner) {
    if (owner == owner_.lock()) return;
    if (auto o = owner_.lock()) o->removeEventListener(token_);
    owner_ = owner;
    token_ = {};
    if (owner) token_ = owner->addEventListener(ControlEvent::STATE_CHANGE, [this](Event& e) { onOwnerState(e); });
    // Raised at once, also when the owner becomes null, because the state shown may differ as soon
    // as the source changes.
    onOwnerState(*std::make_shared<Event>(ControlEvent::STATE_CHANGE));
}

void StateOwnerLink::onOwnerState(Event&) {
    self_.setInvalid(InvalidationFlag::State);
    self_.dispatchEvent(std::make_shared<Event>(ControlEvent::STATE_CHANGE));
}

// --- LayoutGroupItemRenderer -------------------------------------------------------------------

LayoutGroupItemRenderer::LayoutGroupItemRenderer() {
    addEventListener(MouseEvent::ROLL_OVER, this, &LayoutGroupItemRenderer::onRollOver);
    addEventListener(MouseEvent::ROLL_OUT, this, &LayoutGroupItemRenderer::onRollOut);
    addEventListener(MouseEvent::MOUSE_DOWN, this, &LayoutGroupItemRenderer::onMouseDown);
    addEventListener(MouseEvent::CLICK, this, &LayoutGroupItemRenderer::onClick);
}

// The stage can outlive the renderer and must not keep a listener bound to it.
LayoutGroupItemRenderer::~LayoutGroupItemRenderer() { stopWatchingStage(); }

void LayoutGroupItemRenderer::setData(runtime::Value value) {
    // Records compare by identity and texts by content, so a list that binds the same item again
    // does not make the renderer redraw.
    if (value.type() == data_.type() && value == data_) return;
    data_ = std::move(value);
    setInvalid(InvalidationFlag::Data);
}

void LayoutGroupItemRenderer::setSelected(bool value) {
    if (value == selected_) return;
    selected_ = value;
    setInvalid(InvalidationFlag::Selection);
    stateChanged();
}

ControlState LayoutGroupItemRenderer::currentState() const {
    if (!enabled()) return ControlState::Disabled;
    // The pointer state is still tracked under an owner, and applies again once the owner is gone.
    if (auto owner = stateOwner_.owner()) return owner->currentState();
    return pointerState_;
}

void LayoutGroupItemRenderer::setEnabled(bool v) {
    // Forgets a press in progress, so that enabling again starts from up and not from a down state
    // whose release went unheard.
    if (!v) {
        pointerState_ = ControlState::Up;
        stopWatchingStage();
    }
    LayoutGroup::setEnabled(v);
}

display::DisplayObjectPtr LayoutGroupItemRenderer::getSkinForState(StateKey state) const {
    auto it = stateSkins_.find(state);
    return it == stateSkins_.end() ? nullptr : it->second;
}

void LayoutGroupItemRenderer::changePointerState(ControlState s) {
    if (s == pointerState_) return;
    pointerState_ = s;
    setInvalid(InvalidationFlag::State);
    stateChanged();
}

void LayoutGroupItemRenderer::onRollOver(Event&) {
    pointerOver_ = true;
    // A watched stage means the button is still held after a press here: dragging out and back
    // gives down, up, down.
    if (enabled()) changePointerState(watchedStage_.lock() ? ControlState::Down : ControlState::Hover);
}

void LayoutGroupItemRenderer::onRollOut(Event&) {
    pointerOver_ = false;
    if (enabled()) changePointerState(ControlState::Up);
}

void LayoutGroupItemRenderer::onMouseDown(Event&) {
    if (!enabled()) return;
    changePointerState(ControlState::Down);
    // Watches once per press; a further press before the release adds no second listener.
    if (auto s = stage(); s && !watchedStage_.lock()) {
        watchedStage_ = s;
        s->addEventListener(MouseEvent::MOUSE_UP, this, &LayoutGroupItemRenderer::onStageMouseUp);
    }
}

void LayoutGroupItemRenderer::stopWatchingStage() {
    if (auto s = watchedStage_.lock())
        s->removeEventListener(MouseEvent::MOUSE_UP, this, &LayoutGroupItemRenderer::onStageMouseUp);
    watchedStage_.reset();
}

void LayoutGroupItemRenderer::onStageMouseUp(Event&) {
    // Must come before the state changes, since a watched stage stands for a held button.
    stopWatchingStage();
    if (enabled()) changePointerState(pointerOver_ ? ControlState::Hover : ControlState::Up);
}

void LayoutGroupItemRenderer::onClick(Event&) {
    if (enabled()) dispatchEvent(std::make_shared<TriggerEvent>());
}

void LayoutGroupItemRenderer::refreshBackgroundSkin() {
    // The exact state and selection pair comes first, then the disabled skin, then the selected
    // one, then the plain background. A selected, disabled row without a state skin thus takes the
    // disabled skin if there is one.
    const StateKey key{currentState(), selected_};
    display::DisplayObjectPtr skin = getSkinForState(key);
    if (!skin && !enabled() && disabledBackgroundSkin()) skin = disabledBackgroundSkin();
    if (!skin && selected_ && selectedBackgroundSkin_) skin = selectedBackgroundSkin_;
    if (!skin) skin = backgroundSkin();
    background_.show(*this, skin, 0);
}

void LayoutGroupItemRenderer::update() {
    // New data alone keeps the current skin, but the layout runs on every update.
    if (isInvalid(InvalidationFlag::Styles) || isInvalid(InvalidationFlag::State) ||
        isInvalid(InvalidationFlag::Selection))
        refreshBackgroundSkin();
    layoutContent();
}

}  // namespace platform::ui

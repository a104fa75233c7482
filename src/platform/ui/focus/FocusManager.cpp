#include "platform/ui/focus/FocusManager.hpp"

#include <algorithm>
#include <unordered_map>

#include "platform/display/FocusEvent.hpp"
#include "platform/display/FocusManager.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/ui/core/UIControl.hpp"

namespace platform::ui {

using display::FocusEvent;

namespace {

std::unordered_map<const display::Stage*, std::weak_ptr<FocusManager>>& managers() {
    static std::unordered_map<const display::Stage*, std::weak_ptr<FocusManager>> m;
    return m;
}

}  // namespace

std::shared_ptr<UIControl> FocusManager::focusOwnerOf(const display::DisplayObject* o) {
    for (auto p = o ? std::const_pointer_cast<display::DisplayObject>(o->sharedAs<display::DisplayObject>()) : nullptr;
         p; p = p->parent()) {
        auto c = std::dynamic_pointer_cast<UIControl>(p);
        if (c && c->canTakeFocus()) return c;
    }
    return nullptr;
}

std::shared_ptr<FocusManager> FocusManager::forStage(const display::Stage& stage) {
    auto& m = managers();
    auto it = m.find(&stage);
    return it == m.end() ? nullptr : it->second.lock();
}

std::shared_ptr<FocusManager> FocusManager::forObject(const display::DisplayObject& object) {
    auto s = object.stage();
    return s ? forStage(*s) : nullptr;
}

std::shared_ptr<FocusManager> FocusManager::install(const std::shared_ptr<display::Stage>& stage) {
    if (auto existing = forStage(*stage)) return existing;
    auto m = std::make_shared<FocusManager>(stage);
    managers()[stage.get()] = m;
    m->attach(stage);
    return m;
}

FocusManager::FocusManager(std::weak_ptr<display::Stage> stage) : stage_(std::move(stage)) {}

FocusManager::~FocusManager() { dispose(); }

void FocusManager::attach(const std::shared_ptr<display::Stage>& stage) {
    stage->addEventListener(FocusEvent::KEY_FOCUS_CHANGE, this, &FocusManager::onKeyFocusChange);
    stage->addEventListener(FocusEvent::MOUSE_FOCUS_CHANGE, this, &FocusManager::onMouseFocusChange);
    stage->addEventListener(FocusEvent::FOCUS_IN, this, &FocusManager::onStageFocusIn, true);
    stage->addEventListener(FocusEvent::FOCUS_OUT, this, &FocusManager::onStageFocusOut, true);
    stage->addEventListener(display::KeyboardEvent::KEY_DOWN, this, &FocusManager::onStageKeyDown, true);
}

void FocusManager::dispose() {
    if (auto s = stage_.lock()) {
        s->removeEventListener(FocusEvent::KEY_FOCUS_CHANGE, this, &FocusManager::onKeyFocusChange);
        s->removeEventListener(FocusEvent::MOUSE_FOCUS_CHANGE, this, &FocusManager::onMouseFocusChange);
        s->removeEventListener(FocusEvent::FOCUS_IN, this, &FocusManager::onStageFocusIn, true);
        s->removeEventListener(FocusEvent::FOCUS_OUT, this, &FocusManager::onStageFocusOut, true);
        s->removeEventListener(display::KeyboardEvent::KEY_DOWN, this, &FocusManager::onStageKeyDown, true);
    }
    std::erase_if(managers(), [this](const auto& kv) { return kv.second.expired() || kv.second.lock().get() == this; });
    stage_.reset();
}

std::shared_ptr<display::DisplayObjectContainer> FocusManager::topModal() const {
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
        if (auto p = it->popUp.lock(); p && p->stage()) return p;
    return nullptr;
}

bool FocusManager::inScope(const display::DisplayObject* object) const {
    auto top = topModal();
    return !top || (object && top->contains(object));
}

std::vector<std::shared_ptr<UIControl>> FocusManager::focusOrder() const {
    std::vector<std::shared_ptr<UIControl>> out;
    std::shared_ptr<display::DisplayObjectContainer> root = topModal();
    if (!root) root = stage_.lock();
    if (!root) return out;
    // A modal pop-up is itself a candidate when it can take the focus; the stage is not.
    if (auto self = std::dynamic_pointer_cast<UIControl>(root); self && self->tabEnabled() && self->canTakeFocus())
        out.push_back(self);
    for (const auto& o : display::FocusManager::tabOrder(*root))
        if (auto c = std::dynamic_pointer_cast<UIControl>(o); c && c->canTakeFocus()) out.push_back(c);
    return out;
}

std::shared_ptr<UIControl> FocusManager::nextFocus(bool backwards) const {
    auto order = focusOrder();
    if (order.empty()) return nullptr;
    auto current = focus_.lock();
    auto it = std::find(order.begin(), order.end(), current);
    // A control whose Tab stop is a part of it (a combo box's text input), or a part of a stop:
    // Tab goes on from there, not from the start.
    if (it == order.end() && current)
        it = std::find_if(order.begin(), order.end(), [&](const std::shared_ptr<UIControl>& c) {
            return current->contains(c.get()) || c->contains(current.get());
        });
    if (it == order.end()) return backwards ? order.back() : order.front();
    const std::size_t i = std::size_t(it - order.begin()), n = order.size();
    return order[backwards ? (i + n - 1) % n : (i + 1) % n];
}

// The stage's focus moved by the manager itself, which its own focus listeners then ignore.
void FocusManager::setStageFocus(const display::InteractiveObjectPtr& target) {
    auto s = stage_.lock();
    if (!s) return;
    settingStageFocus_ = true;
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{settingStageFocus_};
    s->setFocus(target);
}

void FocusManager::setFocus(const std::shared_ptr<UIControl>& control) {
    // A control under an open modal pop-up (a screen built behind an alert asking for its first
    // field): it gets the focus when the pop-up closes, and the pop-up keeps it until then.
    if (control && !inScope(control.get())) {
        const auto top = topModal();
        for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) {
            if (it->popUp.lock() != top) continue;
            it->focusBefore = control;
            return;
        }
    }
    changeFocus(control, byKeyboard_);
}

void FocusManager::changeFocus(const std::shared_ptr<UIControl>& control, bool byKeyboard) {
    auto stage = stage_.lock();
    if (!stage) return;
    if (control && control->stage() != stage) return;
    // A control given the focus before its first validation has not made the part that takes the
    // stage's focus yet (a text input's field): made now, so that the keys reach it.
    if (control && !control->isInitialized()) control->validateNow();
    byKeyboard_ = byKeyboard;
    auto old = focus_.lock();
    if (old && old != control) old->showFocus(false);
    focus_ = control;
    if (control) control->showFocus(byKeyboard);
    setStageFocus(control ? control->stageFocusTarget() : nullptr);
    if (old != control) dispatchEvent(runtime::Event::CHANGE);
}

void FocusManager::onKeyFocusChange(FocusEvent& e) {
    if (e.isDefaultPrevented()) return;
    // The stage's own tab order knows nothing of controls, modality or focus parts.
    e.preventDefault();
    if (auto next = nextFocus(e.shiftKey)) changeFocus(next, true);
}

void FocusManager::onMouseFocusChange(FocusEvent& e) {
    auto candidate = e.relatedObject.lock();
    // A press on something that takes no focus (a label, a picture, the background, a list's row
    // inside a drop-down) leaves the keyboard where it was, as desktop programs do.
    if (!candidate || (!inScope(candidate.get()) && topModal())) {
        e.preventDefault();
        return;
    }
    // A press on the background of what holds the focused control (a dialog around its focused
    // button): the keyboard stays on that control.
    auto current = focus_.lock();
    auto holder = std::dynamic_pointer_cast<display::DisplayObjectContainer>(candidate);
    if (current && holder && holder != current && holder->contains(current.get())) e.preventDefault();
}

void FocusManager::onStageFocusIn(runtime::Event& e) {
    if (settingStageFocus_) return;
    auto* target = dynamic_cast<display::DisplayObject*>(e.target());
    // The stage's focus set from outside the manager on something under the top modal pop-up:
    // kept for when it closes, as setFocus does, and the keyboard goes back into the pop-up.
    if (target && !inScope(target)) {
        auto owner = focusOwnerOf(target);
        const auto top = topModal();
        for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) {
            if (it->popUp.lock() != top) continue;
            if (owner) it->focusBefore = owner;
            break;
        }
        auto inside = focus_.lock();
        if (inside && top->contains(inside.get())) setStageFocus(inside->stageFocusTarget());
        else focusInto(top);
        return;
    }
    auto owner = focusOwnerOf(target);
    // A press on a text input's border focuses the input itself: hand the stage's focus on to
    // the part that takes it (its text field), so that typing reaches it.
    if (owner) {
        auto part = owner->stageFocusTarget();
        if (part && part.get() != e.target()) setStageFocus(part);
    }
    auto old = focus_.lock();
    if (owner == old) return;
    if (old) old->showFocus(false);
    focus_ = owner;
    byKeyboard_ = false;
    if (owner) owner->showFocus(false);
    dispatchEvent(runtime::Event::CHANGE);
}

void FocusManager::onStageFocusOut(FocusEvent& e) {
    if (settingStageFocus_ || e.relatedObject.lock()) return;
    if (auto old = focus_.lock()) old->showFocus(false);
    focus_.reset();
}

void FocusManager::onStageKeyDown(display::KeyboardEvent& e) {
    auto control = focus_.lock();
    if (!control || byKeyboard_) return;
    using display::Keyboard;
    switch (e.keyCode) {
        case Keyboard::LEFT:
        case Keyboard::UP:
        case Keyboard::RIGHT:
        case Keyboard::DOWN:
        case Keyboard::PAGE_UP:
        case Keyboard::PAGE_DOWN:
        case Keyboard::HOME:
        case Keyboard::END:
            // The keyboard works in the control a press focused (rows chosen by the arrow
            // keys): it shows now which control that is.
            byKeyboard_ = true;
            control->showFocus(true);
            break;
        default: break;
    }
}

void FocusManager::pushModal(const std::shared_ptr<display::DisplayObjectContainer>& popUp) {
    modals_.push_back({popUp, focus_});
    // A pop-up shown before its first validation has not made its controls yet (they come in
    // its initialize()): made now, so that its first one takes the focus.
    if (auto control = std::dynamic_pointer_cast<UIControl>(popUp); control && !control->isInitialized())
        control->validateNow();
    focusInto(popUp);
}

void FocusManager::focusInto(const std::shared_ptr<display::DisplayObjectContainer>& popUp) {
    auto order = focusOrder();
    if (!order.empty()) {
        changeFocus(order.front(), byKeyboard_);
        return;
    }
    // Nothing in it takes the focus: the pop-up itself holds it, so that its keys reach it.
    if (auto old = focus_.lock()) old->showFocus(false);
    focus_.reset();
    setStageFocus(std::dynamic_pointer_cast<display::InteractiveObject>(popUp));
}

void FocusManager::popModal(const display::DisplayObjectContainer& popUp) {
    auto it =
        std::find_if(modals_.begin(), modals_.end(), [&](const Modal& m) { return m.popUp.lock().get() == &popUp; });
    if (it == modals_.end()) return;
    const bool wasTop = it + 1 == modals_.end();
    auto before = it->focusBefore.lock();
    // A pop-up closing under another one (a busy overlay taken away while the alert it led to is
    // open): the focus the upper one took from inside it, or none, goes back to where the lower
    // one found it, so that closing the upper one returns the focus there.
    if (!wasTop) {
        auto& above = *(it + 1);
        auto aboveBefore = above.focusBefore.lock();
        if (!aboveBefore || popUp.contains(aboveBefore.get())) above.focusBefore = it->focusBefore;
    }
    modals_.erase(it);
    std::erase_if(modals_, [](const Modal& m) { return m.popUp.expired(); });
    if (!wasTop) return;
    if (before && before->stage() && before->canTakeFocus() && inScope(before.get())) {
        changeFocus(before, byKeyboard_);
        return;
    }
    auto order = focusOrder();
    changeFocus(order.empty() ? nullptr : order.front(), byKeyboard_);
}

}  // namespace platform::ui

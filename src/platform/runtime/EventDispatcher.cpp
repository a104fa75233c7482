#include "platform/runtime/EventDispatcher.hpp"

#include <algorithm>
#include <atomic>

#include "platform/runtime/Diagnostics.hpp"
#include "platform/runtime/MainThread.hpp"
#include "platform/runtime/StackTrace.hpp"

namespace platform::runtime {

std::uint64_t EventDispatcher::nextId_ = 1;

bool EventDispatcher::isLive(const Entry& e) { return !e.removed && (!e.hasLife || !e.life.expired()); }

ListenerToken EventDispatcher::addEventListener(const std::string& type, Callback listener, bool useCapture,
                                                int priority) {
    requireMainThread("EventDispatcher::addEventListener", type);
    auto entry = std::make_shared<Entry>(
        Entry{nextId_++, useCapture, priority, false, Key{}, std::move(listener), false, {}, nullptr});
    ListenerToken token{entry->id};
    insert(type, std::move(entry));
    return token;
}

void EventDispatcher::addMember(const std::string& type, const Key& key, Callback callback, std::weak_ptr<void> life,
                                std::shared_ptr<void> strong, bool useCapture, int priority) {
    requireMainThread("EventDispatcher::addEventListener", type);
    auto it = listeners_ ? listeners_->find(type) : Listeners::iterator();
    if (listeners_ && it != listeners_->end()) {
        for (const auto& e : it->second) {
            if (e->isMember && e->capture == useCapture && e->key == key && isLive(*e)) return;
        }
    }
    insert(type, std::make_shared<Entry>(Entry{nextId_++, useCapture, priority, true, key, std::move(callback), true,
                                               std::move(life), std::move(strong)}));
}

void EventDispatcher::insert(const std::string& type, EntryPtr entry) {
    typeBits_ |= typeBits(type);
    if (!listeners_) listeners_ = std::make_unique<Listeners>();
    auto& list = (*listeners_)[type];
    // Drop entries whose objects have died, so that a long-lived dispatcher does not collect them.
    std::erase_if(list, [](const EntryPtr& e) { return !isLive(*e); });
    auto pos = std::find_if(list.begin(), list.end(), [&](const EntryPtr& e) { return e->priority < entry->priority; });
    list.insert(pos, std::move(entry));
    listenerAdded(type);
}

void EventDispatcher::removeByKey(const std::string& type, const Key& key, bool useCapture) {
    if (!listeners_) return;
    auto it = listeners_->find(type);
    if (it == listeners_->end()) return;
    auto& list = it->second;
    for (auto e = list.begin(); e != list.end(); ++e) {
        if ((*e)->isMember && (*e)->capture == useCapture && (*e)->key == key) {
            (*e)->removed = true;
            list.erase(e);
            break;
        }
    }
    if (list.empty()) listeners_->erase(it);
}

void EventDispatcher::removeEventListener(ListenerToken token) {
    if (!token || !listeners_) return;
    for (auto it = listeners_->begin(); it != listeners_->end(); ++it) {
        auto& list = it->second;
        for (auto e = list.begin(); e != list.end(); ++e) {
            if (!(*e)->isMember && (*e)->id == token.id) {
                (*e)->removed = true;
                list.erase(e);
                if (list.empty()) listeners_->erase(it);
                return;
            }
        }
    }
}

void EventDispatcher::removeAllEventListeners() {
    if (!listeners_) return;
    for (auto& [type, list] : *listeners_)
        for (auto& e : list) e->removed = true;
    listeners_->clear();
}

namespace {
std::atomic<EventDispatcher::ClassMismatchHook> classMismatchHook{nullptr};
}  // namespace

void EventDispatcher::setClassMismatchHook(ClassMismatchHook hook) { classMismatchHook.store(hook); }

void EventDispatcher::reportEventOfOtherClass(const Event& event, const std::type_info& expected) {
    const std::string text = "A listener of \"" + event.type() + "\" takes " + demangledName(expected.name()) +
                             ", but the event raised under that name is " + demangledName(typeid(event).name()) +
                             ": that listener was not called";
    diagnosticError(text);
    if (auto hook = classMismatchHook.load()) hook(text);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    const std::uint32_t bits = typeBits(type);
    if ((typeBits_ & bits) != bits || !listeners_) return false;
    auto it = listeners_->find(type);
    if (it == listeners_->end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [](const EntryPtr& e) { return isLive(*e); });
}

bool EventDispatcher::willTrigger(const std::string& type) const {
    if (hasEventListener(type)) return true;
    for (const auto& ancestor : eventAncestors())
        if (ancestor && ancestor->hasEventListener(type)) return true;
    return false;
}

void EventDispatcher::invokePhase(Event& event, bool capture) {
    if (!listeners_) return;
    auto it = listeners_->find(event.type());
    if (it == listeners_->end()) return;
    std::vector<EntryPtr> snapshot;
    snapshot.reserve(it->second.size());
    for (const auto& e : it->second)
        if (e->capture == capture) snapshot.push_back(e);
    event.currentTarget_ = this;
    for (const auto& e : snapshot) {
        if (!isLive(*e)) continue;
        // A strongly held listener object stays alive for the call even if the listener removes
        // itself; a weakly held one is pinned by its life token only for the call's duration.
        auto pin = e->strong;
        e->callback(event);
        if (event.stopImmediate_) break;
    }
}

bool EventDispatcher::dispatchEvent(const EventPtr& incoming) {
    requireMainThread("EventDispatcher::dispatchEvent", incoming ? std::string_view(incoming->type()) : "");
    if (!incoming) return true;
    EventPtr event = incoming->target_ ? incoming->clone() : incoming;
    auto selfHold = weak_from_this().lock();
    const auto ancestors = eventAncestors();

    event->target_ = this;
    event->defaultPrevented_ = event->defaultPrevented_ && event->cancelable_;

    event->phase_ = EventPhase::Capturing;
    for (auto a = ancestors.rbegin(); a != ancestors.rend() && !event->stopPropagation_; ++a) {
        if (*a) (*a)->invokePhase(*event, true);
    }
    if (!event->stopPropagation_) {
        event->phase_ = EventPhase::AtTarget;
        invokePhase(*event, false);
    }
    if (event->bubbles_) {
        event->phase_ = EventPhase::Bubbling;
        for (auto a = ancestors.begin(); a != ancestors.end() && !event->stopPropagation_; ++a) {
            if (*a) (*a)->invokePhase(*event, false);
        }
    }
    event->currentTarget_ = nullptr;
    event->phase_ = EventPhase::None;
    return !event->defaultPrevented_;
}

}  // namespace platform::runtime

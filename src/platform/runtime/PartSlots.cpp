/*
 * Removes slots from the list and the id table together under the lock, newest first or one by id,
 * and destroys each object afterwards.
 */
#include "platform/runtime/PartSlots.hpp"

namespace platform::runtime {

void PartSlots::endAll() {
    for (;;) {
        Owned last(nullptr, [](void*) {});
        {
            std::lock_guard lock(mutex_);
            if (made_.empty()) break;
            last = std::move(made_.back().object);
            byId_[made_.back().id] = nullptr;
            made_.pop_back();
        }
        // Outside the lock: its destructor may ask for a slot.
    }
}

void PartSlots::forget(std::size_t id) {
    // Declared before the lock, so it is destroyed after this lock is released and the object's
    // destructor runs outside it.
    Owned gone(nullptr, [](void*) {});
    std::lock_guard lock(mutex_);
    if (id >= byId_.size() || !byId_[id]) return;
    byId_[id] = nullptr;
    for (auto it = made_.begin(); it != made_.end(); ++it) {
        if (it->id != id) continue;
        gone = std::move(it->object);
        made_.erase(it);
        break;
    }
}

}  // namespace platform::runtime

#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::runtime {

// The objects a part of the context holds for code that its own header cannot name: each is a
// slot keyed by a type only its owning file names (the singleton's shared_ptr, or a state struct
// of that file), so that every file of the part's layer, and of the layers above, keeps its
// state in the part. A slot is made the first time it is asked for, so objects come into being in
// the order they always did.
class PartSlots {
public:
    PartSlots() = default;
    PartSlots(const PartSlots&) = delete;
    PartSlots& operator=(const PartSlots&) = delete;
    // Whatever endAll() left: the process's own part never calls it.
    ~PartSlots() = default;

    // The slot of type T, value-initialised the first time it is asked for. The reference holds
    // until the slot is forgotten or ended.
    template <class T>
    T& slot() {
        const std::size_t id = typeId<T>();
        std::lock_guard lock(mutex_);
        if (id < byId_.size() && byId_[id]) return *static_cast<T*>(byId_[id]);
        // Made before it is entered, so that a slot it asks for while it is made goes first.
        Owned made(new T(), [](void* object) { delete static_cast<T*>(object); });
        T& object = *static_cast<T*>(made.get());
        if (byId_.size() <= id) byId_.resize(id + 1, nullptr);
        made_.push_back({id, std::move(made)});
        byId_[id] = &object;
        return object;
    }

    // Drops the slot, so that the next slot<T>() makes a fresh one.
    template <class T>
    void forget() {
        forget(typeId<T>());
    }

    // Ends every slot in the reverse of the order they were made, as statics go at exit. A slot
    // that one of them asks for as it goes is made again and goes in its turn.
    void endAll();

private:
    using Owned = std::unique_ptr<void, void (*)(void*)>;
    struct Made {
        std::size_t id;
        Owned object;
    };

    template <class T>
    static std::size_t typeId() {
        static const std::size_t id = nextTypeId_++;
        return id;
    }
    void forget(std::size_t id);

    static inline std::atomic<std::size_t> nextTypeId_{0};

    // Slots are asked for from worker threads too, and a slot being made may ask for another.
    std::recursive_mutex mutex_;
    std::vector<void*> byId_;
    // In the order made.
    std::vector<Made> made_;
};

}  // namespace platform::runtime

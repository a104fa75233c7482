#pragma once

#include <memory>

#include "platform/runtime/Object.hpp"

namespace platform::runtime {

// The life of an owner that is not an Object, or of one that lets go of its pending calls before
// it dies (when it is disposed): calls tied to it stop once it has ended. Declared as a member,
// it ends where that member is destroyed, so its place among the members says when calls stop.
class LifeGuard {
public:
    LifeGuard();
    // A copy is another owner, with a life of its own.
    LifeGuard(const LifeGuard&) : LifeGuard() {}
    LifeGuard& operator=(const LifeGuard&) { return *this; }
    ~LifeGuard() = default;

    // Calls tied before and after this never run.
    void end() { life_.reset(); }
    bool alive() const { return life_ != nullptr; }
    std::weak_ptr<void> token() const { return life_; }

private:
    std::shared_ptr<void> life_;
};

// Whether an owner still lives, for something that keeps work for it (a queue that drops what a
// dead owner asked for without running it, a dispatcher that drops the owner's lambda listeners).
// It never keeps the owner alive; an empty watch reads as dead.
class LifeWatch {
public:
    LifeWatch() = default;
    LifeWatch(const Object& owner) : life_(owner.lifeToken()) {}
    LifeWatch(const LifeGuard& owner) : life_(owner.token()) {}

    bool alive() const { return !life_.expired(); }
    const std::weak_ptr<void>& token() const { return life_; }

private:
    std::weak_ptr<void> life_;
};

}  // namespace platform::runtime

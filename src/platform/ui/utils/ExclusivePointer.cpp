/*
 * Hands out a stage's pointer claims from a static table keyed by stage, where the first living
 * owner keeps a claim and a repeated claim by it succeeds.
 */
#include "platform/ui/utils/ExclusivePointer.hpp"

namespace platform::ui {

std::shared_ptr<ExclusivePointer> ExclusivePointer::forStage(const std::shared_ptr<display::Stage>& stage) {
    // One per stage, as long as the stage lives.
    static std::map<const display::Stage*, std::pair<std::weak_ptr<display::Stage>, std::shared_ptr<ExclusivePointer>>>
        all;
    // The key is a bare address that a later stage may reuse, so dead stages go first and their
    // claims are not inherited.
    std::erase_if(all, [](const auto& e) { return e.second.first.expired(); });
    if (!stage) return nullptr;
    auto& entry = all[stage.get()];
    if (!entry.second || entry.first.lock() != stage) entry = {stage, std::make_shared<ExclusivePointer>()};
    return entry.second;
}

bool ExclusivePointer::claimMouse(const display::DisplayObjectPtr& owner) {
    // The owner is held weakly: once it is destroyed, the lock gives null and another object may
    // claim.
    auto current = mouse_.lock();
    if (current && current != owner) return false;
    mouse_ = owner;
    return true;
}

bool ExclusivePointer::claimTouch(int touchPointID, const display::DisplayObjectPtr& owner) {
    auto current = getTouchClaim(touchPointID);
    if (current && current != owner) return false;
    touches_[touchPointID] = owner;
    return true;
}

display::DisplayObjectPtr ExclusivePointer::getTouchClaim(int touchPointID) const {
    auto it = touches_.find(touchPointID);
    return it == touches_.end() ? nullptr : it->second.lock();
}

}  // namespace platform::ui

#include "shared/qorxScripts/core/NativeLayoutGroup.hpp"

namespace shared::qorxScripts::core {

using platform::runtime::Event;

NativeLayoutGroup::NativeLayoutGroup() {
    addEventListener(Event::REMOVED_FROM_STAGE, this, &NativeLayoutGroup::onRemovedFromStage);
}

// Heard once: removal never disposes, so the view survives being taken off and put back.
void NativeLayoutGroup::onRemovedFromStage(Event&) {
    removeEventListener(Event::REMOVED_FROM_STAGE, this, &NativeLayoutGroup::onRemovedFromStage);
}

}  // namespace shared::qorxScripts::core

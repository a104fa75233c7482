/*
 * Takes one control at construction and drops it at the first removedFromStage raised on the
 * bridge; the listener takes itself off before dispose, so a later event finds nothing to do.
 */
#include "shared/qorxScripts/core/ActionScriptUIBridge.hpp"

namespace shared::qorxScripts::core {

using platform::runtime::Event;

ActionScriptUIBridge::ActionScriptUIBridge(platform::ui::UIControlPtr control) {
    setFeathersUIControl(std::move(control));
    addEventListener(Event::REMOVED_FROM_STAGE, this, &ActionScriptUIBridge::onRemovedFromStage);
}

void ActionScriptUIBridge::onRemovedFromStage(Event&) {
    removeEventListener(Event::REMOVED_FROM_STAGE, this, &ActionScriptUIBridge::onRemovedFromStage);
    dispose();
}

}  // namespace shared::qorxScripts::core

#pragma once

#include "platform/runtime/EventDispatcher.hpp"
#include "platform/ui/core/UIControl.hpp"

namespace shared::qorxScripts::core {

// Holds one control without being a display object. Letting go of it (dispose, or
// "removedFromStage" raised on the bridge) never disposes the control itself.
class ActionScriptUIBridge : public platform::runtime::EventDispatcher {
public:
    explicit ActionScriptUIBridge(platform::ui::UIControlPtr control);

    const platform::ui::UIControlPtr& feathersUIControl() const { return _feathersUIControl; }
    const platform::ui::UIControlPtr& setFeathersUIControl(platform::ui::UIControlPtr v) {
        _feathersUIControl = std::move(v);
        return _feathersUIControl;
    }
    void dispose() { _feathersUIControl.reset(); }

    std::string className() const override { return "ActionScriptUIBridge"; }

private:
    void onRemovedFromStage(platform::runtime::Event& e);
    // An owner: the bridge holds its control for a wrapper that is no display object.
    platform::ui::UIControlPtr _feathersUIControl;
};

}  // namespace shared::qorxScripts::core

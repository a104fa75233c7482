#pragma once

#include "platform/ui/controls/LayoutGroup.hpp"

namespace shared::qorxScripts::core {

// The base of the larger views. Taking it off the stage keeps its state and listeners, so it can
// be shown again; only its owner retires it, by calling dispose(). Subclasses override dispose()
// to let go of what they hold on shared objects; the base disposes the child controls and leaves
// them attached.
class NativeLayoutGroup : public platform::ui::LayoutGroup {
public:
    NativeLayoutGroup();
    std::string className() const override { return "NativeLayoutGroup"; }

private:
    void onRemovedFromStage(platform::runtime::Event& e);
};

}  // namespace shared::qorxScripts::core

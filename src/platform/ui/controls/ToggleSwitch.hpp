#pragma once

#include "platform/display/KeyboardEvent.hpp"
#include "platform/ui/core/SkinHolder.hpp"
#include "platform/ui/core/UIControl.hpp"

namespace platform::ui {

// An on/off switch: a thumb at the left (off) or the right (on) end of a track. A click, Space
// or Enter flips it; "change" follows every change of `selected`, by the user or by code. With a
// secondary track, the track left of the thumb and the one right of it are drawn apart.
class ToggleSwitch : public UIControl {
public:
    ToggleSwitch();

    bool selected() const { return selected_; }
    void setSelected(bool v);
    bool stateSelected() const override { return selected_; }
    ControlState currentState() const override { return enabled() ? ControlState::Up : ControlState::Disabled; }

    // Styles.
    const display::DisplayObjectPtr& thumbSkin() const { return thumbSkin_; }
    void setThumbSkin(display::DisplayObjectPtr s) { setStyleValue("thumbSkin", thumbSkin_, std::move(s)); }
    const display::DisplayObjectPtr& trackSkin() const { return trackSkin_; }
    void setTrackSkin(display::DisplayObjectPtr s) { setStyleValue("trackSkin", trackSkin_, std::move(s)); }
    const display::DisplayObjectPtr& secondaryTrackSkin() const { return secondaryTrackSkin_; }
    void setSecondaryTrackSkin(display::DisplayObjectPtr s) {
        setStyleValue("secondaryTrackSkin", secondaryTrackSkin_, std::move(s));
    }

    std::optional<runtime::Value> propertyValue(const std::string& name) const override;
    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(ToggleSwitch)); }
    std::string className() const override { return "ToggleSwitch"; }

protected:
    void update() override;
    bool defaultTabEnabled() const override { return true; }
    bool isSkinPart(const display::DisplayObject* o) const override {
        return track_.holds(o) || secondaryTrack_.holds(o) || thumb_.holds(o);
    }

private:
    void onClick(runtime::Event& e);
    void onKeyDown(display::KeyboardEvent& e);

    bool selected_ = false;
    display::DisplayObjectPtr thumbSkin_, trackSkin_, secondaryTrackSkin_;
    SkinHolder track_, secondaryTrack_, thumb_;
};

using ToggleSwitchPtr = std::shared_ptr<ToggleSwitch>;

}  // namespace platform::ui

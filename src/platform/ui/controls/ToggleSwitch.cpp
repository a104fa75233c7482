/*
 * Flips a flag on a click or key and draws it as a thumb at one end of a track. The input handlers
 * go through setSelected, which marks the selection stale and raises the event; update later
 * places the skins from the flag. Three SkinHolder slots supply the skins' own sizes and do the
 * placing.
 */
#include "platform/ui/controls/ToggleSwitch.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/MouseEvent.hpp"

namespace platform::ui {

ToggleSwitch::ToggleSwitch() {
    // Makes the switch itself the mouse target, rather than the skins inside it.
    setMouseChildren(false);
    addEventListener(display::MouseEvent::CLICK, this, &ToggleSwitch::onClick);
    addEventListener(display::KeyboardEvent::KEY_DOWN, this, &ToggleSwitch::onKeyDown);
}

void ToggleSwitch::setSelected(bool v) {
    if (v == selected_) return;
    // Stored before the event goes out, so a listener already reads the new value.
    selected_ = v;
    setInvalid(InvalidationFlag::Selection);
    stateChanged();
    dispatchEvent(runtime::Event::CHANGE);
}

std::optional<runtime::Value> ToggleSwitch::propertyValue(const std::string& name) const {
    if (name == "selected") return runtime::Value(selected_);
    return std::nullopt;
}

void ToggleSwitch::onClick(runtime::Event&) {
    if (enabled()) setSelected(!selected_);
}

void ToggleSwitch::onKeyDown(display::KeyboardEvent& e) {
    if (!enabled() || e.isDefaultPrevented()) return;
    if (e.keyCode == display::Keyboard::SPACE || e.keyCode == display::Keyboard::ENTER) {
        e.preventDefault();
        setSelected(!selected_);
    }
}

void ToggleSwitch::update() {
    // Has to come before measuring, which reads the skins now shown. The indexes put the thumb
    // above both tracks.
    if (isInvalid(InvalidationFlag::Styles)) {
        track_.show(*this, trackSkin_, 0);
        secondaryTrack_.show(*this, secondaryTrackSkin_, 1);
        thumb_.show(*this, thumbSkin_, 2);
    }
    const SkinMeasure track = track_.measure(), thumb = thumb_.measure();
    // Wide enough for the thumb to travel at least its own width.
    saveMeasurements(std::max(track.width, 2 * thumb.width), std::max(track.height, thumb.height));
    const double w = actualWidth(), h = actualHeight();
    const double tx = selected_ ? w - thumb.width : 0;
    const double trackY = std::round((h - track.height) / 2);
    if (secondaryTrack_.current()) {
        // The tracks meet under the thumb's centre: width 60 and thumb 20, when on, give tx 40 and
        // split 50.
        const double split = tx + thumb.width / 2;
        track_.layout(0, trackY, split, track.height);
        secondaryTrack_.layout(split, trackY, w - split, track.height);
    } else {
        track_.layout(0, trackY, w, track.height);
    }
    thumb_.layout(std::round(tx), std::round((h - thumb.height) / 2), thumb.width, thumb.height);
}

}  // namespace platform::ui

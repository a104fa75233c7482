#include "shared/views/Focus.hpp"

#include <memory>

#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/MouseEvent.hpp"

namespace shared::views {

void pressableByKeyboard(platform::ui::UIControl& control) {
    using platform::display::Keyboard;
    control.setFocusEnabled(true);
    control.setTabEnabled(true);
    // The listener lives in the control's own table, so it never outlives the control it names.
    auto* self = &control;
    control.addEventListener(platform::display::KeyboardEvent::KEY_DOWN, [self](platform::display::KeyboardEvent& e) {
        if (e.target() != self || e.isDefaultPrevented()) return;
        if (e.keyCode != Keyboard::ENTER && e.keyCode != Keyboard::NUMPAD_ENTER && e.keyCode != Keyboard::SPACE) return;
        e.preventDefault();
        self->dispatchEvent(std::make_shared<platform::display::MouseEvent>(platform::display::MouseEvent::CLICK));
    });
}

}  // namespace shared::views

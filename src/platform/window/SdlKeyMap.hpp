#pragma once

#include <cstdint>

namespace platform::window {

// SDL key symbols to the display layer's key codes.
struct SdlKeyMap {
    struct Key {
        std::uint32_t keyCode = 0;
        // 0 standard, 1 left, 2 right, 3 keypad.
        std::uint32_t location = 0;
        // The character the key gives with the given Shift state (0 for none).
        std::uint32_t charCode = 0;
    };
    // sym is an SDL_Keycode.
    static Key map(std::int32_t sym, bool shift);
};

}  // namespace platform::window

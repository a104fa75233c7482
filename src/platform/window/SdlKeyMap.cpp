/*
 * Translates an SDL key symbol into a key code, a location and a character by trying contiguous
 * ranges first, where an offset is enough, and then a table of single keys. The mapping keeps no
 * state between calls, and a symbol found in neither comes back with all fields 0.
 */
#include "platform/window/SdlKeyMap.hpp"

#include <SDL.h>

#include "platform/display/Keyboard.hpp"

namespace platform::window {

using display::Keyboard;

// Shift affects the character of letters only: Shift with the 2 key still gives '2'. SdlWindow
// takes typed text from SDL's separate text input events.
SdlKeyMap::Key SdlKeyMap::map(std::int32_t sym, bool shift) {
    Key k;
    if (sym >= SDLK_a && sym <= SDLK_z) {
        k.keyCode = Keyboard::A + (sym - SDLK_a);
        // SDL's letter symbols are the lower-case ASCII codes, so sym already is the unshifted
        // character. Shift with SDLK_c has offset 2 and gives 'C'.
        k.charCode = shift ? 'A' + (sym - SDLK_a) : sym;
        return k;
    }
    if (sym >= SDLK_0 && sym <= SDLK_9) {
        k.keyCode = Keyboard::NUMBER_0 + (sym - SDLK_0);
        k.charCode = sym;
        return k;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        k.keyCode = Keyboard::F1 + (sym - SDLK_F1);
        return k;
    }
    // SDL's codes for F13 to F15 do not follow on from F12, so they need a range of their own.
    // SDLK_F14 has offset 1 here and maps to F1 + 13.
    if (sym >= SDLK_F13 && sym <= SDLK_F15) {
        k.keyCode = Keyboard::F1 + 12 + (sym - SDLK_F13);
        return k;
    }
    // SDL places keypad 0 after keypad 9, so this range starts at 1 and keypad 0 is in the table.
    // SDLK_KP_5 has offset 4, which gives NUMPAD_0 + 5, the character '5' and location 3.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) {
        k.keyCode = Keyboard::NUMPAD_0 + 1 + (sym - SDLK_KP_1);
        k.location = 3;
        k.charCode = '1' + (sym - SDLK_KP_1);
        return k;
    }
    struct Entry {
        std::int32_t sym;
        std::uint32_t code, location, charCode;
    };
    // Left and right modifiers share one key code and differ only in location, as do the main and
    // keypad Enter keys. Keys that type nothing have charCode 0.
    static const Entry table[] = {
        {SDLK_RETURN, Keyboard::ENTER, 0, 13},
        {SDLK_KP_ENTER, Keyboard::ENTER, 3, 13},
        {SDLK_ESCAPE, Keyboard::ESCAPE, 0, 27},
        {SDLK_BACKSPACE, Keyboard::BACKSPACE, 0, 8},
        {SDLK_TAB, Keyboard::TAB, 0, 9},
        {SDLK_SPACE, Keyboard::SPACE, 0, 32},
        {SDLK_LEFT, Keyboard::LEFT, 0, 0},
        {SDLK_UP, Keyboard::UP, 0, 0},
        {SDLK_RIGHT, Keyboard::RIGHT, 0, 0},
        {SDLK_DOWN, Keyboard::DOWN, 0, 0},
        {SDLK_PAGEUP, Keyboard::PAGE_UP, 0, 0},
        {SDLK_PAGEDOWN, Keyboard::PAGE_DOWN, 0, 0},
        {SDLK_HOME, Keyboard::HOME, 0, 0},
        {SDLK_END, Keyboard::END, 0, 0},
        {SDLK_INSERT, Keyboard::INSERT, 0, 0},
        {SDLK_DELETE, Keyboard::DELETE, 0, 127},
        {SDLK_LSHIFT, Keyboard::SHIFT, 1, 0},
        {SDLK_RSHIFT, Keyboard::SHIFT, 2, 0},
        {SDLK_LCTRL, Keyboard::CONTROL, 1, 0},
        {SDLK_RCTRL, Keyboard::CONTROL, 2, 0},
        {SDLK_LALT, Keyboard::ALTERNATE, 1, 0},
        {SDLK_RALT, Keyboard::ALTERNATE, 2, 0},
        {SDLK_LGUI, Keyboard::COMMAND, 1, 0},
        {SDLK_RGUI, Keyboard::COMMAND, 2, 0},
        {SDLK_CAPSLOCK, Keyboard::CAPS_LOCK, 0, 0},
        {SDLK_NUMLOCKCLEAR, Keyboard::NUM_LOCK, 3, 0},
        {SDLK_PAUSE, Keyboard::PAUSE, 0, 0},
        {SDLK_KP_0, Keyboard::NUMPAD_0, 3, '0'},
        {SDLK_KP_MULTIPLY, Keyboard::NUMPAD_MULTIPLY, 3, '*'},
        {SDLK_KP_PLUS, Keyboard::NUMPAD_ADD, 3, '+'},
        {SDLK_KP_MINUS, Keyboard::NUMPAD_SUBTRACT, 3, '-'},
        {SDLK_KP_PERIOD, Keyboard::NUMPAD_DECIMAL, 3, '.'},
        {SDLK_KP_DIVIDE, Keyboard::NUMPAD_DIVIDE, 3, '/'},
        {SDLK_SEMICOLON, Keyboard::SEMICOLON, 0, ';'},
        {SDLK_EQUALS, Keyboard::EQUAL, 0, '='},
        {SDLK_COMMA, Keyboard::COMMA, 0, ','},
        {SDLK_MINUS, Keyboard::MINUS, 0, '-'},
        {SDLK_PERIOD, Keyboard::PERIOD, 0, '.'},
        {SDLK_SLASH, Keyboard::SLASH, 0, '/'},
        {SDLK_BACKQUOTE, Keyboard::BACKQUOTE, 0, '`'},
        {SDLK_LEFTBRACKET, Keyboard::LEFTBRACKET, 0, '['},
        {SDLK_BACKSLASH, Keyboard::BACKSLASH, 0, '\\'},
        {SDLK_RIGHTBRACKET, Keyboard::RIGHTBRACKET, 0, ']'},
        {SDLK_QUOTE, Keyboard::QUOTE, 0, '\''},
        {SDLK_AC_BACK, Keyboard::BACK, 0, 0},
    };
    // A linear search; the first matching row wins, so a second row for the same symbol would have
    // no effect.
    for (const auto& e : table) {
        if (e.sym == sym) {
            k.keyCode = e.code;
            k.location = e.location;
            k.charCode = e.charCode;
            return k;
        }
    }
    // The key code is still 0 here, which SdlWindow::pumpEvents() takes as a sign to drop the key
    // event.
    return k;
}

}  // namespace platform::window

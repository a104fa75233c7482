/*
 * Gives names to the numeric key codes that key handling compares with. Letters and top-row digits
 * have the values of their ASCII capitals and digits, so letter() can be a plain cast. Punctuation
 * and keypad keys have numbers of their own, so a key code is not a character; the character
 * travels separately in KeyboardEvent::charCode.
 */
#pragma once

#include <cstdint>

namespace platform::display {

// Key codes of the display layer (the numbering the screens compare against).
struct Keyboard {
    static constexpr std::uint32_t BACKSPACE = 8;
    static constexpr std::uint32_t TAB = 9;
    static constexpr std::uint32_t ENTER = 13;
    static constexpr std::uint32_t COMMAND = 15;
    static constexpr std::uint32_t SHIFT = 16;
    static constexpr std::uint32_t CONTROL = 17;
    static constexpr std::uint32_t ALTERNATE = 18;
    static constexpr std::uint32_t PAUSE = 19;
    static constexpr std::uint32_t CAPS_LOCK = 20;
    static constexpr std::uint32_t ESCAPE = 27;
    static constexpr std::uint32_t SPACE = 32;
    static constexpr std::uint32_t PAGE_UP = 33;
    static constexpr std::uint32_t PAGE_DOWN = 34;
    static constexpr std::uint32_t END = 35;
    static constexpr std::uint32_t HOME = 36;
    static constexpr std::uint32_t LEFT = 37;
    static constexpr std::uint32_t UP = 38;
    static constexpr std::uint32_t RIGHT = 39;
    static constexpr std::uint32_t DOWN = 40;
    static constexpr std::uint32_t INSERT = 45;
    static constexpr std::uint32_t DELETE = 46;
    // Digit n is NUMBER_0 + n: 7 gives 55, which is also the ASCII code of '7'.
    static constexpr std::uint32_t NUMBER_0 = 48;  // to NUMBER_9 = 57
    static constexpr std::uint32_t A = 65;         // to Z = 90
    static constexpr std::uint32_t C = 67;
    static constexpr std::uint32_t V = 86;
    static constexpr std::uint32_t X = 88;
    static constexpr std::uint32_t Y = 89;
    static constexpr std::uint32_t Z = 90;
    // Keypad digit n is NUMPAD_0 + n, so 5 is 101 here and 53 on the top row; code that takes both
    // must test both ranges.
    static constexpr std::uint32_t NUMPAD_0 = 96;  // to NUMPAD_9 = 105
    static constexpr std::uint32_t NUMPAD_MULTIPLY = 106;
    static constexpr std::uint32_t NUMPAD_ADD = 107;
    // Separate from ENTER (13): a comparison with ENTER alone misses the keypad key.
    static constexpr std::uint32_t NUMPAD_ENTER = 108;
    static constexpr std::uint32_t NUMPAD_SUBTRACT = 109;
    static constexpr std::uint32_t NUMPAD_DECIMAL = 110;
    static constexpr std::uint32_t NUMPAD_DIVIDE = 111;
    // Function key n is F1 + n - 1, so F5 is 116.
    static constexpr std::uint32_t F1 = 112;  // to F15 = 126
    static constexpr std::uint32_t NUM_LOCK = 144;
    // Not ASCII from here on: ';' as a character is 59, while its key is 186.
    static constexpr std::uint32_t SEMICOLON = 186;
    static constexpr std::uint32_t EQUAL = 187;
    static constexpr std::uint32_t COMMA = 188;
    static constexpr std::uint32_t MINUS = 189;
    static constexpr std::uint32_t PERIOD = 190;
    static constexpr std::uint32_t SLASH = 191;
    static constexpr std::uint32_t BACKQUOTE = 192;
    static constexpr std::uint32_t LEFTBRACKET = 219;
    static constexpr std::uint32_t BACKSLASH = 220;
    static constexpr std::uint32_t RIGHTBRACKET = 221;
    static constexpr std::uint32_t QUOTE = 222;
    // The application Back key of keyboards and remotes that have one.
    static constexpr std::uint32_t BACK = 0x4000010E;

    // Expects a capital: 'S' gives 83, but a small 'a' gives 97, which is the code of keypad 1.
    static constexpr std::uint32_t letter(char upper) { return static_cast<std::uint32_t>(upper); }
};

}  // namespace platform::display

/*
 * Feeds synthetic mouse and keyboard input straight into the stage's handlers, with no event queue
 * in between, so the stage has handled an input by the time the call returns. Keyboard input takes
 * one of two routes: key() starts from a key code and looks up a character, while type() starts
 * from UTF-8 text, splits it into characters and looks up a key for each. Windows come from
 * create(), which finishes the setup once a shared_ptr owns the object.
 */
#include "platform/window/HeadlessWindow.hpp"

#include "platform/display/Keyboard.hpp"

namespace platform::window {

using display::Keyboard;

namespace {

// The key that types an ASCII character on a US keyboard, and whether it needs Shift.
std::uint32_t keyForChar(char32_t c, bool& shift) {
    // Cleared first, so that only the branches for capitals, '@' and '_' have to set it.
    shift = false;
    if (c >= 'a' && c <= 'z') return Keyboard::A + (c - 'a');
    if (c >= 'A' && c <= 'Z') {
        shift = true;
        return Keyboard::A + (c - 'A');
    }
    if (c >= '0' && c <= '9') return Keyboard::NUMBER_0 + (c - '0');
    switch (c) {
        case ' ': return Keyboard::SPACE;
        case '\t': return Keyboard::TAB;
        case '\n':
        case '\r': return Keyboard::ENTER;
        case '.': return Keyboard::PERIOD;
        case ',': return Keyboard::COMMA;
        case '-': return Keyboard::MINUS;
        case '/': return Keyboard::SLASH;
        case ';': return Keyboard::SEMICOLON;
        case '=': return Keyboard::EQUAL;
        case '\'': return Keyboard::QUOTE;
        case '[': return Keyboard::LEFTBRACKET;
        case ']': return Keyboard::RIGHTBRACKET;
        case '\\': return Keyboard::BACKSLASH;
        case '`': return Keyboard::BACKQUOTE;
        case '@': shift = true; return Keyboard::NUMBER_0 + 2;
        case '_': shift = true; return Keyboard::MINUS;
        // 0 means no key is known for the character; type() then sends the text without key
        // events.
        default: return 0;
    }
}

// The character of a key pressed without modifiers: letters come out in lower case, and a digit's
// key code is returned unchanged as its character. Other keys, punctuation included, give 0.
std::uint32_t charForKey(std::uint32_t keyCode) {
    switch (keyCode) {
        case Keyboard::ENTER: return 13;
        case Keyboard::TAB: return 9;
        case Keyboard::BACKSPACE: return 8;
        case Keyboard::ESCAPE: return 27;
        case Keyboard::SPACE: return 32;
        case Keyboard::DELETE: return 127;
        default: break;
    }
    if (keyCode >= Keyboard::A && keyCode <= Keyboard::Z) return 'a' + (keyCode - Keyboard::A);
    if (keyCode >= Keyboard::NUMBER_0 && keyCode <= Keyboard::NUMBER_0 + 9) return keyCode;
    return 0;
}

// Splits UTF-8 into characters (bytes of a broken sequence count one by one).
std::vector<std::pair<char32_t, std::string>> characters(const std::string& s) {
    std::vector<std::pair<char32_t, std::string>> out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char b = s[i];
        // The lead byte's high bits give the length. For "é" (C3 A9), C3 >> 5 is 6, so n is 2; the
        // mask 0x7F >> 2 keeps 3, and (3 << 6) | 0x29 gives U+00E9.
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text is taken as a single byte, which keeps the
        // reads below inside the string.
        if (i + n > s.size()) n = 1;
        char32_t cp = n == 1 ? b : (b & (0x7F >> n));
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.emplace_back(cp, s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

std::shared_ptr<HeadlessWindow> HeadlessWindow::create(const WindowOptions& options) {
    auto w = std::shared_ptr<HeadlessWindow>(new HeadlessWindow(options));
    // init() calls shared_from_this(), so it can run only after the shared_ptr above exists.
    w->init();
    return w;
}

void HeadlessWindow::moveMouse(double x, double y, const display::InputModifiers& mods) {
    stage_->handleMouseMove(x, y, mods);
}
// Sends no move first, unlike click(); a caller that wants the pointer there beforehand calls
// moveMouse().
void HeadlessWindow::mouseDown(double x, double y, const display::InputModifiers& mods) {
    stage_->handleMouseDown(x, y, display::MouseButton::Left, mods);
}
void HeadlessWindow::mouseUp(double x, double y, const display::InputModifiers& mods) {
    stage_->handleMouseUp(x, y, display::MouseButton::Left, mods);
}
void HeadlessWindow::click(double x, double y, const display::InputModifiers& mods) {
    stage_->handleMouseMove(x, y, mods);
    stage_->handleMouseDown(x, y, display::MouseButton::Left, mods);
    stage_->handleMouseUp(x, y, display::MouseButton::Left, mods);
}
void HeadlessWindow::rightClick(double x, double y) {
    stage_->handleMouseMove(x, y);
    stage_->handleMouseDown(x, y, display::MouseButton::Right);
    stage_->handleMouseUp(x, y, display::MouseButton::Right);
}
void HeadlessWindow::wheel(double x, double y, int delta) { stage_->handleMouseWheel(x, y, delta); }

// Sends key events only, never text input; type() is the call that enters text. The modifiers do
// not affect the looked-up character: A with Shift still gives 'a' unless charCode is passed.
void HeadlessWindow::key(std::uint32_t keyCode, const display::InputModifiers& mods, std::uint32_t charCode) {
    if (charCode == 0) charCode = charForKey(keyCode);
    stage_->handleKeyDown(keyCode, charCode, mods);
    stage_->handleKeyUp(keyCode, charCode, mods);
}

// For "A" the stage gets key A down with Shift and charCode 65, then the text "A", then the key
// up. Shift is only a flag on these events; no separate Shift key press is sent.
void HeadlessWindow::type(const std::string& text) {
    for (const auto& [cp, utf8] : characters(text)) {
        bool shift = false;
        std::uint32_t code = keyForChar(cp, shift);
        display::InputModifiers mods;
        mods.shift = shift;
        // A line feed is reported as 13, the same character that key() gives for Enter.
        std::uint32_t charCode = cp == '\n' ? 13 : static_cast<std::uint32_t>(cp);
        if (code) stage_->handleKeyDown(code, charCode, mods);
        // Control characters such as tab and line feed reach the stage as keys alone.
        if (cp >= 0x20 && cp != 0x7F) stage_->handleTextInput(utf8);
        if (code) stage_->handleKeyUp(code, charCode, mods);
    }
}

bool HeadlessWindow::renderToPng(const std::string& path) { return stage_->savePng(path); }

void HeadlessWindow::requestAttention(bool critical) {
    ++attentionRequests_;
    lastAttentionCritical_ = critical;
}

}  // namespace platform::window

#pragma once

#include <string>

namespace platform::display {

// Cursor names.
struct MouseCursor {
    static inline const std::string AUTO = "auto";
    static inline const std::string ARROW = "arrow";
    static inline const std::string BUTTON = "button";
    static inline const std::string HAND = "hand";
    static inline const std::string IBEAM = "ibeam";
    // Shown over everything while work that asks for it runs (runtime::BusyCursor).
    static inline const std::string BUSY = "busy";
};

// The cursor choice, the live display part's. "auto" lets the stage pick from what is under the pointer (a hand
// over buttons, an I-beam over text that can be selected or edited, else the arrow); any other
// name forces that cursor until it is set back.
class Mouse {
public:
    static const std::string& cursor();
    // An unknown name counts as "auto".
    static void setCursor(const std::string& name);
    static bool isHidden();
    static void hide();
    static void show();
    static void resetForTests();
};

}  // namespace platform::display

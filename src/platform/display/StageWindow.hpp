#pragma once

namespace platform::display {

// What the stage needs of the window that shows it (implemented by the window backends).
class StageWindow {
public:
    virtual ~StageWindow() = default;
    // Whether typed text reaches the stage as text-input events (an input method may show).
    virtual bool textInputEnabled() const = 0;
    virtual void setTextInputEnabled(bool on) = 0;
};

}  // namespace platform::display

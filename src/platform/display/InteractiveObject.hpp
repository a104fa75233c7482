#pragma once

#include <optional>
#include <string>

#include "platform/display/DisplayObject.hpp"

namespace platform::display {

class KeyboardEvent;

// A display object that takes part in pointer, keyboard and focus events.
class InteractiveObject : public DisplayObject {
public:
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    bool doubleClickEnabled() const { return doubleClickEnabled_; }
    void setDoubleClickEnabled(bool v) { doubleClickEnabled_ = v; }
    // Whether Tab can reach it; by default only objects that are made for it (buttons, input
    // fields) say yes.
    bool tabEnabled() const { return tabEnabled_.value_or(defaultTabEnabled()); }
    void setTabEnabled(bool v) { tabEnabled_ = v; }
    // Objects with a tab index of 0 or more come first in the tab order, by index.
    int tabIndex() const { return tabIndex_; }
    void setTabIndex(int v) { tabIndex_ = v; }

    // Whether a press on it takes the keyboard focus.
    virtual bool allowsMouseFocus() const { return mouseEnabled_ && tabEnabled(); }
    // Whether the window's text input should be on while it has the focus.
    virtual bool wantsTextInput() const { return false; }
    // The cursor it asks for when under the pointer ("" for none: the parent may ask).
    virtual std::string autoCursor() const { return {}; }

    std::shared_ptr<InteractiveObject> mouseTarget(const Point& parentPoint) override;

    // Default actions, run by the stage on the focus after an event's dispatch when no listener
    // prevented it. A key the object used (true) takes no further part: no Tab focus change and
    // no edit request follow it.
    virtual bool keyDownDefault(const KeyboardEvent&) { return false; }
    virtual void textInputDefault(const std::string&) {}
    // What an input method is composing while the object has the focus (an empty text: nothing
    // any more), with the caret `cursor` code points into it. Shown, never part of the text: the
    // committed text arrives as text input.
    virtual void textEditingDefault(const std::string&, int) {}
    // "copy", "cut", "paste" or "selectAll".
    virtual void editRequestDefault(const std::string&) {}

    std::string className() const override { return "InteractiveObject"; }

protected:
    virtual bool defaultTabEnabled() const { return false; }

    bool mouseEnabled_ = true;

private:
    bool doubleClickEnabled_ = false;
    std::optional<bool> tabEnabled_;
    int tabIndex_ = -1;
};

using InteractiveObjectPtr = std::shared_ptr<InteractiveObject>;

}  // namespace platform::display

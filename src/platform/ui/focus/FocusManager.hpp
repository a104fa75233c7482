#pragma once

#include <memory>
#include <vector>

#include "platform/display/Stage.hpp"
#include "platform/runtime/EventDispatcher.hpp"

namespace platform::display {
class FocusEvent;
class KeyboardEvent;
}  // namespace platform::display

namespace platform::ui {

class UIControl;

// The keyboard focus of one stage's controls: the application root's and those of the pop-ups
// over it. It keeps the focused control (the stage's focus may sit on a part of it, as the text
// field inside a text input), takes Tab and Shift+Tab over from the stage and moves through the
// controls that can take the focus, in tab-index order and then in display order, wrapping
// around. The focus ring shows only while the focus came by keyboard, or since an arrow, page
// or Home/End key moved within the control that a press focused. While a modal pop-up is
// open, focus stays inside the top one; when it closes, the focus goes back where it was.
class FocusManager : public runtime::EventDispatcher {
public:
    // The manager of the object's stage, or null when its stage has none (or it is on none).
    static std::shared_ptr<FocusManager> forObject(const display::DisplayObject& object);
    static std::shared_ptr<FocusManager> forStage(const display::Stage& stage);
    // Makes the stage's manager (the application root does, once it is on the stage).
    static std::shared_ptr<FocusManager> install(const std::shared_ptr<display::Stage>& stage);

    // The control that owns a display object for focus purposes: the nearest control at or above
    // it that can take the focus.
    static std::shared_ptr<UIControl> focusOwnerOf(const display::DisplayObject* object);

    explicit FocusManager(std::weak_ptr<display::Stage> stage);
    ~FocusManager() override;

    std::shared_ptr<UIControl> focus() const { return focus_.lock(); }
    // Gives a control the focus (null: nobody); the ring shows when the keyboard was used last.
    // A control outside the top modal pop-up gets it once that pop-up closes.
    void setFocus(const std::shared_ptr<UIControl>& control);
    // Whether the last focus change came by keyboard.
    bool keyboardFocus() const { return byKeyboard_; }

    // The controls Tab moves through now (inside the top modal pop-up while one is open).
    std::vector<std::shared_ptr<UIControl>> focusOrder() const;
    // The control Tab (or Shift+Tab) would move to from the current focus.
    std::shared_ptr<UIControl> nextFocus(bool backwards) const;

    // Called by the pop-up manager: focus moves into a modal pop-up, and back when it closes.
    void pushModal(const std::shared_ptr<display::DisplayObjectContainer>& popUp);
    void popModal(const display::DisplayObjectContainer& popUp);
    std::shared_ptr<display::DisplayObjectContainer> topModal() const;

    // Detaches from the stage.
    void dispose();

    std::string className() const override { return "FocusManager"; }

private:
    struct Modal {
        std::weak_ptr<display::DisplayObjectContainer> popUp;
        std::weak_ptr<UIControl> focusBefore;
    };
    void onKeyFocusChange(display::FocusEvent& e);
    void onMouseFocusChange(display::FocusEvent& e);
    void onStageFocusIn(runtime::Event& e);
    void onStageFocusOut(display::FocusEvent& e);
    void onStageKeyDown(display::KeyboardEvent& e);
    void changeFocus(const std::shared_ptr<UIControl>& control, bool byKeyboard);
    // The keyboard to the pop-up's first control that takes it, or to the pop-up itself.
    void focusInto(const std::shared_ptr<display::DisplayObjectContainer>& popUp);
    void setStageFocus(const display::InteractiveObjectPtr& target);
    bool inScope(const display::DisplayObject* object) const;
    void attach(const std::shared_ptr<display::Stage>& stage);

    std::weak_ptr<display::Stage> stage_;
    std::weak_ptr<UIControl> focus_;
    bool byKeyboard_ = false;
    bool settingStageFocus_ = false;
    std::vector<Modal> modals_;
};

using FocusManagerPtr = std::shared_ptr<FocusManager>;

}  // namespace platform::ui

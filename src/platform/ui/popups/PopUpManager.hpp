#pragma once

#include <functional>
#include <memory>

#include "platform/display/DisplayObject.hpp"

namespace platform::ui {

// Pop-ups: display objects shown over the application, on its stage. A modal pop-up comes with
// an overlay that dims and blocks what lies under it, and keeps the keyboard focus inside it
// until it is removed, when the focus goes back where it was. A centred pop-up stays centred
// when it or the window changes size. Pop-ups stack in the order they are added.
class PopUpManager {
public:
    using OverlayFactory = std::function<display::DisplayObjectPtr()>;

    // Shows a pop-up over `parent`'s stage (null: the top-level application's). Nothing
    // happens when neither is on a stage. A pop-up that is shown already is brought to the top.
    static void addPopUp(const display::DisplayObjectPtr& popUp, const display::DisplayObjectPtr& parent = nullptr,
                         bool isModal = true, bool isCentered = true, OverlayFactory customOverlayFactory = {});
    // Takes a pop-up (and its overlay) away; anything else is left alone.
    static void removePopUp(const display::DisplayObjectPtr& popUp);
    static void removeAllPopUps();
    // Places the pop-up in the middle of its stage, in whole pixels.
    static void centerPopUp(const display::DisplayObjectPtr& popUp);

    static bool isPopUp(const display::DisplayObject* object);
    static bool isModal(const display::DisplayObject* object);
    // Whether no modal pop-up lies above it.
    static bool isTopLevelPopUp(const display::DisplayObject* object);
    static int popUpCount();
    // The priority of a pop-up's Escape listener on the stage: higher at every call, so that of
    // the pop-ups open together the one opened last hears the key first. An open pop-up takes
    // Escape (prevents its default action); whatever lies under it acts only on an Escape that
    // nobody took.
    static int escapeKeyPriority();

    // The overlay of modal pop-ups without a factory of their own (the fallback theme's colour
    // by default).
    static void setOverlayFactory(OverlayFactory factory);
    static display::DisplayObjectPtr defaultOverlay();
    static void resetForTests();
};

}  // namespace platform::ui

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/display/Point.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/Panel.hpp"

namespace shared::feathers::controls {

// The program's dialog frame: a panel whose header holds a title and a close button. It asks to
// be closed (raises "close") when the close button is triggered or Escape or the Back key reaches
// it, whether or not the close button shows; whoever showed it removes it. The user drags it by
// its header. Shown as a modal pop-up it takes the keyboard focus, so that Escape works at once,
// and a press on its own chrome keeps the focus inside it.
class TitleWindow : public platform::ui::Panel {
public:
    static inline const std::string CHILD_VARIANT_HEADER = "titleWindow--header";
    static inline const std::string CHILD_VARIANT_TITLE = "titleWindow--title";
    static inline const std::string CHILD_VARIANT_CLOSE_BUTTON = "titleWindow--closeButton";

    TitleWindow();

    const std::optional<std::string>& title() const { return _title; }
    const std::optional<std::string>& setTitle(std::optional<std::string> v);
    // Off by default: no close button shows until the owner or a subclass enables it.
    bool closeEnabled() const { return _closeEnabled; }
    bool setCloseEnabled(bool v);

    // Styles: variants put on the header and the footer at every validation while set.
    const std::optional<std::string>& customHeaderVariant() const { return __customHeaderVariant; }
    const std::optional<std::string>& setCustomHeaderVariant(std::optional<std::string> v);
    const std::optional<std::string>& customFooterVariant() const { return __customFooterVariant; }
    const std::optional<std::string>& setCustomFooterVariant(std::optional<std::string> v);

    // Whether the window follows the pointer now.
    bool isDragging() const { return _dragTarget != nullptr; }

    // The title and the close button of the header; a subclass may set its own before the first
    // validation, and the window then neither makes nor adds one.
    platform::ui::LabelPtr titleLabel;
    platform::ui::ButtonPtr closeButton;

    // Every dialog derived from the window is styled as a title window.
    std::optional<platform::ui::StyleContext> styleContext() const override {
        return platform::ui::StyleContext(typeid(TitleWindow));
    }
    bool allowsMouseFocus() const override;
    std::string className() const override { return "TitleWindow"; }

protected:
    void initialize() override;
    void update() override;
    virtual void updateTitle();
    virtual void updateCloseButton();

private:
    bool isModalPopUp() const;
    void takeFocusIfModal();
    void endDrag();
    void closeButton_triggerHandler(platform::runtime::Event& e);
    void titleWindow_keyDownHandler(platform::display::KeyboardEvent& e);
    void titleWindow_header_mouseDownHandler(platform::display::MouseEvent& e);
    void titleWindow_header_stage_mouseMoveHandler(platform::display::MouseEvent& e);
    void titleWindow_header_stage_mouseUpHandler(platform::runtime::Event& e);
    void onAddedToStage(platform::runtime::Event& e);
    void onRemovedFromStage(platform::runtime::Event& e);
    // The pointer in the coordinates the window is placed in.
    std::optional<platform::display::Point> pointerInParent(double stageX, double stageY) const;

    std::optional<std::string> _title;
    bool _closeEnabled = false;
    platform::display::DisplayObject* _dragTarget = nullptr;
    double _dragStartX = 0, _dragStartY = 0;
    double _dragStartStageX = 0, _dragStartStageY = 0;
    std::weak_ptr<platform::display::Stage> _dragStage;
    bool _focusTaken = false;
    std::optional<std::string> __customHeaderVariant, __customFooterVariant;
};

using TitleWindowPtr = std::shared_ptr<TitleWindow>;

}  // namespace shared::feathers::controls

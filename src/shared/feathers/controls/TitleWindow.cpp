/*
 * Builds a dialog frame from a header bar and keeps its parts current through validation: setting
 * the title or the close flag only stores the value and marks it invalid, and update() later
 * passes it to the label and the button. Closing is only requested, as an event. Focus is settled
 * at the end of update(), at most once per showing, because onAddedToStage() clears the flag that
 * takeFocusIfModal() sets. A drag begins with a press on the header and then lives in two
 * listeners on the stage, which endDrag() takes off again.
 */
#include "shared/feathers/controls/TitleWindow.hpp"

#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/display/Stage.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "shared/qorxScripts/ui/utils/Spacer.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"

namespace shared::feathers::controls {

namespace display = platform::display;
namespace ui = platform::ui;
using display::Keyboard;
using display::KeyboardEvent;
using display::MouseEvent;
using platform::runtime::Event;
using ui::InvalidationFlag;

TitleWindow::TitleWindow() {
    addEventListener(KeyboardEvent::KEY_DOWN, this, &TitleWindow::titleWindow_keyDownHandler);
    addEventListener(Event::ADDED_TO_STAGE, this, &TitleWindow::onAddedToStage);
    addEventListener(Event::REMOVED_FROM_STAGE, this, &TitleWindow::onRemovedFromStage);
}

const std::optional<std::string>& TitleWindow::setTitle(std::optional<std::string> v) {
    // An equal value returns before the invalidation, so setting the same title repeatedly costs
    // no validation.
    if (v == _title) return _title;
    _title = std::move(v);
    setInvalid(InvalidationFlag::Data);
    return _title;
}

bool TitleWindow::setCloseEnabled(bool v) {
    if (v == _closeEnabled) return _closeEnabled;
    _closeEnabled = v;
    // Data is the flag that makes update() run updateCloseButton(), so the button changes at the
    // next validation, not here.
    setInvalid(InvalidationFlag::Data);
    return _closeEnabled;
}

const std::optional<std::string>& TitleWindow::setCustomHeaderVariant(std::optional<std::string> v) {
    setStyleValue("customHeaderVariant", __customHeaderVariant, std::move(v));
    return __customHeaderVariant;
}

const std::optional<std::string>& TitleWindow::setCustomFooterVariant(std::optional<std::string> v) {
    setStyleValue("customFooterVariant", __customFooterVariant, std::move(v));
    return __customFooterVariant;
}

// Children go in from left to right: title, spacer, close button. Parts that a subclass has
// already set are kept and are not added to the bar here, since the subclass places them itself.
void TitleWindow::initialize() {
    const bool tablet = qorxScripts::utils::Mobile::isIPad();
    if (!header()) {
        auto layout = std::make_shared<ui::HorizontalLayout>();
        layout->setHorizontalAlign(ui::HorizontalAlign::Left);
        layout->setVerticalAlign(ui::VerticalAlign::Middle);
        layout->setPadding(tablet ? 14 : 10);
        layout->setGap(tablet ? 6 : 4);
        auto group = std::make_shared<ui::LayoutGroup>();
        group->setVariant(CHILD_VARIANT_HEADER);
        group->setLayout(layout);
        // Only a header made here gets the listener that starts a drag.
        group->addEventListener(MouseEvent::MOUSE_DOWN, this, &TitleWindow::titleWindow_header_mouseDownHandler);
        setHeader(group);
    }
    // A header set by a subclass that holds no children gets none.
    auto bar = std::dynamic_pointer_cast<display::DisplayObjectContainer>(header());
    if (!titleLabel) {
        titleLabel = std::make_shared<ui::Label>();
        titleLabel->setVariant(CHILD_VARIANT_TITLE);
        titleLabel->setScaleX(tablet ? 1.4 : 1);
        titleLabel->setScaleY(tablet ? 1.4 : 1);
        if (bar) bar->addChild(titleLabel);
    }
    auto spacer = std::make_shared<qorxScripts::ui::utils::Spacer>();
    // The spacer asks for the full remaining width, which keeps the title at the left and pushes
    // the close button to the right edge.
    spacer->setLayoutData(ui::HorizontalLayoutData::fillHorizontal(100));
    if (bar) bar->addChild(spacer);
    if (!closeButton) {
        closeButton = std::make_shared<ui::Button>();
        closeButton->setVariant(CHILD_VARIANT_CLOSE_BUTTON);
        // The button stays out of the focus order, so the focus search in takeFocusIfModal() does
        // not land on it. The header's press handler therefore has to recognise it by its pointer.
        closeButton->setFocusEnabled(false);
        closeButton->addEventListener(ui::TriggerEvent::TRIGGER, this, &TitleWindow::closeButton_triggerHandler);
        if (bar) bar->addChild(closeButton);
    }
    Panel::initialize();
}

// Title, button and variants are set before Panel::update(), so that the base class works with
// their current values. The focus comes last, once the content has been through its update.
void TitleWindow::update() {
    // The window's own enabled state counts too: a disabled window offers no working close button.
    if (isInvalid(InvalidationFlag::Data) || isInvalid(InvalidationFlag::State)) {
        updateTitle();
        updateCloseButton();
    }
    // With no custom variant the header keeps the one it has, such as CHILD_VARIANT_HEADER on the
    // bar made in initialize().
    if (auto bar = std::dynamic_pointer_cast<ui::UIControl>(header()); bar && __customHeaderVariant)
        bar->setVariant(__customHeaderVariant);
    if (auto bar = std::dynamic_pointer_cast<ui::UIControl>(footer()); bar && __customFooterVariant)
        bar->setVariant(__customFooterVariant);
    Panel::update();
    takeFocusIfModal();
}

void TitleWindow::updateTitle() {
    if (titleLabel) titleLabel->setText(_title);
}

// Closing switched on in a disabled window gives a button that shows but does not work. Closing
// switched off hides it and also takes it out of the layout, so that it leaves no empty space in
// the header.
void TitleWindow::updateCloseButton() {
    if (!closeButton) return;
    closeButton->setEnabled(enabled() && _closeEnabled);
    closeButton->setVisible(_closeEnabled);
    closeButton->setIncludeInLayout(_closeEnabled);
}

// --- close requests ------------------------------------------------------------------------

void TitleWindow::closeButton_triggerHandler(Event&) { dispatchEvent(Event::CLOSE); }

void TitleWindow::titleWindow_keyDownHandler(KeyboardEvent& e) {
    // An Escape that an open drop-down, calendar or callout took closes only that.
    if (e.isDefaultPrevented()) return;
    if (e.keyCode == Keyboard::ESCAPE || e.keyCode == Keyboard::BACK) dispatchEvent(Event::CLOSE);
}

// --- focus -----------------------------------------------------------------------------------

bool TitleWindow::isModalPopUp() const { return ui::PopUpManager::isModal(this); }

// The base class's yes stands. Its no is overruled only for a modal pop-up that accepts the mouse
// and can take the focus.
bool TitleWindow::allowsMouseFocus() const {
    if (Panel::allowsMouseFocus()) return true;
    return mouseEnabled() && canTakeFocus() && isModalPopUp();
}

void TitleWindow::takeFocusIfModal() {
    // A window that is not modal, or not yet on a stage, leaves the flag clear, so a later
    // validation tries again.
    if (_focusTaken || !isModalPopUp()) return;
    auto s = stage();
    if (!s) return;
    // Set before the focus is looked at, so that later validations do not pull it back after the
    // user has moved it.
    _focusTaken = true;
    auto focused = s->focus();
    // A focus already inside the window, for example one set by a subclass, is kept.
    if (focused && contains(focused.get())) return;
    if (auto manager = ui::FocusManager::forStage(*s)) {
        auto order = manager->focusOrder();
        // The first control in the focus order is used only if it belongs to this window;
        // otherwise the window itself takes the focus below, and key presses still reach its
        // handler.
        if (!order.empty() && contains(order.front().get())) {
            manager->setFocus(order.front());
            return;
        }
    }
    s->setFocus(sharedAs<display::InteractiveObject>());
}

void TitleWindow::onAddedToStage(Event& e) {
    if (e.target() != this) return;
    // Shown again: the next validation checks the focus again.
    _focusTaken = false;
    // Without this, a window shown again with nothing else changed might not validate, and the
    // focus would not be checked.
    setInvalid(InvalidationFlag::Focus);
}

// Removal in the middle of a drag must end it here: the listeners sit on the stage, not on the
// window, and would otherwise go on moving it.
void TitleWindow::onRemovedFromStage(Event& e) {
    if (e.target() != this) return;
    endDrag();
}

// --- dragging by the header -----------------------------------------------------------------

std::optional<display::Point> TitleWindow::pointerInParent(double stageX, double stageY) const {
    auto p = parent();
    if (!p) return std::nullopt;
    return p->globalToLocal(display::Point{stageX, stageY});
}

void TitleWindow::titleWindow_header_mouseDownHandler(MouseEvent& e) {
    // A second press during a drag is ignored, so the starting point stays that of the first.
    if (_dragTarget) return;
    // A press on the close button or on a control that takes the focus is that control's.
    for (auto* o = dynamic_cast<display::DisplayObject*>(e.target()); o && o != e.currentTarget();
         o = o->parent().get()) {
        // Walks up from the pressed object to the header, since the press may hit a part inside
        // the button or control.
        if (closeButton && o == closeButton.get()) return;
        auto* control = dynamic_cast<ui::UIControl*>(o);
        if (control && control->focusEnabled() && control->tabEnabled()) return;
    }
    auto s = stage();
    auto start = pointerInParent(e.stageX, e.stageY);
    if (!s || !start) return;
    _dragTarget = this;
    // The window's place and the pointer's are both kept in the parent's coordinates, so their
    // differences can be added directly in the move handler.
    _dragStartX = x();
    _dragStartY = y();
    _dragStartStageX = start->x;
    _dragStartStageY = start->y;
    _dragStage = s;
    // Moves and the release are heard on the stage, because the pointer can leave the header while
    // the button is down.
    s->addEventListener(MouseEvent::MOUSE_MOVE, this, &TitleWindow::titleWindow_header_stage_mouseMoveHandler);
    s->addEventListener(MouseEvent::MOUSE_UP, this, &TitleWindow::titleWindow_header_stage_mouseUpHandler);
}

void TitleWindow::titleWindow_header_stage_mouseMoveHandler(MouseEvent& e) {
    if (!_dragTarget) return;
    // Measured where the window is placed, so that it stays under the pointer also inside a
    // moved or scaled parent; unbounded, so it may go partly off the stage.
    auto now = pointerInParent(e.stageX, e.stageY);
    // No parent means there are no coordinates to place the window in, so the drag ends.
    if (!now) return endDrag();
    // For example, a window at x 100 pressed at 130 goes to 100 + 150 - 130 = 120 when the pointer
    // reaches 150. Working from the start, not from the last move, lets no rounding add up.
    _dragTarget->setX(_dragStartX + now->x - _dragStartStageX);
    _dragTarget->setY(_dragStartY + now->y - _dragStartStageY);
}

void TitleWindow::titleWindow_header_stage_mouseUpHandler(Event&) { endDrag(); }

// May be called with no drag running: the weak stage reference then yields nothing and the rest
// only resets. The stage is remembered from the press, so the listeners come off the same one they
// were put on.
void TitleWindow::endDrag() {
    if (auto s = _dragStage.lock()) {
        s->removeEventListener(MouseEvent::MOUSE_MOVE, this, &TitleWindow::titleWindow_header_stage_mouseMoveHandler);
        s->removeEventListener(MouseEvent::MOUSE_UP, this, &TitleWindow::titleWindow_header_stage_mouseUpHandler);
    }
    _dragStage.reset();
    _dragTarget = nullptr;
}

}  // namespace shared::feathers::controls

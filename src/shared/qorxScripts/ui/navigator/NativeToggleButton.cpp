/*
 * Joins three jobs on one tab: showing or hiding its close button, asking for its own closing, and
 * taking part in drag and drop as both source and target. Hover, selection and data changes all
 * end in showCloseButton, which updateCloseButtonState drives from the tab's item in the parent
 * bar. A press arms the move listener, the first move starts the drag with this tab and its index
 * as payload, and the tab under the pointer marks an edge and on a drop raises the reorder
 * request. Closing sets isCloseButtonClicked, which the selection, click and trigger paths read so
 * that a tab being closed is neither hovered nor selected again.
 */
#include "shared/qorxScripts/ui/navigator/NativeToggleButton.hpp"

#include <cmath>

#include "platform/display/Bitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Mouse.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/ui/controls/TabBar.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/ui/navigator/NativeTabNavigator.hpp"
#include "shared/qorxScripts/ui/utils/Line.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace shared::qorxScripts::ui::navigator {

namespace ui = platform::ui;
namespace display = platform::display;
using display::Mouse;
using display::MouseCursor;
using display::MouseEvent;
using platform::runtime::Value;
using platform::runtime::ValueMap;
using shared::themes::SharedTheme;

NativeToggleButton::NativeToggleButton() : ToggleButton() {}

void NativeToggleButton::initialize() {
    btnClose = std::make_shared<ui::Button>();
    btnClose->addEventListener(ui::TriggerEvent::TRIGGER, this, &NativeToggleButton::onIconClicked);
    btnClose->setSize(10, 10);
    // Hidden until a selection or the pointer shows it (see setSelected).
    btnClose->setVisible(false);
    // Left out of the layout because update() places the button by hand; the paddings of 20 below
    // keep room for it.
    btnClose->setIncludeInLayout(false);
    addPart(btnClose);
    // Without mouse children the close button inside the tab would get no pointer events of its
    // own.
    setMouseChildren(true);
    setPaddingRight(20);
    setPaddingLeft(20);
    ToggleButton::initialize();

    vDropIndicator = std::make_shared<ui::LayoutGroup>();
    vDropIndicator->setSize(10, 30);
    vDropIndicator->setIncludeInLayout(false);
    // The mark is laid over the tabs during a drag, so it must not catch the pointer itself.
    vDropIndicator->setMouseEnabled(false);
    vDropIndicator->setMouseChildren(false);
    auto bar = std::make_shared<utils::Line>(0x252525, 30);
    bar->setWidth(2);
    // The line covers x 4 to 6 of the 10 pixel wide mark, so it stands centred under the arrow.
    bar->setX(4);
    vDropIndicator->addChild(bar);
    auto arrow = std::make_shared<ui::TriangleSkin>(ui::FillStyle::solidColor(0xCC0000));
    arrow->setPointPosition(ui::RelativePosition::Bottom);
    arrow->setSize(10, 5);
    vDropIndicator->addChild(arrow);

    addEventListener(MouseEvent::MOUSE_DOWN, this, &NativeToggleButton::tryDrag);
    addEventListener(MouseEvent::MOUSE_UP, this, &NativeToggleButton::onMouseUp);
    addEventListener(ui::DragDropEvent::DRAG_COMPLETE, this, &NativeToggleButton::dragCompleteHandler);
    addEventListener(ui::DragDropEvent::DRAG_ENTER, this, &NativeToggleButton::dragEnterHandler);
    addEventListener(ui::DragDropEvent::DRAG_EXIT, this, &NativeToggleButton::dragExitHandler);
    addEventListener(ui::DragDropEvent::DRAG_DROP, this, &NativeToggleButton::dragDropHandler);
    // A selected tab shows its close button without the pointer, so it needs no hover listener.
    if (!selected()) addEventListener(MouseEvent::MOUSE_OVER, this, &NativeToggleButton::onTabMouseOver);
}

// Visibility and layout membership change together, so a hidden button takes no part in the
// layout. Does nothing before initialize() has made the button.
void NativeToggleButton::showCloseButton(bool show) {
    if (!btnClose) return;
    btnClose->setVisible(show);
    btnClose->setIncludeInLayout(show);
}

// May run before initialize() or outside a bar, hence the checks on btnClose and parent(). With no
// parent there is no item to ask for the close permission, so the button is simply shown.
void NativeToggleButton::setSelected(bool v) {
    if (v) {
        // Both hover listeners go, or the pointer leaving the tab would hide the close button of
        // the selected tab.
        removeEventListener(MouseEvent::MOUSE_OVER, this, &NativeToggleButton::onTabMouseOver);
        removeEventListener(MouseEvent::MOUSE_OUT, this, &NativeToggleButton::onTabMouseOut);
        if (btnClose && !_isClosing) {
            btnClose->setVariant(SharedTheme::IMAGE_VARIANT_TAB_CLOSE_BUTTON);
            if (parent()) updateCloseButtonState();
            else showCloseButton(true);
        }
    } else if (!isCloseButtonClicked) {
        // Skipped once the close button was triggered: deselecting the tab on its way out would
        // otherwise bring back the hover listener that releaseListeners() took off.
        addEventListener(MouseEvent::MOUSE_OVER, this, &NativeToggleButton::onTabMouseOver);
        if (btnClose) {
            btnClose->setVariant(SharedTheme::IMAGE_VARIANT_TAB_CLOSE_BUTTON_NON_SELECTED);
            showCloseButton(false);
        }
    }
    ToggleButton::setSelected(v);
}

// Over and out swap their listeners, so each waits for the other and entering the tab is handled
// once per visit.
void NativeToggleButton::onTabMouseOver(MouseEvent&) {
    removeEventListener(MouseEvent::MOUSE_OVER, this, &NativeToggleButton::onTabMouseOver);
    addEventListener(MouseEvent::MOUSE_OUT, this, &NativeToggleButton::onTabMouseOut);
    if (parent()) updateCloseButtonState();
    else showCloseButton(true);
}

void NativeToggleButton::onTabMouseOut(MouseEvent&) {
    removeEventListener(MouseEvent::MOUSE_OUT, this, &NativeToggleButton::onTabMouseOut);
    addEventListener(MouseEvent::MOUSE_OVER, this, &NativeToggleButton::onTabMouseOver);
    showCloseButton(false);
}

void NativeToggleButton::update() {
    // A data change may have moved the tab or changed its item, so the index is found anew before
    // the close permission is read.
    if (isInvalid(ui::InvalidationFlag::Data)) {
        updateIndexPosition();
        if (btnClose && selected()) updateCloseButtonState();
    }
    // The base update comes first because the positions below depend on the actual size and must
    // be the last ones written.
    ToggleButton::update();
    if (btnClose) {
        // The button is 10 wide, so 8 pixels stay free at its right: a tab 100 wide and 30 high
        // puts it at x 82, y 10.
        btnClose->setX(actualWidth() - 18);
        btnClose->setY((actualHeight() - 10) / 2);
    }
    if (!currentIcon() && textField()) textField()->setX(12);
}

// Reads the permission from the bar's record of this tab and, if the bar has none, from the data
// at the index found by search. An item that is absent or of another type hides the button;
// without a bar or its data the button stays as it is.
void NativeToggleButton::updateCloseButtonState() {
    const auto bar = std::dynamic_pointer_cast<ui::TabBar>(parent());
    if (!bar || !bar->dataProvider()) return;
    Value item;
    if (const auto state = bar->tabToItemState(*this)) {
        _thisIndex = state->index;
        item = state->data;
    } else {
        updateIndexPosition();
        // The check covers -1, the value before a first match, and an index past the present end
        // of the data.
        if (_thisIndex >= 0 && static_cast<std::size_t>(_thisIndex) < bar->dataProvider()->length())
            item = bar->dataProvider()->valueAt(static_cast<std::size_t>(_thisIndex));
    }
    const auto tabItem = item.asObjectOf<NativeTabNavigatorTabItem>();
    showCloseButton(tabItem && tabItem->setCloseButtonCloseable());
}

// Compares the bar's tabs by identity, one index at a time. If none is this tab, _thisIndex keeps
// its former value.
void NativeToggleButton::updateIndexPosition() {
    const auto bar = std::dynamic_pointer_cast<ui::TabBar>(parent());
    if (!bar || !bar->dataProvider()) return;
    const auto n = static_cast<int>(bar->dataProvider()->length());
    for (int i = 0; i < n; ++i)
        if (bar->indexToTab(i).get() == this) {
            _thisIndex = i;
            return;
        }
}

void NativeToggleButton::releaseListeners() {
    removeEventListener(MouseEvent::MOUSE_OVER, this, &NativeToggleButton::onTabMouseOver);
    removeEventListener(MouseEvent::MOUSE_OUT, this, &NativeToggleButton::onTabMouseOut);
    removeEventListener(MouseEvent::MOUSE_DOWN, this, &NativeToggleButton::tryDrag);
    removeEventListener(MouseEvent::MOUSE_UP, this, &NativeToggleButton::onMouseUp);
    removeEventListener(MouseEvent::MOUSE_MOVE, this, &NativeToggleButton::doDrag);
    removeEventListener(ui::DragDropEvent::DRAG_COMPLETE, this, &NativeToggleButton::dragCompleteHandler);
    removeEventListener(ui::DragDropEvent::DRAG_ENTER, this, &NativeToggleButton::dragEnterHandler);
    removeEventListener(ui::DragDropEvent::DRAG_EXIT, this, &NativeToggleButton::dragExitHandler);
    removeEventListener(ui::DragDropEvent::DRAG_DROP, this, &NativeToggleButton::dragDropHandler);
}

// The flag and the release come before the event, so that whatever its listeners do to the tab,
// such as deselecting it, already meets a closing tab.
void NativeToggleButton::onIconClicked(platform::runtime::Event&) {
    isCloseButtonClicked = true;
    releaseListeners();
    dispatchEvent(std::make_shared<platform::runtime::Event>(EVENT_TAB_CLOSE_REQUEST));
}

void NativeToggleButton::handleClick(MouseEvent& e) {
    // The click that closed the tab must not select it.
    if (!enabled() || isCloseButtonClicked) {
        // Stops the click for the remaining listeners too. The flag is used up here, so a later
        // click is treated as usual.
        e.stopImmediatePropagation();
        isCloseButtonClicked = false;
        return;
    }
    ToggleButton::handleClick(e);
}

// Checks the same flag as handleClick but leaves it set, as only the click clears it.
void NativeToggleButton::trigger() {
    if (!enabled() || isCloseButtonClicked) return;
    ToggleButton::trigger();
}

// A press only arms doDrag; the drag starts with the first move, so a plain click never starts
// one. Presses on the close button are left to that button.
void NativeToggleButton::tryDrag(MouseEvent& e) {
    if (e.target() == btnClose.get() || ui::DragDropManager::isDragging()) return;
    addEventListener(MouseEvent::MOUSE_MOVE, this, &NativeToggleButton::doDrag);
}

void NativeToggleButton::onMouseUp(MouseEvent&) {
    // While a drag runs the listener stays until dragCompleteHandler removes it.
    if (!ui::DragDropManager::isDragging())
        removeEventListener(MouseEvent::MOUSE_MOVE, this, &NativeToggleButton::doDrag);
}

// Moves go on arriving after the drag has begun, so the isDragging() check keeps a second one from
// starting.
void NativeToggleButton::doDrag(MouseEvent& e) {
    if (e.target() == btnClose.get() || ui::DragDropManager::isDragging() || !stage()) return;
    const int w = static_cast<int>(width()), h = static_cast<int>(height());
    display::DisplayObjectPtr avatar;
    // A tab narrower or lower than a pixel has nothing to show; it is dragged without a picture.
    if (w >= 1 && h >= 1) {
        // The picture starts fully transparent and has whole pixels only: a width of 99.7 gives
        // 99.
        auto snapshot = std::make_shared<display::BitmapData>(w, h, true, 0);
        snapshot->draw(*this);
        auto sprite = std::make_shared<display::Sprite>();
        sprite->addChild(std::make_shared<display::Bitmap>(snapshot));
        sprite->setAlpha(0.6);
        avatar = sprite;
    }
    auto data = std::make_shared<ui::DragData>();
    // The target tab reads the index to choose the edge to mark and passes the item on in its
    // reorder request.
    data->set(DRAG_FORMAT,
              Value(ValueMap{{"index", Value(_thisIndex)}, {"item", Value(sharedAs<NativeToggleButton>())}}));
    // The offsets centre the picture on the pointer: a tab of 120 by 30 gives -60 and -15.
    ui::DragDropManager::startDrag(sharedAs<NativeToggleButton>(), data, avatar, -width() / 2, -height() / 2);
}

// Clears up on the dragged tab. dragDropHandler leaves the cursor alone, so the reset here covers
// a drag that ends in a drop.
void NativeToggleButton::dragCompleteHandler(ui::DragDropEvent&) {
    removeEventListener(MouseEvent::MOUSE_MOVE, this, &NativeToggleButton::doDrag);
    Mouse::setCursor(MouseCursor::AUTO);
}

namespace {

// The dragged tab's payload, or none when the drag carries no tab.
std::optional<ValueMap> payloadOf(const ui::DragDropEvent& e) {
    if (!e.dragData || !e.dragData->has(NativeToggleButton::DRAG_FORMAT)) return std::nullopt;
    const Value v = e.dragData->get(NativeToggleButton::DRAG_FORMAT);
    if (!v.isMap()) return std::nullopt;
    return v.asMap();
}

}  // namespace

// Returns without accepting when the payload has no item or the item is this very tab, so a tab is
// no target for itself.
void NativeToggleButton::dragEnterHandler(ui::DragDropEvent& e) {
    const auto payload = payloadOf(e);
    if (!payload) return;
    const auto itemIt = payload->find("item");
    if (itemIt == payload->end() || itemIt->second.asObjectOf<NativeToggleButton>().get() == this) return;
    const auto indexIt = payload->find("index");
    // A missing or non-integer index counts as coming from the left.
    const bool fromRight = indexIt != payload->end() && indexIt->second.isInt() && indexIt->second.asInt() > _thisIndex;
    const double x = fromRight ? 0 : width();
    // For a tab spanning 100 to 200 in the bar, a drag from the right puts the mark at 95 and its
    // line at 99 to 101; one from the left puts it at 196 and the line at 200 to 202.
    const double offset = fromRight ? 5 : 4;
    if (const auto bar = parent()) {
        // The edge goes through global coordinates because the mark becomes a child of the bar,
        // not of this tab.
        const auto p = bar->globalToLocal(localToGlobal({x, 0}));
        vDropIndicator->setX(p.x - offset);
        vDropIndicator->setY(0);
        bar->addChild(vDropIndicator);
    }
    Mouse::setCursor(MouseCursor::HAND);
    e.acceptDrag(sharedAs<NativeToggleButton>());
}

void NativeToggleButton::removeDropIndicator() {
    // The mark has a parent only while it is shown, so calling this twice does no harm.
    if (vDropIndicator && vDropIndicator->parent()) vDropIndicator->parent()->removeChild(vDropIndicator);
}

void NativeToggleButton::dragExitHandler(ui::DragDropEvent&) {
    Mouse::setCursor(MouseCursor::AUTO);
    removeDropIndicator();
}

void NativeToggleButton::dragDropHandler(ui::DragDropEvent& e) {
    const auto payload = payloadOf(e);
    if (!payload) return;
    // The mark leaves the bar before the request goes out, so listeners that rearrange the tabs do
    // not find it among the children.
    removeDropIndicator();
    const auto itemIt = payload->find("item");
    ValueMap request{{"itemDrag", itemIt == payload->end() ? Value() : itemIt->second},
                     {"itemDragOver", Value(sharedAs<NativeToggleButton>())}};
    dispatchEvent(std::make_shared<events::GeneralEvent>(EVENT_TAB_REORDER, Value(std::move(request))));
}

}  // namespace shared::qorxScripts::ui::navigator

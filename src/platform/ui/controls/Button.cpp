/*
 * Turns pointer and keyboard input into a state (up, hover, down) and a trigger event, and draws
 * the skin, icon and text that belong to that state. Input handlers only change the state and mark
 * it invalid; update() then picks the visuals, measures the uncut text and calls layoutContent().
 * While the pointer is pressed the button listens on the stage, because the release may happen
 * outside it. That listener is also the sign that a press is under way, so it must be removed on
 * release, on disabling and on destruction.
 */
#include "platform/ui/controls/Button.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Keyboard.hpp"
#include "platform/display/Mouse.hpp"
#include "platform/display/Stage.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/core/TextEngine.hpp"

namespace platform::ui {

using display::Keyboard;
using display::KeyboardEvent;
using display::MouseEvent;
using runtime::Event;

namespace {

// A state without an entry yields an empty value (a null pointer or an absent format), which
// callers take as the cue to fall back.
template <class Map>
auto lookup(const Map& map, const StateKey& key) -> typename Map::mapped_type {
    auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

}  // namespace

Button::Button(std::optional<std::string> text) : text_(std::move(text)) {
    // Makes the button itself the target of pointer events, whatever skin, icon or text lies under
    // the pointer.
    setMouseChildren(false);
    setUseHandCursor(false);
    addEventListener(MouseEvent::ROLL_OVER, this, &Button::handleRollOver);
    addEventListener(MouseEvent::ROLL_OUT, this, &Button::handleRollOut);
    addEventListener(MouseEvent::MOUSE_DOWN, this, &Button::handleMouseDown);
    addEventListener(MouseEvent::CLICK, this, &Button::handleClick);
    addEventListener(KeyboardEvent::KEY_DOWN, this, &Button::handleKeyDown);
    addEventListener(KeyboardEvent::KEY_UP, this, &Button::handleKeyUp);
}

Button::~Button() { stopWatchingStage(); }

void Button::setText(std::optional<std::string> v) {
    if (v == text_) return;
    text_ = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

void Button::setEnabled(bool v) {
    if (!v) {
        // A disabled button must not stay pressed, and the release it was waiting for no longer
        // matters.
        state_ = ControlState::Up;
        stopWatchingStage();
    }
    UIControl::setEnabled(v);
}

std::string Button::autoCursor() const {
    return useHandCursor() && enabled() ? display::MouseCursor::BUTTON : std::string();
}

void Button::setSkinForState(StateKey state, display::DisplayObjectPtr skin) {
    setStateStyleValue("skin", stateSkins_, state, std::move(skin));
}
display::DisplayObjectPtr Button::getSkinForState(StateKey state) const { return lookup(stateSkins_, state); }
void Button::setIconForState(StateKey state, display::DisplayObjectPtr icon) {
    setStateStyleValue("icon", stateIcons_, state, std::move(icon));
}
display::DisplayObjectPtr Button::getIconForState(StateKey state) const { return lookup(stateIcons_, state); }
void Button::setTextFormatForState(StateKey state, std::optional<text::TextFormat> format) {
    setStateStyleValue("textFormat", stateFormats_, state, std::move(format));
}
std::optional<text::TextFormat> Button::getTextFormatForState(StateKey state) const {
    return lookup(stateFormats_, state);
}

bool Button::isSkinPart(const display::DisplayObject* o) const {
    return background_.holds(o) || iconHolder_.holds(o) || (textField_ && o == textField_.get());
}

// --- input ----------------------------------------------------------------------------------

void Button::changeState(ControlState s) {
    if (s == state_) return;
    state_ = s;
    setInvalid(InvalidationFlag::State);
    stateChanged();
}


void Button::handleRollOver(MouseEvent&) {
    // Noted even while disabled, so a button enabled under a resting pointer knows where the
    // pointer is when it next settles its state.
    pointerOver_ = true;
    if (!enabled()) return;
    // Back over the button while it is held: pressed again.
    changeState(watchedStage_.lock() ? ControlState::Down : ControlState::Hover);
}

void Button::handleRollOut(MouseEvent&) {
    pointerOver_ = false;
    // A button held down with Space stays down when the pointer leaves; only the key's release
    // ends that press.
    if (!enabled() || pressedByKey_) return;
    changeState(ControlState::Up);
}

void Button::handleMouseDown(MouseEvent&) {
    if (!enabled()) return;
    changeState(ControlState::Down);
    // One listener per press: a second press before the release was seen finds the stage already
    // watched. The stage is held weakly, so the button does not keep it alive.
    if (auto s = stage(); s && !watchedStage_.lock()) {
        watchedStage_ = s;
        s->addEventListener(MouseEvent::MOUSE_UP, this, &Button::handleStageMouseUp);
    }
}

void Button::stopWatchingStage() {
    if (auto s = watchedStage_.lock()) s->removeEventListener(MouseEvent::MOUSE_UP, this, &Button::handleStageMouseUp);
    watchedStage_.reset();
}

// Only settles the look: hover when released over the button, up when released elsewhere. The
// trigger comes from the click event, so a press dragged off the button and released there
// triggers nothing.
void Button::handleStageMouseUp(MouseEvent&) {
    stopWatchingStage();
    if (enabled()) changeState(pointerOver_ ? ControlState::Hover : ControlState::Up);
}

void Button::handleClick(MouseEvent&) {
    if (enabled()) trigger();
}

// Enter triggers at once on key down, while Space only presses here and triggers on its release.
// Key repeats of a held Space change nothing, as the state is already down.
void Button::handleKeyDown(KeyboardEvent& e) {
    if (!enabled() || e.isDefaultPrevented()) return;
    if (e.keyCode == Keyboard::SPACE) {
        pressedByKey_ = true;
        changeState(ControlState::Down);
        e.preventDefault();
    } else if (e.keyCode == Keyboard::ENTER || e.keyCode == Keyboard::NUMPAD_ENTER) {
        e.preventDefault();
        trigger();
    }
}

void Button::handleKeyUp(KeyboardEvent& e) {
    // A Space release without a press seen here, as when the focus arrived with the key already
    // held, must not trigger.
    if (e.keyCode != Keyboard::SPACE || !pressedByKey_) return;
    // Cleared before the enabled test, so a button disabled while Space was held forgets the press
    // instead of triggering later.
    pressedByKey_ = false;
    if (!enabled()) return;
    changeState(pointerOver_ ? ControlState::Hover : ControlState::Up);
    trigger();
}

void Button::trigger() { dispatchEvent(std::make_shared<TriggerEvent>()); }

// --- display --------------------------------------------------------------------------------

display::DisplayObjectPtr Button::skinForCurrentState() const {
    if (auto s = lookup(stateSkins_, stateKey())) return s;
    return backgroundSkin_;
}

display::DisplayObjectPtr Button::iconForCurrentState() const {
    if (auto s = lookup(stateIcons_, stateKey())) return s;
    return icon_;
}

text::TextFormat Button::textFormatForCurrentState() const {
    // The format set for the exact state wins, then the disabled format, then the general one,
    // then the defaults.
    if (auto f = lookup(stateFormats_, stateKey())) return *f;
    if (!enabled() && disabledTextFormat_) return *disabledTextFormat_;
    return textFormat_.value_or(text::TextFormat());
}

void Button::initialize() {
    textField_ = makeTextField();
    textField_->setAutoSize(text::TextFieldAutoSize::Left);
    textField_->setSelectable(false);
    textField_->setMouseEnabled(false);
    addPart(textField_);
}

void Button::update() {
    // Selection counts too, because stateKey(), by which the visuals are looked up, belongs to
    // subclasses' selected looks as well as to the plain states.
    if (isInvalid(InvalidationFlag::Styles) || isInvalid(InvalidationFlag::State) || isInvalid(InvalidationFlag::Selection)) {
        background_.show(*this, skinForCurrentState(), 0);
        iconHolder_.show(*this, iconForCurrentState(), 1);
    }
    if (isInvalid(InvalidationFlag::Data) || isInvalid(InvalidationFlag::Styles) || isInvalid(InvalidationFlag::State) ||
        isInvalid(InvalidationFlag::Selection)) {
        textField_->setEmbedFonts(embedFonts_);
        // Measured whole; layoutContent cuts it when the button is narrower.
        textField_->setEllipsize(false);
        textField_->setAutoSize(text::TextFieldAutoSize::Left);
        setFieldText(*textField_, text_.value_or(""), false, textFormatForCurrentState());
        textField_->setVisible(text_ && !text_->empty());
        // Kept apart from the field's own width, which layoutContent() may cut. A pass that only
        // lays out again needs the full size, or a button once narrow would go on measuring itself
        // narrow.
        naturalTextWidth_ = textField_->width();
        naturalTextHeight_ = textField_->height();
    }
    layoutContent();
}

// Measures the content, reports the wanted size, then fits the content into the size actually
// given. With a text 60 wide, a gap of 4, an icon 16 wide on the left and paddings of 10, the
// content is 80 and the wanted width 100, unless the skin asks for more.
void Button::layoutContent() {
    const bool hasText = text_ && !text_->empty();
    const auto& icon = iconHolder_.current();
    // An icon that is itself a control may not have its size yet; it must be validated before its
    // width and height are read.
    if (auto c = std::dynamic_pointer_cast<UIControl>(icon)) c->validateNow();
    double tw = hasText ? naturalTextWidth_ : 0;
    const double th = hasText ? naturalTextHeight_ : 0;
    const double iw = icon ? icon->width() : 0, ih = icon ? icon->height() : 0;
    const bool sideways = iconPosition_ == RelativePosition::Left || iconPosition_ == RelativePosition::Right;
    // An infinite gap means icon and text go to opposite edges. Infinity cannot be measured, so
    // minGap_ stands in until the real room is known.
    const bool spread = std::isinf(gap_) && gap_ > 0;
    double gap = hasText && icon ? (spread ? minGap_ : gap_) : 0;
    double cw = sideways ? tw + gap + iw : std::max(tw, iw);
    const double ch = sideways ? std::max(th, ih) : th + gap + ih;
    const SkinMeasure skin = background_.measure();
    const double padW = paddingLeft_ + paddingRight_, padH = paddingTop_ + paddingBottom_;
    // Must come before the actualWidth() and actualHeight() calls below, which give the size
    // settled from these measurements.
    saveMeasurements(std::max(cw + padW, skin.width), std::max(ch + padH, skin.height), skin.minWidth, skin.minHeight);

    const double innerW = actualWidth() - padW, innerH = actualHeight() - padH;
    // A text a little wider than the room inside the paddings takes some of them (a small
    // stepper button's sign); a button narrower than its text (a grid's header dragged narrow)
    // ends the text with an ellipsis inside its paddings and offers it whole as its tool tip,
    // unless the owner gave one.
    const double iconRoom = sideways && icon ? iw + gap : 0;
    const double room = std::max(0.0, innerW - iconRoom);
    // Compared with the full width, not the room inside the paddings. With paddings of 10 and no
    // icon, a text 50 wide stays whole in a button 60 wide, but at 45 it is cut to the room of 25.
    // Up to half a unit of excess is let through.
    const bool cut = hasText && tw > actualWidth() - iconRoom + 0.5;
    if (cut) {
        textField_->setEllipsize(true);
        textField_->setAutoSize(text::TextFieldAutoSize::None);
        textField_->setWidth(room);
        textField_->setHeight(th);
        cw -= tw - room;
        tw = room;
    } else if (textField_->ellipsize()) {
        textField_->setEllipsize(false);
        textField_->setAutoSize(text::TextFieldAutoSize::Left);
    }
    // Equal only while the tip is the one set here (or none), so a tip from the owner is never
    // overwritten. Once the text fits again the own tip is withdrawn.
    if (toolTip() == ownToolTip_) {
        ownToolTip_ = cut ? text_ : std::nullopt;
        setToolTip(ownToolTip_);
    }
    // The spare width goes into the gap. With 120 inside, a text of 50, an icon of 16 and a
    // minimum gap of 4, the content is 70, so the gap grows to 54 and the content fills all 120.
    if (spread && sideways && hasText && icon && innerW > cw) {
        gap += innerW - cw;
        cw = innerW;
    }
    // For a text of 50 in a room of 40 with paddings of 10, x becomes 10 - 10 * 10 / 20 = 5, which
    // leaves 5 on either side.
    double x = paddingLeft_, y = paddingTop_;
    // Content wider than the room takes from both paddings in their proportion.
    if (cw > innerW && paddingLeft_ + paddingRight_ > 0)
        x -= (cw - innerW) * paddingLeft_ / (paddingLeft_ + paddingRight_);
    // Clamped at 0, so content too large for the room is not moved further by the alignment.
    if (horizontalAlign_ == HorizontalAlign::Center) x += std::max(0.0, (innerW - cw) / 2);
    else if (horizontalAlign_ == HorizontalAlign::Right) x += std::max(0.0, innerW - cw);
    if (verticalAlign_ == VerticalAlign::Middle) y += std::max(0.0, (innerH - ch) / 2);
    else if (verticalAlign_ == VerticalAlign::Bottom) y += std::max(0.0, innerH - ch);
    // Icon and text, each centred across the content box.
    double textX = x, textY = y + (ch - th) / 2, iconX = x, iconY = y + (ch - ih) / 2;
    switch (iconPosition_) {
        case RelativePosition::Right: iconX = x + tw + gap; break;
        case RelativePosition::Top:
            iconX = x + (cw - iw) / 2, iconY = y;
            textX = x + (cw - tw) / 2, textY = y + ih + gap;
            break;
        case RelativePosition::Bottom:
            textX = x + (cw - tw) / 2, textY = y;
            iconX = x + (cw - iw) / 2, iconY = y + th + gap;
            break;
        // The icon leads and the text follows it. Without an icon both iw and gap are 0, so the
        // text starts at x.
        default: textX = x + iw + gap; break;
    }
    // Without a text the icon still keeps to its edge.
    if (spread && !hasText && iconPosition_ == RelativePosition::Right)
        iconX = paddingLeft_ + std::max(0.0, innerW - iw);
    // Positions are rounded to whole units, since centring often gives halves.
    textField_->setX(std::round(textX));
    textField_->setY(std::round(textY));
    if (icon) {
        icon->setX(std::round(iconX));
        icon->setY(std::round(iconY));
    }
    // The skin covers the whole button, paddings included, and not just the content box.
    background_.layout(0, 0, actualWidth(), actualHeight());
}

}  // namespace platform::ui

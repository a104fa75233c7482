/*
 * Shows a box beside its origin, picks the side it takes and watches the stage for what dismisses
 * it. The static show functions fill a callout and hand it to PopUpManager; reaching the stage
 * marks it open and attaches the stage listeners, and validation then runs update, which measures
 * the box and ends in place. A press outside, Escape and the loss of the origin all lead to close,
 * where the open flag lets one call through. TextCallout puts a label in as the content and leaves
 * the rest to the base.
 */
#include "platform/ui/popups/Callout.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/display/Stage.hpp"

namespace platform::ui {

using runtime::Event;

namespace {
// The arrow of a callout below its origin points up, and so on.
RelativePosition arrowPointing(RelativePosition side) {
    switch (side) {
        case RelativePosition::Top: return RelativePosition::Bottom;
        case RelativePosition::Right: return RelativePosition::Left;
        case RelativePosition::Left: return RelativePosition::Right;
        default: return RelativePosition::Top;
    }
}
}  // namespace

Callout::Callout() {
    setFocusEnabled(false);
    addEventListener(Event::ADDED_TO_STAGE, this, &Callout::onAddedToStage);
    addEventListener(Event::REMOVED_FROM_STAGE, this, &Callout::onRemovedFromStage);
}

// The listeners were registered with a bare this, so they have to come off the stage and the
// origin before the object goes.
Callout::~Callout() {
    stopWatchingStage();
    if (auto o = origin_.lock()) o->removeEventListener(Event::REMOVED_FROM_STAGE, this, &Callout::onOriginRemoved);
}

std::shared_ptr<Callout> Callout::show(const display::DisplayObjectPtr& content, const display::DisplayObjectPtr& origin,
                                       RelativePosition position, bool modal,
                                       PopUpManager::OverlayFactory customOverlayFactory) {
    // The origin is set before addPopUp, which finds the stage through it. The callout is added
    // uncentred because place sets its position, and validateNow settles size and side before the
    // caller gets the callout.
    auto callout = std::make_shared<Callout>();
    callout->setContent(content);
    callout->setOrigin(origin);
    callout->setPosition(position);
    PopUpManager::addPopUp(callout, origin, modal, false, std::move(customOverlayFactory));
    callout->validateNow();
    return callout;
}

void Callout::setContent(display::DisplayObjectPtr content) {
    if (content == content_) return;
    // The old content leaves at once; the new one becomes a child in the next update.
    removePart(content_);
    content_ = std::move(content);
    setInvalid(InvalidationFlag::Data);
}

void Callout::setOrigin(const display::DisplayObjectPtr& origin) {
    // Detaching first means that setting the same origin again still leaves one listener. A null
    // origin is accepted: the callout then stays where it is, since place returns early.
    if (auto old = origin_.lock()) old->removeEventListener(Event::REMOVED_FROM_STAGE, this, &Callout::onOriginRemoved);
    origin_ = origin;
    if (origin) origin->addEventListener(Event::REMOVED_FROM_STAGE, this, &Callout::onOriginRemoved);
    setInvalid(InvalidationFlag::Layout);
}

void Callout::setPosition(RelativePosition p) {
    if (p == position_) return;
    position_ = p;
    setInvalid(InvalidationFlag::Layout);
}

void Callout::setArrowSkin(RelativePosition side, display::DisplayObjectPtr skin) {
    // The side's number is part of the key, so the four arrows are four separate style values.
    setKeyedStyleValue("arrowSkin:" + std::to_string(int(side)), arrows_, side, std::move(skin));
}

display::DisplayObjectPtr Callout::arrowSkin(RelativePosition side) const {
    auto it = arrows_.find(side);
    return it == arrows_.end() ? nullptr : it->second;
}

bool Callout::isSkinPart(const display::DisplayObject* o) const {
    return background_.holds(o) || arrow_.holds(o) || (content_ && o == content_.get());
}

void Callout::onAddedToStage(Event&) {
    open_ = true;
    if (auto s = stage()) {
        // Kept apart from stage(), so that the listeners can be taken off the same stage later,
        // even from the destructor.
        watchedStage_ = s;
        // In the capture phase, so that the press is seen before anything under it acts on it,
        // and at the stage itself for a press on nothing.
        s->addEventListener(display::MouseEvent::MOUSE_DOWN, this, &Callout::onStageMouseDown, true);
        s->addEventListener(display::MouseEvent::MOUSE_DOWN, this, &Callout::onStageMouseDown);
        // Each call to escapeKeyPriority gives a higher number, so of two open callouts the later
        // one hears Escape first and marks the event as taken; the earlier one then leaves it
        // alone.
        s->addEventListener(display::KeyboardEvent::KEY_DOWN, this, &Callout::onStageKeyDown, true,
                            PopUpManager::escapeKeyPriority());
    }
}

void Callout::onRemovedFromStage(Event& e) {
    if (e.target() != this) return;
    stopWatchingStage();
}

void Callout::stopWatchingStage() {
    if (auto s = watchedStage_.lock()) {
        s->removeEventListener(display::MouseEvent::MOUSE_DOWN, this, &Callout::onStageMouseDown, true);
        s->removeEventListener(display::MouseEvent::MOUSE_DOWN, this, &Callout::onStageMouseDown);
        s->removeEventListener(display::KeyboardEvent::KEY_DOWN, this, &Callout::onStageKeyDown, true);
    }
    watchedStage_.reset();
}

void Callout::onStageMouseDown(Event& e) {
    // One press can arrive twice, in the capture phase and at the stage. After the first has
    // closed the callout, open_ is false and the second does nothing.
    if (!closeOnPointerOutside_ || !open_) return;
    auto* target = dynamic_cast<display::DisplayObject*>(e.target());
    // A press on the callout or on something within it keeps it open. A target that is not a
    // display object counts as outside.
    if (target && contains(target)) return;
    close();
}

void Callout::onStageKeyDown(display::KeyboardEvent& e) {
    // A callout that a press outside dismisses is dismissed by Escape too, and takes the key; one
    // that stays (a field's error) leaves it to the controls.
    if (e.keyCode != display::Keyboard::ESCAPE || !closeOnPointerOutside_ || !open_ ||
        e.isDefaultPrevented())
        return;
    e.preventDefault();
    close();
}

void Callout::onOriginRemoved(Event& e) {
    // Events that come from something else than the origin itself are passed over.
    if (e.target() == e.currentTarget()) close();
}

void Callout::close() {
    if (!open_) return;
    // Cleared before the removal, so that a close called again from the events it sets off returns
    // at once and CLOSE is raised a single time. The local pointer keeps the callout alive until
    // that event has been sent.
    open_ = false;
    auto hold = sharedAs<Callout>();
    PopUpManager::removePopUp(hold);
    // removePopUp does nothing for a callout it has no entry for; one that was added to a parent
    // by hand is taken off here.
    if (parent()) parent()->removeChild(hold);
    dispatchEvent(Event::CLOSE);
}

// The order matters: the content is validated before its size is read, the measurements are saved
// before actualWidth and actualHeight are used, and place comes last because it needs the final
// size.
void Callout::update() {
    if (isInvalid(InvalidationFlag::Styles)) background_.show(*this, backgroundSkin_, 0);
    if (content_) {
        addPart(content_);
        if (auto c = std::dynamic_pointer_cast<UIControl>(content_)) c->validateNow();
    }
    const SkinMeasure skin = background_.measure();
    const double cw = content_ ? content_->width() : 0, ch = content_ ? content_->height() : 0;
    // The box fits the padded content or the skin, whichever is larger: content 100 wide with 20
    // of padding gives 120, but a skin measuring 150 makes it 150.
    saveMeasurements(std::max(cw + paddingWidth(), skin.width), std::max(ch + paddingHeight(), skin.height));
    if (content_) {
        content_->setX(paddingLeft_);
        content_->setY(paddingTop_);
    }
    background_.layout(0, 0, actualWidth(), actualHeight());
    place();
}

namespace {

// The tab stops on the stage other than `origin` (and what holds it or lies in it) and the
// callout: the controls a callout must leave free.
void collectInputs(const display::DisplayObject& o, const display::DisplayObject* origin,
                   const display::DisplayObject* self, const display::Stage& stage,
                   std::vector<display::Rectangle>& out) {
    // Returning here skips the whole branch: nothing inside a hidden object, the callout or the
    // origin is collected.
    if (!o.visible() || &o == self || &o == origin) return;
    // A control that holds the origin is not collected itself, but its children are still visited,
    // so the origin's neighbours count.
    if (auto* c = dynamic_cast<const UIControl*>(&o); c && c->tabEnabled() && c->canTakeFocus() && !c->contains(origin))
        out.push_back(c->getBounds(&stage));
    if (auto* container = dynamic_cast<const display::DisplayObjectContainer*>(&o))
        for (const auto& child : container->children())
            if (child) collectInputs(*child, origin, self, stage, out);
}

bool overlaps(const display::Rectangle& a, const display::Rectangle& b) {
    // The comparisons are strict, so boxes that merely touch do not overlap: 0 to 100 and 100 to
    // 200 are apart. An empty rectangle overlaps nothing.
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width && b.x < a.x + a.width &&
           a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

void Callout::place() {
    auto stage = this->stage();
    auto origin = origin_.lock();
    if (!stage || !origin || !origin->stage()) return;
    const display::Rectangle o = origin->getBounds(stage.get());
    const double w = actualWidth(), h = actualHeight(), sw = stage->stageWidth(), sh = stage->stageHeight();
    // Size of the arrow used on a side, or zeros without a skin. A callout on the Bottom side uses
    // the Top arrow, since it points back up at the origin.
    auto arrowOf = [&](RelativePosition side) -> std::pair<double, double> {
        auto a = arrowSkin(arrowPointing(side));
        if (!a) return {0, 0};
        if (auto c = std::dynamic_pointer_cast<UIControl>(a)) c->validateNow();
        return {a->width(), a->height()};
    };
    // Pixels left on a side after gap, arrow and box; negative means it does not fit. With a stage
    // 600 high, the origin's bottom at 500, no gap, an arrow of 10 and a box of 80, Bottom has 10
    // left.
    auto room = [&](RelativePosition side) {
        auto [aw, ah] = arrowOf(side);
        switch (side) {
            case RelativePosition::Top: return o.top() - originGap_ - ah - h;
            case RelativePosition::Right: return sw - o.right() - originGap_ - aw - w;
            case RelativePosition::Left: return o.left() - originGap_ - aw - w;
            default: return sh - o.bottom() - originGap_ - ah - h;
        }
    };
    // Centres the box on the origin along the free axis and keeps it on the stage. With a stage
    // 800 wide, a box of 200 and an origin from 760 to 800, the centred x is 680 and is clamped to
    // 600. A box larger than the stage starts at 0; the inner max keeps the upper bound from
    // falling below the lower one.
    auto boxAt = [&](RelativePosition side) {
        auto [aw, ah] = arrowOf(side);
        const bool vertical = side == RelativePosition::Top || side == RelativePosition::Bottom;
        double x = vertical ? std::clamp(o.x + o.width / 2 - w / 2, 0.0, std::max(0.0, sw - w)) : 0;
        double y = vertical ? 0 : std::clamp(o.y + o.height / 2 - h / 2, 0.0, std::max(0.0, sh - h));
        if (side == RelativePosition::Bottom) y = o.bottom() + originGap_ + ah;
        if (side == RelativePosition::Top) y = o.top() - originGap_ - ah - h;
        if (side == RelativePosition::Right) x = o.right() + originGap_ + aw;
        if (side == RelativePosition::Left) x = o.left() - originGap_ - aw - w;
        return display::Rectangle(std::round(x), std::round(y), w, h);
    };
    std::vector<display::Rectangle> inputs;
    collectInputs(*stage, origin.get(), this, *stage, inputs);
    auto coversAnInput = [&](RelativePosition side) {
        const display::Rectangle box = boxAt(side);
        return std::any_of(inputs.begin(), inputs.end(), [&](const display::Rectangle& r) { return overlaps(box, r); });
    };
    const std::array<RelativePosition, 4> automatic{RelativePosition::Bottom, RelativePosition::Top,
                                                    RelativePosition::Right, RelativePosition::Left};
    // First a side with room that leaves every other input free (the side given first), so that
    // a callout never hides a field the user goes to next; then one with room; then the roomiest.
    std::optional<RelativePosition> side;
    auto firstWhere = [&](auto&& wanted) -> std::optional<RelativePosition> {
        if (position_ != RelativePosition::Auto && wanted(position_)) return position_;
        for (auto s : automatic)
            if (wanted(s)) return s;
        return std::nullopt;
    };
    side = firstWhere([&](RelativePosition s) { return room(s) >= 0 && !coversAnInput(s); });
    if (!side) side = firstWhere([&](RelativePosition s) { return room(s) >= 0; });
    // No side fits, so the requested one gets no preference here. With -30 below, -12 above, -40
    // right and -50 left, Top wins; on a tie the side earlier in the list stays.
    if (!side) {
        double best = -1e300;
        for (auto s : automatic)
            if (const double r = room(s); r > best) best = r, side = s;
    }
    placedSide_ = *side;
    auto [aw, ah] = arrowOf(placedSide_);
    const display::Rectangle box = boxAt(placedSide_);
    const double x = box.x, y = box.y;
    // These are stage coordinates, which suits a callout that PopUpManager has made a direct child
    // of the stage.
    setX(x);
    setY(y);
    arrow_.show(*this, arrowSkin(arrowPointing(placedSide_)), int(children().size()));
    // The arrow is aimed at the origin's centre in the callout's own coordinates, then kept within
    // the box. With the centre at 780, the box at 600 and 200 wide, and an arrow of 20, ax is 780
    // - 600 - 10 = 170, below the limit of 180.
    if (auto a = arrow_.current()) {
        // The arrow overlaps the box by a pixel, so that the box's border seems to open for it.
        const double ax = std::clamp(o.x + o.width / 2 - x - aw / 2, 0.0, std::max(0.0, w - aw));
        const double ay = std::clamp(o.y + o.height / 2 - y - ah / 2, 0.0, std::max(0.0, h - ah));
        // An arrow 10 high sits at y -9 and ends at 1, one pixel inside the box.
        if (placedSide_ == RelativePosition::Bottom) arrow_.layout(std::round(ax), 1 - ah, aw, ah);
        if (placedSide_ == RelativePosition::Top) arrow_.layout(std::round(ax), h - 1, aw, ah);
        if (placedSide_ == RelativePosition::Right) arrow_.layout(1 - aw, std::round(ay), aw, ah);
        if (placedSide_ == RelativePosition::Left) arrow_.layout(w - 1, std::round(ay), aw, ah);
    }
}

// --- TextCallout ---------------------------------------------------------------------------

TextCallout::TextCallout() : label_(std::make_shared<Label>()) {
    label_->setVariant("textCallout_label");
    setContent(label_);
}

std::shared_ptr<TextCallout> TextCallout::show(const std::string& text, const display::DisplayObjectPtr& origin,
                                               RelativePosition position, bool modal,
                                               PopUpManager::OverlayFactory customOverlayFactory) {
    auto callout = std::make_shared<TextCallout>();
    callout->setText(text);
    callout->setOrigin(origin);
    callout->setPosition(position);
    PopUpManager::addPopUp(callout, origin, modal, false, std::move(customOverlayFactory));
    callout->validateNow();
    return callout;
}

void TextCallout::setWordWrap(bool v) {
    label_->setWordWrap(v);
    // The label's size follows its wrapping, so the callout has to be measured again.
    setInvalid(InvalidationFlag::Size);
}

// Runs before the base update, which validates the label and reads its size. An explicit width of
// 200 with 20 of padding gives the label 180; a width smaller than the padding gives 0.
void TextCallout::update() {
    // With a width of its own, the text wraps within it.
    if (explicitWidth()) label_->setWidth(std::max(0.0, *explicitWidth() - paddingWidth()));
    else label_->resetWidth();
    Callout::update();
}

}  // namespace platform::ui

/*
 * Lays out a scrolling area and keeps its view port, scroll bars and scroll position in step. The
 * Scroller holds the position: the wheel, the bars and the setters write only to it, and its
 * "scroll" event comes back through onScroll, which moves the view port and the bars. Sizes go the
 * other way: update() lays out the view port, decides which bars show, then gives the visible and
 * content sizes to the Scroller, which clamps the position to them. The child methods pass on to
 * the view port, so the background and the bars stay out of the public child list.
 */
#include "platform/ui/controls/ScrollContainer.hpp"

#include <algorithm>

#include "platform/display/MouseEvent.hpp"
#include "platform/display/Stage.hpp"

namespace platform::ui {

using runtime::Event;

// --- ScrollViewPort --------------------------------------------------------------------------

void ScrollViewPort::setVisibleSize(std::optional<double> width, std::optional<double> height) {
    // The container calls this in every layout round, so an unchanged size must not cost another
    // layout. An empty width or height leaves that side for the layout to work out.
    if (width == visibleWidth_ && height == visibleHeight_) return;
    visibleWidth_ = width;
    visibleHeight_ = height;
    setInvalid(InvalidationFlag::Layout);
}

void ScrollViewPort::update() {
    Measurements m;
    m.width = visibleWidth_;
    m.height = visibleHeight_;
    const LayoutBoundsResult r = runLayout(m);
    // The content counts as at least as large as the view port: with a view port 200 high, content
    // of 120 gives 200 and content of 500 gives 500. That larger size is also the view port's own
    // measured size; the container clips it with a scroll rectangle.
    contentWidth_ = std::max(r.contentWidth, r.viewPortWidth);
    contentHeight_ = std::max(r.contentHeight, r.viewPortHeight);
    saveMeasurements(contentWidth_, contentHeight_);
}

// --- ScrollContainer ------------------------------------------------------------------------------

ScrollContainer::ScrollContainer() : ScrollContainer(std::make_shared<ScrollViewPort>()) {}

ScrollContainer::ScrollContainer(std::shared_ptr<ScrollViewPort> viewPort)
    : viewPort_(std::move(viewPort)),
      scroller_(std::make_shared<Scroller>()),
      hBar_(std::make_shared<HScrollBar>()),
      vBar_(std::make_shared<VScrollBar>()) {
    // Both bars stay hidden until update() has found out which are needed.
    hBar_->setVisible(false);
    vBar_->setVisible(false);
    addEventListener(Event::ADDED_TO_STAGE, this, &ScrollContainer::onAddedToStage);
    scroller_->addEventListener(Event::SCROLL, this, &ScrollContainer::onScroll);
    hBar_->addEventListener(Event::CHANGE, this, &ScrollContainer::onBarChange);
    vBar_->addEventListener(Event::CHANGE, this, &ScrollContainer::onBarChange);
    viewPort_->addEventListener(Event::RESIZE, this, &ScrollContainer::onViewPortResize);
    addEventListener(display::MouseEvent::MOUSE_WHEEL, this, &ScrollContainer::onWheel);
}

// The parts join the display list once the container is owned (a constructor cannot hand out
// a reference to itself), at the latest when it reaches the stage.
void ScrollContainer::attachParts() {
    // This runs from the stage event and from each update(), so it stops once the view port is
    // already in place.
    if (viewPort_->parent().get() == this) return;
    // The view port takes index 1 if a child is already there, which leaves index 0 to the
    // background, and index 0 if the list is still empty.
    addPart(viewPort_, std::min<int>(1, int(children().size())));
    addPart(hBar_);
    addPart(vBar_);
}

void ScrollContainer::onAddedToStage(Event&) { attachParts(); }

ScrollContainer::~ScrollContainer() {
    // An id of 0 means that no hide task is waiting.
    if (hideTask_) runtime::FrameLoop::instance().cancel(hideTask_);
}

int ScrollContainer::numChildren() const { return viewPort_->numChildren(); }
display::DisplayObjectPtr ScrollContainer::addChild(const display::DisplayObjectPtr& c) { return viewPort_->addChild(c); }
display::DisplayObjectPtr ScrollContainer::addChildAt(const display::DisplayObjectPtr& c, int i) {
    return viewPort_->addChildAt(c, i);
}
display::DisplayObjectPtr ScrollContainer::removeChild(const display::DisplayObjectPtr& c) {
    return viewPort_->removeChild(c);
}
display::DisplayObjectPtr ScrollContainer::removeChildAt(int i) { return viewPort_->removeChildAt(i); }
display::DisplayObjectPtr ScrollContainer::getChildAt(int i) const { return viewPort_->getChildAt(i); }
display::DisplayObjectPtr ScrollContainer::getChildByName(const std::string& n) const {
    return viewPort_->getChildByName(n);
}
int ScrollContainer::getChildIndex(const display::DisplayObjectPtr& c) const { return viewPort_->getChildIndex(c); }
void ScrollContainer::setChildIndex(const display::DisplayObjectPtr& c, int i) { viewPort_->setChildIndex(c, i); }

void ScrollContainer::setLayout(LayoutPtr layout) {
    // The layout is stored in the view port and not here, so the new value is applied through a
    // function and not assigned to a field.
    setStyleWith("layout", viewPort_->layout(), std::move(layout), LayoutPtr{}, [this](LayoutPtr l) {
        // The view port's own gate must not record the container's style as its owner's.
        viewPort_->setLayout(std::move(l));
        setInvalid(InvalidationFlag::Layout);
    });
}

void ScrollContainer::setBackgroundSkin(display::DisplayObjectPtr skin) {
    setStyleValue("backgroundSkin", backgroundSkin_, std::move(skin));
}
void ScrollContainer::setDisabledBackgroundSkin(display::DisplayObjectPtr skin) {
    setStyleValue("disabledBackgroundSkin", disabledBackgroundSkin_, std::move(skin));
}

void ScrollContainer::setScrollPolicyX(ScrollPolicy p) {
    // The scroller raises no event for a policy change, so the container has to invalidate itself
    // for update() to decide on the bars again.
    scroller_->setScrollPolicyX(p);
    setInvalid(InvalidationFlag::Scroll);
}
void ScrollContainer::setScrollPolicyY(ScrollPolicy p) {
    scroller_->setScrollPolicyY(p);
    setInvalid(InvalidationFlag::Scroll);
}

bool ScrollContainer::isSkinPart(const display::DisplayObject* o) const {
    return background_.holds(o) || o == viewPort_.get() || o == hBar_.get() || o == vBar_.get();
}

void ScrollContainer::refreshBackgroundSkin() {
    // A disabled container without a disabled skin of its own keeps the normal one.
    background_.show(*this, !enabled() && disabledBackgroundSkin_ ? disabledBackgroundSkin_ : backgroundSkin_, 0);
}

void ScrollContainer::onViewPortResize(Event&) {
    // update() resizes the view port itself while it validates; reacting to that would make the
    // container invalid again during its own layout.
    if (!isValidatingNow()) setInvalid(InvalidationFlag::Layout);
}

void ScrollContainer::onScroll(Event&) {
    // Applied before the event goes out, so that listeners find the view port and the bars already
    // at the new position.
    applyScroll();
    showBarsForAWhile();
    dispatchEvent(std::make_shared<Event>(Event::SCROLL));
}

// Only the scroller is written here; its "scroll" event then sets the bar's value through
// applyScroll(). This does not go round in circles, because a value set by code raises no "change"
// on the bar.
void ScrollContainer::onBarChange(Event& e) {
    if (e.target() == hBar_.get()) scroller_->setScrollX(hBar_->value());
    else scroller_->setScrollY(vBar_->value());
}

// At the end of its range the scroller reports no movement, so the event travels on and an outer
// container can scroll instead. A disabled container lets it pass too.
void ScrollContainer::onWheel(display::MouseEvent& e) {
    if (!enabled()) return;
    // The innermost container that moves takes the turn; outer ones do not scroll as well.
    if (scroller_->wheel(e.delta)) e.stopPropagation();
}

void ScrollContainer::showBarsForAWhile() {
    if (fixedScrollBars_ || !autoHideScrollBars_) return;
    hBar_->setAlpha(1);
    vBar_->setAlpha(1);
    auto& loop = runtime::FrameLoop::instance();
    // Each scroll starts the wait afresh, so the bars hide a full delay after the last scroll and
    // not after the first.
    if (hideTask_) loop.cancel(hideTask_);
    // The task holds only a weak reference, so a waiting task does not keep a removed container
    // alive.
    std::weak_ptr<ScrollContainer> weak = sharedAs<ScrollContainer>();
    hideTask_ = loop.scheduleAfter(HIDE_SCROLL_BARS_MS, [weak] {
        if (auto self = weak.lock()) {
            // Cleared so that update() and the destructor do not take the finished task for a
            // waiting one.
            self->hideTask_ = 0;
            self->hBar_->setAlpha(0);
            self->vBar_->setAlpha(0);
        }
    });
}

void ScrollContainer::applyScroll() {
    viewPort_->setScrollPosition(scroller_->scrollX(), scroller_->scrollY());
    // The view port stays where it is; the window onto its content moves.
    viewPort_->setScrollRect(display::Rectangle(scroller_->scrollX(), scroller_->scrollY(), visibleW_, visibleH_));
    // The range goes in before the value, since the bar clamps the value to its range. Content 500
    // wide in a visible width of 200 gives a range of 0 to 300 and a page of 200.
    hBar_->setRange(scroller_->minScrollX(), scroller_->maxScrollX(), visibleW_);
    hBar_->setValue(scroller_->scrollX());
    vBar_->setRange(scroller_->minScrollY(), scroller_->maxScrollY(), visibleH_);
    vBar_->setValue(scroller_->scrollY());
}

bool ScrollContainer::scrollToRectangle(const display::Rectangle& r) {
    // A copy of the bounds before any move, needed for the comparison at the end. If 100 to 300
    // shows vertically and the rectangle spans 280 to 340, the position becomes 340 - 200 = 140. A
    // rectangle that starts before the view is aligned by its start, even if it is too large to
    // fit.
    const auto v = scroller_->visibleBounds();
    if (r.x < v.x) scroller_->setScrollX(r.x);
    else if (r.right() > v.right()) scroller_->setScrollX(r.right() - v.width);
    if (r.y < v.y) scroller_->setScrollY(r.y);
    else if (r.bottom() > v.bottom()) scroller_->setScrollY(r.bottom() - v.height);
    // Compares the clamped position, so a request that the range does not allow returns false.
    return scroller_->scrollX() != v.x || scroller_->scrollY() != v.y;
}

display::Rectangle ScrollContainer::getViewPortVisibleBounds() const {
    return {viewPort_->x(), viewPort_->y(), visibleW_, visibleH_};
}

void ScrollContainer::update() {
    attachParts();
    if (isInvalid(InvalidationFlag::Styles) || isInvalid(InvalidationFlag::State)) refreshBackgroundSkin();
    // The bars are validated first because their thickness is read below.
    hBar_->validateNow();
    vBar_->validateNow();
    const double padW = paddingLeft_ + paddingRight_, padH = paddingTop_ + paddingBottom_;
    const double top = topViewPortOffset(), bottom = bottomViewPortOffset();
    // An empty size means that the content decides it, up to the maximum. In Stage mode the stage
    // size replaces the explicit one.
    std::optional<double> knownW = explicitWidth(), knownH = explicitHeight();
    if (autoSizeMode() == AutoSizeMode::Stage)
        if (auto s = stage()) knownW = double(s->stageWidth()), knownH = double(s->stageHeight());
    // Floating bars count as 0 thick, so showing one never takes room from the content.
    const double barW = fixedScrollBars_ ? vBar_->width() : 0, barH = fixedScrollBars_ ? hBar_->height() : 0;
    const SkinMeasure skin = background_.measure();
    const double maxW = explicitMaxWidth().value_or(std::numeric_limits<double>::infinity());
    const double maxH = explicitMaxHeight().value_or(std::numeric_limits<double>::infinity());

    // Fixed bars take room, which can make the other bar necessary: settle in a few rounds. The
    // rounds start from the bars shown last time: starting without them would lay the content out
    // at a second width on every validation, and content whose layout follows the width (a grid's
    // shared column) would then invalidate the container again, for ever.
    bool showH =
        scroller_->scrollPolicyX() == ScrollPolicy::On || (scroller_->scrollPolicyX() == ScrollPolicy::Auto && showH_);
    bool showV =
        scroller_->scrollPolicyY() == ScrollPolicy::On || (scroller_->scrollPolicyY() == ScrollPolicy::Auto && showV_);
    double visW = 0, visH = 0;
    // Example with fixed bars 16 thick, a known size of 200 by 200, no paddings or offsets, and
    // content that stays 190 by 300: without bars only the height is too large, so the vertical
    // bar comes on; that leaves a width of 184, less than 190, so the horizontal bar comes on; the
    // third round confirms both. The limit of three ends the loop even for a layout whose answers
    // keep changing.
    for (int round = 0; round < 3; ++round) {
        std::optional<double> vw, vh;
        if (knownW) vw = std::max(0.0, *knownW - padW - (showV ? barW : 0));
        if (knownH) vh = std::max(0.0, *knownH - padH - top - bottom - (showH ? barH : 0));
        viewPort_->setVisibleSize(vw, vh);
        viewPort_->setScrollPosition(scroller_->scrollX(), scroller_->scrollY());
        viewPort_->validateNow();
        // With no known width the content's width is used, cut to what the maximum leaves after
        // paddings and bar.
        visW = vw ? *vw : std::min(viewPort_->contentWidth(), std::max(0.0, maxW - padW - (showV ? barW : 0)));
        visH = vh ? *vh : std::min(viewPort_->contentHeight(), std::max(0.0, maxH - padH - top - bottom - (showH ? barH : 0)));
        // Half a pixel of tolerance keeps rounding from bringing up a bar: content of 200.4 in a
        // width of 200 needs none.
        const bool needH = scroller_->scrollPolicyX() == ScrollPolicy::On ||
                           (scroller_->scrollPolicyX() == ScrollPolicy::Auto && viewPort_->contentWidth() > visW + 0.5);
        const bool needV = scroller_->scrollPolicyY() == ScrollPolicy::On ||
                           (scroller_->scrollPolicyY() == ScrollPolicy::Auto && viewPort_->contentHeight() > visH + 0.5);
        if (needH == showH && needV == showV) break;
        showH = needH, showV = needV;
    }
    // The container measures as the visible area plus all that surrounds it, but no smaller than
    // its skin, nor narrower than its chrome.
    saveMeasurements(std::max({visW + padW + (showV ? barW : 0), skin.width, minimumChromeWidth()}),
                     std::max(visH + padH + top + bottom + (showH ? barH : 0), skin.height), skin.minWidth, skin.minHeight);
    // Worked out again from the actual size, which the skin or a minimum may have made larger than
    // the rounds assumed.
    visibleW_ = std::max(0.0, actualWidth() - padW - (showV ? barW : 0));
    visibleH_ = std::max(0.0, actualHeight() - padH - top - bottom - (showH ? barH : 0));
    showH_ = showH, showV_ = showV;
    // Made wider than its content by a minimum width (a drop-down's list as wide as its button):
    // the content is laid out again at the width it shows, so that rows fill it.
    if (!knownW && visibleW_ > visW + 0.5) {
        std::optional<double> vh;
        // An unknown height stays empty here too, so the content may take a new height at the new
        // width.
        if (knownH) vh = visibleH_;
        viewPort_->setVisibleSize(visibleW_, vh);
        viewPort_->validateNow();
    }
    background_.layout(0, 0, actualWidth(), actualHeight());
    layoutChrome();

    viewPort_->setX(paddingLeft_);
    viewPort_->setY(paddingTop_ + top);
    // This may move the position and so run onScroll() right here, which reads visibleW_ and
    // visibleH_; both must be set by now.
    scroller_->setViewPort(visibleW_, visibleH_, viewPort_->contentWidth(), viewPort_->contentHeight());
    hBar_->setVisible(showH);
    vBar_->setVisible(showV);
    if (showV) {
        vBar_->setHeight(visibleH_);
        // A fixed bar starts where the visible area ends, a floating one is pulled back over it by
        // its own width. With a left padding of 10, a visible width of 200 and a bar 12 wide, that
        // is x = 210 or x = 198.
        vBar_->setX(paddingLeft_ + visibleW_ - (fixedScrollBars_ ? 0 : vBar_->width()));
        vBar_->setY(paddingTop_ + top);
        vBar_->validateNow();
    }
    if (showH) {
        hBar_->setWidth(visibleW_);
        hBar_->setX(paddingLeft_);
        hBar_->setY(paddingTop_ + top + visibleH_ - (fixedScrollBars_ ? 0 : hBar_->height()));
        hBar_->validateNow();
    }
    // While a hide task is waiting neither branch runs, so a layout in the middle of scrolling
    // leaves the bars showing until the task hides them.
    if (!fixedScrollBars_ && autoHideScrollBars_ && !hideTask_) {
        hBar_->setAlpha(0);
        vBar_->setAlpha(0);
    } else if (!autoHideScrollBars_ || fixedScrollBars_) {
        hBar_->setAlpha(1);
        vBar_->setAlpha(1);
    }
    // Needed even if the position did not move, because the clip window and the bar ranges also
    // depend on the sizes.
    applyScroll();
}

}  // namespace platform::ui

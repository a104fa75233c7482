/*
 * Swaps the active view of a navigator and keeps both views as children while an effect moves
 * them. showItemInternal and clearActiveItemInternal end a running transition, switch the active
 * item and call startTransition, which records the leaving item and plays the effect.
 * endTransition is the common end, reached at once when there is no effect: it gives up the
 * leaving view or, on cancel, the entering one. While context_ is set, layoutContent sizes the
 * views but leaves their positions to the effect.
 */
#include "platform/ui/navigators/BaseNavigator.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/display/Stage.hpp"

namespace platform::ui {

using runtime::Event;

BaseNavigator::~BaseNavigator() {
    if (context_) {
        context_->removeEventListener(Event::COMPLETE, this, &BaseNavigator::onContextComplete);
        context_->removeEventListener(Event::CANCEL, this, &BaseNavigator::onContextCancel);
    }
}

void BaseNavigator::addItemInternal(const std::string& id) {
    if (!ids_.insert(id).second)
        throw std::invalid_argument("Item with id '" + id +
                                    "' already defined. Cannot add two items with the same id.");
}

void BaseNavigator::removeItemInternal(const std::string& id) {
    if (!ids_.contains(id))
        throw std::invalid_argument("Item with id '" + id + "' cannot be removed because this id has not been added.");
    // Only the two items taking part are locked; others can be removed while the effect runs.
    if (context_ && (id == activeItemID_ || id == leavingID_))
        throw std::logic_error("Cannot remove an item while it is transitioning in or out.");
    // Done before the erase, so that disposeView still finds the ID registered.
    if (id == activeItemID_) clearActiveItemInternal();
    ids_.erase(id);
}

display::DisplayObjectPtr BaseNavigator::showItemInternal(const std::string& id, const Transition& transition) {
    if (!ids_.contains(id))
        throw std::invalid_argument("Item with id '" + id +
                                    "' cannot be displayed because this id has not been added.");
    // Has to come before the comparison: asking for the item that is just entering ends its
    // transition and returns its view, with no second change.
    finishRunningTransition();
    if (id == activeItemID_) return activeItemView_;
    auto view = getView(id);
    if (!view)
        throw std::logic_error("Failed to display navigator item with id '" + id +
                               "'. Call to getView() incorrectly returned null.");
    const auto oldId = activeItemID_;
    auto oldView = activeItemView_;
    activeItemID_ = id;
    activeItemView_ = view;
    addChild(view);
    // A transition may read the views' sizes and places when it is made, as the slide does, so the
    // new view is laid out first.
    layoutContent();
    activeItemChanged();
    startTransition(oldId.value_or(std::string()), oldView, oldView ? transition : Transition{});
    setInvalid(InvalidationFlag::Layout);
    return view;
}

void BaseNavigator::clearActiveItemInternal(const Transition& transition) {
    finishRunningTransition();
    if (!activeItemID_) return;
    const auto oldId = *activeItemID_;
    auto oldView = activeItemView_;
    activeItemID_.reset();
    activeItemView_.reset();
    activeItemChanged();
    startTransition(oldId, oldView, transition);
    setInvalid(InvalidationFlag::Layout);
}

void BaseNavigator::startTransition(const std::string& oldId, const display::DisplayObjectPtr& oldView,
                                    const Transition& transition) {
    leavingID_ = oldView ? std::optional<std::string>(oldId) : std::nullopt;
    leavingView_ = oldView;
    dispatchEvent(std::make_shared<Event>(NavigatorEvent::TRANSITION_START));
    EffectContextPtr context = transition ? transition(oldView, activeItemView_) : nullptr;
    if (!context) {
        endTransition(true);
        return;
    }
    context_ = context;
    // Added before play(), which completes at once for a BaseEffectContext of zero duration. The
    // local pointer keeps the effect alive when endTransition drops context_ during that call.
    context_->addEventListener(Event::COMPLETE, this, &BaseNavigator::onContextComplete);
    context_->addEventListener(Event::CANCEL, this, &BaseNavigator::onContextCancel);
    context_->play();
}

void BaseNavigator::onContextComplete(Event&) { endTransition(true); }
void BaseNavigator::onContextCancel(Event&) { endTransition(false); }

void BaseNavigator::endTransition(bool completed) {
    // Dropped first, so that layoutContent below sets the positions again and transitionActive()
    // is already false for listeners.
    if (context_) {
        context_->removeEventListener(Event::COMPLETE, this, &BaseNavigator::onContextComplete);
        context_->removeEventListener(Event::CANCEL, this, &BaseNavigator::onContextCancel);
        context_.reset();
    }
    const auto leavingId = std::move(leavingID_);
    auto leavingView = std::move(leavingView_);
    // A moved-from optional still counts as holding a value, so it is emptied explicitly.
    leavingID_.reset();
    leavingView_.reset();
    if (completed) {
        // If getView returned the same view for both items, it stays a child and is not disposed.
        if (leavingView && leavingView != activeItemView_) {
            removeChild(leavingView);
            disposeView(*leavingId, leavingView);
        }
    } else {
        // Back to the item the transition left.
        auto enteringId = activeItemID_;
        auto enteringView = activeItemView_;
        // Cancelling a change from A to B makes A active again, disposes B's view and calls
        // activeItemChanged() a second time. After a cancelled clear there is no entering view to
        // remove.
        activeItemID_ = leavingId;
        activeItemView_ = leavingView;
        if (enteringView && enteringView != leavingView) {
            removeChild(enteringView);
            disposeView(*enteringId, enteringView);
        }
        activeItemChanged();
    }
    layoutContent();
    setInvalid(InvalidationFlag::Layout);
    dispatchEvent(
        std::make_shared<Event>(completed ? NavigatorEvent::TRANSITION_COMPLETE : NavigatorEvent::TRANSITION_CANCEL));
}

void BaseNavigator::finishRunningTransition() {
    // The effect raises "complete", which comes back through onContextComplete to endTransition.
    if (context_) context_->toEnd();
}

void BaseNavigator::setTopContentOffset(double v) {
    if (v == topContentOffset_) return;
    topContentOffset_ = v;
    setInvalid(InvalidationFlag::Layout);
}

void BaseNavigator::setBottomContentOffset(double v) {
    if (v == bottomContentOffset_) return;
    bottomContentOffset_ = v;
    setInvalid(InvalidationFlag::Layout);
}

bool BaseNavigator::measure() {
    double w = 0, h = 0;
    if (auto c = std::dynamic_pointer_cast<UIControl>(activeItemView_)) {
        c->validateNow();
        w = c->width(), h = c->height();
    } else if (activeItemView_) {
        w = activeItemView_->width(), h = activeItemView_->height();
    }
    std::optional<double> knownW = explicitWidth(), knownH = explicitHeight();
    // In this mode the stage's size wins even over an explicit one.
    if (autoSizeMode() == AutoSizeMode::Stage)
        if (auto s = stage()) knownW = double(s->stageWidth()), knownH = double(s->stageHeight());
    // The offsets are added only to a measured height: a view of 200 with offsets of 50 and 30
    // gives 280, and layoutContent takes them off again.
    return saveMeasurements(knownW.value_or(w), knownH.value_or(h + topContentOffset_ + bottomContentOffset_));
}

void BaseNavigator::layoutContent() {
    const double h = std::max(0.0, actualHeight() - topContentOffset_ - bottomContentOffset_);
    for (const auto& view : {activeItemView_, leavingView_}) {
        if (!view) continue;
        // While a transition runs it moves the views; only their size is the navigator's then.
        if (!context_) {
            view->setX(0);
            view->setY(topContentOffset_);
        }
        view->setWidth(actualWidth());
        view->setHeight(h);
        if (auto c = std::dynamic_pointer_cast<UIControl>(view)) c->validateNow();
    }
}

void BaseNavigator::update() {
    // Runs first because layoutContent reads the actual size that this saves.
    measure();
    layoutContent();
}

void BaseNavigator::dispose() {
    // Lets endTransition remove the leaving view and hand it to disposeView before the base class
    // disposes.
    finishRunningTransition();
    UIControl::dispose();
}

}  // namespace platform::ui

/*
 * Keeps a stack navigator, a breadcrumb and a section row in step with one ordered list of screen
 * identifiers. push() registers a screen with them and then shows it; popTo() starts the way back,
 * but the screens above the target stay registered until onPopViewTransitionEnds() retires them.
 * Both transition handlers take themselves off, refill the section row and then start a held
 * popTo. idListOrdering and viewsInDisplayList hold the same identifiers, so they must be changed
 * together.
 */
#include "shared/qorxScripts/ui/navigator/RootNavigatorController.hpp"

#include <algorithm>
#include <exception>

#include "core/logging/Logger.hpp"
#include "shared/qorxScripts/events/ApplicationEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"
#include "shared/qorxScripts/ui/navigator/RootNavigatorComponent.hpp"
#include "shared/qorxScripts/ui/navigator/interfaces/INavigatorView.hpp"
#include "shared/qorxScripts/ui/navigator/interfaces/IViewDataTarget.hpp"

namespace shared::qorxScripts::ui::navigator {

namespace ui = platform::ui;
using platform::runtime::Event;
using shared::qorxScripts::events::ApplicationEvent;
using shared::qorxScripts::events::GlobalEventDispatcher;
using shared::qorxScripts::locators::CoreModelLocator;

namespace {

// Null for a missing descriptor, a missing view or a view that is not an INavigatorView; the
// controller removes such a view from the stack without disposing of it.
interfaces::INavigatorView* navigatorView(const vo::NavigatorViewVOPtr& descriptor) {
    return descriptor ? dynamic_cast<interfaces::INavigatorView*>(descriptor->viewWithDisplayObject.get()) : nullptr;
}

}  // namespace

RootNavigatorController::RootNavigatorController(RootNavigatorComponent& view)
    : view_(view), navigator_(view.viewNavigator), breadcrumb_(view.breadcrumb), sectionButtons_(view.sectionButtons) {}

std::shared_ptr<RootNavigatorComponent> RootNavigatorController::view() const { return view_.lock(); }

void RootNavigatorController::announce(const vo::NavigatorViewVOPtr& descriptor) {
    GlobalEventDispatcher::getInstance()->dispatchEvent(std::make_shared<ApplicationEvent>(
        ApplicationEvent::EVENT_VIEW_CHANGED, platform::runtime::Value(descriptor->viewTitle)));
}

void RootNavigatorController::announceTopView() {
    if (disposed_ || idListOrdering.empty()) return;
    if (auto it = viewsInDisplayList.find(idListOrdering.back()); it != viewsInDisplayList.end() && it->second)
        announce(it->second);
}

void RootNavigatorController::push(const vo::NavigatorViewVOPtr& descriptor) {
    if (!live() || !descriptor || navigator_->transitionActive()) return;
    const auto id = descriptor->viewID();
    if (!id || !descriptor->viewWithDisplayObject) {
        core::logging::Logger::warning(
            "RootNavigatorController: a screen without a view or an identifier is not pushed");
        return;
    }
    // The identifier keys the navigator item, the descriptor map and the listener tokens, so it
    // may stand in the stack only once.
    if (std::find(idListOrdering.begin(), idListOrdering.end(), *id) != idListOrdering.end()) return;
    navigator_->addItem(ui::StackItem::withDisplayObject(*id, descriptor->viewWithDisplayObject));
    breadcrumb_->addItem(descriptor);
    viewsInDisplayList[*id] = descriptor;
    idListOrdering.push_back(*id);
    addActionListeners(descriptor);
    injectViewData(descriptor);
    announce(descriptor);
    sectionButtons_->preTaskBeforeUpdateOnSection();
    if (navigator_->rootItemID()) {
        navigator_->addEventListener(ui::NavigatorEvent::TRANSITION_COMPLETE, this,
                                     &RootNavigatorController::onPushViewTransitionEnds);
        navigator_->pushItem(*id);
    } else {
        // The first screen becomes the root without pushItem(), so the completion handler is
        // called by hand to fill the section row.
        navigator_->setRootItemID(*id);
        Event done(ui::NavigatorEvent::TRANSITION_COMPLETE);
        onPushViewTransitionEnds(done);
    }
}

void RootNavigatorController::onPushViewTransitionEnds(Event&) {
    navigator_->removeEventListener(ui::NavigatorEvent::TRANSITION_COMPLETE, this,
                                    &RootNavigatorController::onPushViewTransitionEnds);
    if (disposed_) return;
    refillSectionRow();
    startHeldPopTo();
}

void RootNavigatorController::refillSectionRow() {
    if (idListOrdering.empty()) return;
    // The root has nowhere to go back to: one screen gives false, two or more give true.
    sectionButtons_->isBackButton = idListOrdering.size() != 1;
    sectionButtons_->updateOnSection(viewsInDisplayList[idListOrdering.back()]);
}

void RootNavigatorController::popTo(const std::string& viewID) {
    if (!live()) return;
    const auto it = std::find(idListOrdering.begin(), idListOrdering.end(), viewID);
    if (it == idListOrdering.end() || std::next(it) == idListOrdering.end()) return;
    if (navigator_->transitionActive()) {
        // Cutting into a running transition would end it half way and leave the retired screens
        // to a completion that never comes; the newest target waits for its end instead.
        heldPopTo_ = viewID;
        return;
    }
    const auto target = viewsInDisplayList[viewID];
    popToViewIDqueue.push_back(viewID);
    breadcrumb_->setDisableLink(true);
    // The count from the breadcrumb decides how many items the navigator pops, so both must hold
    // the same screens.
    const int above = breadcrumb_->removeItemsUntil(target);
    sectionButtons_->preTaskBeforeUpdateOnSection();
    navigator_->addEventListener(ui::NavigatorEvent::TRANSITION_COMPLETE, this,
                                 &RootNavigatorController::onPopViewTransitionEnds);
    poppingFeathersControl = navigator_->activeItemView();
    navigator_->popMultipleItems(above, navigator_->popTransition());
    if (!disposed_) announce(target);
}

void RootNavigatorController::onPopViewTransitionEnds(Event&) {
    navigator_->removeEventListener(ui::NavigatorEvent::TRANSITION_COMPLETE, this,
                                    &RootNavigatorController::onPopViewTransitionEnds);
    if (disposed_) return;
    std::optional<std::string> target;
    if (!popToViewIDqueue.empty()) {
        target = popToViewIDqueue.back();
        popToViewIDqueue.pop_back();
    }
    const auto at = target ? std::find(idListOrdering.begin(), idListOrdering.end(), *target) : idListOrdering.end();
    // Without its target a completion retires nothing, least of all the root.
    if (at != idListOrdering.end()) {
        // Counts the target and the screens below it. For a, b, c, d and target b it is 1 + 1 = 2:
        // c at index 2 is retired, d moves down to index 2 and goes next, and a, b remain.
        const auto keep = static_cast<std::size_t>(at - idListOrdering.begin()) + 1;
        while (idListOrdering.size() > keep) {
            // Copies, because the erasures below destroy the originals; the shared descriptor also
            // keeps the view alive until the end of the pass.
            const std::string id = idListOrdering[keep];
            const auto descriptor = viewsInDisplayList[id];
            // Disposed with its handlers still attached, so they can hear events the screen raises
            // meanwhile; the controller's own dispose() detaches them first.
            if (auto* screen = navigatorView(descriptor)) screen->dispose();
            navigator_->removeItem(id);
            removeActionListeners(descriptor);
            viewsInDisplayList.erase(id);
            idListOrdering.erase(idListOrdering.begin() + static_cast<std::ptrdiff_t>(keep));
        }
    }
    refillSectionRow();
    poppingFeathersControl = nullptr;
    // Must precede startHeldPopTo(): a held popTo disables the links again and sets
    // poppingFeathersControl, and resetting them afterwards would undo that during its transition.
    breadcrumb_->setDisableLink(false);
    startHeldPopTo();
}

void RootNavigatorController::startHeldPopTo() {
    if (!heldPopTo_ || navigator_->transitionActive()) return;
    // The slot is emptied before popTo() runs, so a target held anew during that call is not lost.
    const std::string id = *std::exchange(heldPopTo_, std::nullopt);
    popTo(id);
}

// The size check also keeps the unsigned size() - 2 from wrapping. Leaving screens stay listed
// until the transition ends, so with a, b, c a second pop() during the first one holds b again,
// and b, by then on top, is ignored: two quick calls go back one screen.
void RootNavigatorController::pop() {
    if (idListOrdering.size() > 1) popTo(idListOrdering[idListOrdering.size() - 2]);
}

void RootNavigatorController::forceUpdateSectionButtons() {
    if (!live()) return;
    sectionButtons_->preTaskBeforeUpdateOnSection();
    refillSectionRow();
}

vo::NavigatorViewVOPtr RootNavigatorController::getNavigatorViewByID(const std::string& viewID) const {
    const auto it = viewsInDisplayList.find(viewID);
    return it == viewsInDisplayList.end() ? nullptr : it->second;
}

void RootNavigatorController::addActionListeners(const vo::NavigatorViewVOPtr& descriptor) {
    const auto id = descriptor ? descriptor->viewID() : std::nullopt;
    if (!id || !descriptor->viewWithDisplayObject) return;
    // Tokens are added to those the identifier already has, so calling this twice attaches the
    // handlers twice, and one removeActionListeners() takes both sets off.
    auto& tokens = listenerTokens_[*id];
    for (const auto& [type, handler] : descriptor->viewListeners)
        if (handler) tokens.push_back(descriptor->viewWithDisplayObject->addEventListener(type, handler));
}

void RootNavigatorController::removeActionListeners(const vo::NavigatorViewVOPtr& descriptor) {
    // The key is worked out again here, so a view must keep the viewID() it had when the handlers
    // were attached; otherwise the tokens are not found and the handlers stay.
    const auto id = descriptor ? descriptor->viewID() : std::nullopt;
    if (!id) return;
    const auto it = listenerTokens_.find(*id);
    if (it == listenerTokens_.end()) return;
    if (descriptor->viewWithDisplayObject)
        for (const auto token : it->second) descriptor->viewWithDisplayObject->removeEventListener(token);
    listenerTokens_.erase(it);
}

void RootNavigatorController::injectViewData(const vo::NavigatorViewVOPtr& descriptor) {
    if (!descriptor || descriptor->viewData.empty()) return;
    const auto* target = dynamic_cast<interfaces::IViewDataTarget*>(descriptor->viewWithDisplayObject.get());
    if (!target) return;
    const auto& table = target->viewDataTable();
    for (const auto& [name, value] : descriptor->viewData) {
        const auto* entry = table.find(name);
        if (!entry || !entry->write) continue;
        // Only a std::exception is caught, so a writer must throw one derived from it for the
        // remaining names to be written.
        try {
            entry->write(value);
        } catch (const std::exception& e) {
            core::logging::Logger::warning("RootNavigatorController: the view refused its data '" + name +
                                           "': " + e.what());
        }
    }
}

void RootNavigatorController::dispose() {
    if (disposed_) return;
    // Set first, so calls coming back from the screens' dispose() or from popAll() find the
    // controller already retired.
    disposed_ = true;
    if (navigator_) {
        navigator_->removeEventListener(ui::NavigatorEvent::TRANSITION_COMPLETE, this,
                                        &RootNavigatorController::onPushViewTransitionEnds);
        navigator_->removeEventListener(ui::NavigatorEvent::TRANSITION_COMPLETE, this,
                                        &RootNavigatorController::onPopViewTransitionEnds);
    }
    popToViewIDqueue.clear();
    heldPopTo_.reset();
    for (const auto& id : idListOrdering) {
        const auto descriptor = viewsInDisplayList[id];
        removeActionListeners(descriptor);
        if (auto* screen = navigatorView(descriptor)) screen->dispose();
    }
    const auto model = CoreModelLocator::getInstance();
    // Another component may have made its own controller current since, and that one must stay.
    if (model->currentNavigatorController.get() == this) model->currentNavigatorController = nullptr;
    idListOrdering.clear();
    viewsInDisplayList.clear();
    poppingFeathersControl = nullptr;
    if (navigator_) navigator_->popAll(ui::Transition{});
    if (breadcrumb_) breadcrumb_->dispose();
}

}  // namespace shared::qorxScripts::ui::navigator

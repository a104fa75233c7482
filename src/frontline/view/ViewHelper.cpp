/*
 * Ties a helper's entry in the view locator to the added and removed events of its view.
 */
#include "frontline/view/ViewHelper.hpp"

#include "frontline/view/ViewLocator.hpp"

namespace frontline::view {

void ViewHelper::initialized(std::shared_ptr<platform::runtime::EventDispatcher> view, std::string id) {
    view_ = std::move(view);
    id_ = std::move(id);
    // Both handlers read view_ and id_, so these are set before listening starts.
    view_->addEventListener(platform::runtime::Event::ADDED, this, &ViewHelper::registerView);
    view_->addEventListener(platform::runtime::Event::REMOVED, this, &ViewHelper::unregisterView);
}

void ViewHelper::registerView(platform::runtime::Event& event) {
    // The locator shares ownership: its entry keeps this helper, and through view_ the view, alive
    // until unregistered.
    if (event.target() == view_.get()) ViewLocator::getInstance()->registerHelper(id_, sharedAs<ViewHelper>());
}

void ViewHelper::unregisterView(platform::runtime::Event& event) {
    if (event.target() == view_.get()) ViewLocator::getInstance()->unregister(id_);
}

}  // namespace frontline::view

/*
 * Feeds hand-made added and removed events to views bound to a ViewHelper and checks which ids the
 * shared ViewLocator then holds. A helper is tied to its view and id by initialized, and from then
 * on the view's own events drive registration. The first test's steps build on each other, as each
 * relies on the registration the previous one left.
 */
#include <gtest/gtest.h>

#include <memory>

#include "frontline/FrontlineContext.hpp"
#include "frontline/FrontlineError.hpp"
#include "frontline/view/ViewLocator.hpp"

namespace frontline::view {
namespace {

using platform::runtime::Event;
using platform::runtime::EventDispatcher;

// A view whose child's display-list events reach it as they bubble.
class View : public EventDispatcher {
public:
    std::shared_ptr<EventDispatcher> child = std::make_shared<EventDispatcher>();
};

void raiseOn(EventDispatcher& target, const std::string& type) { target.dispatchEvent(std::make_shared<Event>(type)); }

TEST(ViewLocator, AHelperIsRegisteredWhileItsViewIsOnTheDisplayList) {
    frontline::FrontlineContext part;
    auto view = std::make_shared<View>();
    auto helper = std::make_shared<ViewHelper>();
    helper->initialized(view, "main");
    auto locator = ViewLocator::getInstance();

    raiseOn(*view, Event::ADDED);
    EXPECT_EQ(locator->getViewHelper("main"), helper);
    raiseOn(*view, Event::REMOVED);
    EXPECT_FALSE(locator->registrationExistsFor("main"));
    raiseOn(*view, Event::ADDED);
    EXPECT_TRUE(locator->registrationExistsFor("main")) << "added again, registered again";

    // The second ADDED above left "main" registered, so a different helper and view with the same
    // id must collide here.
    auto twin = std::make_shared<ViewHelper>();
    auto otherView = std::make_shared<View>();
    twin->initialized(otherView, "main");
    EXPECT_THROW(raiseOn(*otherView, Event::ADDED), FrontlineError) << "the id is taken";

    EXPECT_THROW(locator->getViewHelper(std::nullopt), FrontlineError);
    EXPECT_THROW(locator->unregister(std::nullopt), FrontlineError);
    // "main" is still registered at this point, so the lookup below can fail only because the
    // release dropped it; getInstance is called afresh since locator was obtained before the
    // release.
    ViewLocator::releaseInstance();
    EXPECT_THROW(ViewLocator::getInstance()->getViewHelper("main"), FrontlineError) << "released, forgotten";
}

TEST(ViewLocator, EventsOfAnotherTargetAreIgnored) {
    frontline::FrontlineContext part;
    auto view = std::make_shared<View>();
    auto helper = std::make_shared<ViewHelper>();
    helper->initialized(view, "v");
    // Relay a child's event through the view's listeners, as bubbling does: the target stays the child.
    view->child->addEventListener(Event::ADDED, [&](Event& e) { helper->registerView(e); });
    // Nothing links child to view as a parent, so only the listener above carries this event to
    // the helper.
    raiseOn(*view->child, Event::ADDED);
    EXPECT_FALSE(ViewLocator::getInstance()->registrationExistsFor("v"));
}

}  // namespace
}  // namespace frontline::view

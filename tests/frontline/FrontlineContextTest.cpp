/*
 * Checks that a context made in a scope becomes the current one, brings its own event bus and
 * locators, and gives way to the earlier context when it is destroyed. The tests compare object
 * addresses before, during and after such a scope, or look for listeners and locators left behind
 * by it. The texts streamed into the checks here describe the failure, not the expected behaviour.
 */
#include "frontline/FrontlineContext.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "frontline/FrontlineError.hpp"
#include "frontline/business/ServiceLocator.hpp"
#include "frontline/control/FrontlineEvent.hpp"
#include "frontline/control/FrontlineEventDispatcher.hpp"
#include "frontline/view/ViewLocator.hpp"
#include "platform/runtime/Event.hpp"

namespace {

using frontline::FrontlineContext;
using frontline::business::ServiceLocator;
using frontline::control::FrontlineEventDispatcher;
using frontline::view::ViewLocator;

TEST(FrontlineContext, AMadePartIsLiveUntilItGoesAndASecondOneIsRefused) {
    FrontlineContext& own = FrontlineContext::current();
    {
        FrontlineContext part;
        EXPECT_EQ(&FrontlineContext::current(), &part);
        // The constructor throws while a made part is live, and it must do so without disturbing
        // the current context, which the next check confirms.
        EXPECT_THROW(FrontlineContext{}, std::logic_error);
        EXPECT_EQ(&FrontlineContext::current(), &part) << "the refused one took the place of the first";
    }
    EXPECT_EQ(&FrontlineContext::current(), &own);
}

TEST(FrontlineContext, AFreshPartHasItsOwnBusAndLocatorsAndTheEarlierOnesComeBack) {
    struct Reached {
        const char* name;
        std::function<const void*()> object;
    };
    // Each entry asks for its object afresh, so the same list can be read before, inside and after
    // the part.
    const std::vector<Reached> reached = {
        {"framework bus", [] { return FrontlineEventDispatcher::getInstance().get(); }},
        {"service locator", [] { return ServiceLocator::getInstance().get(); }},
        {"view locator", [] { return ViewLocator::getInstance().get(); }},
    };
    std::vector<const void*> before;
    // Read before the part exists, these are the outer context's objects.
    for (const auto& r : reached) before.push_back(r.object());
    {
        FrontlineContext part;
        for (std::size_t i = 0; i < reached.size(); ++i) {
            EXPECT_NE(reached[i].object(), before[i]) << reached[i].name << " is the process's, not the part's";
            EXPECT_EQ(reached[i].object(), reached[i].object()) << reached[i].name << " is made on every call";
        }
    }
    for (std::size_t i = 0; i < reached.size(); ++i)
        EXPECT_EQ(reached[i].object(), before[i]) << reached[i].name << " did not come back";
}

TEST(FrontlineContext, AListenerOrLocatorOfAPartIsGoneWithIt) {
    // The counter is declared outside the scope, so a listener that wrongly survived could still
    // count here.
    int heard = 0;
    {
        FrontlineContext part;
        FrontlineEventDispatcher::getInstance()->addEventListener("partCommand",
                                                                  [&](platform::runtime::Event&) { ++heard; });
        ServiceLocator::create<ServiceLocator>();
        EXPECT_THROW(ServiceLocator::create<ServiceLocator>(), frontline::FrontlineError);
    }
    // The refusal just seen inside the first part must not carry over, so creating a locator here
    // has to succeed.
    FrontlineContext next;
    EXPECT_NO_THROW(ServiceLocator::create<ServiceLocator>()) << "the part before left its locator installed";
    std::make_shared<frontline::control::FrontlineEvent>("partCommand")->dispatch();
    EXPECT_EQ(heard, 0) << "a listener of the part before heard the next part's bus";
}

}  // namespace

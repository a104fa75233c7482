/*
 * Checks what listeners may rely on in the application's events: their flags, their copies and the
 * dispatcher that delivers them. A table puts the plain events through the same checks by way of
 * the base class, while the error event and the request event have tests of their own because
 * their rules differ. A request carries its callbacks with it and accepts one outcome, after which
 * further reports are turned away. The last test sends the same event type over two dispatchers to
 * show that they share no listeners; both contexts must be alive while it does so.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontline/FrontlineContext.hpp"
#include "frontline/control/FrontlineEventDispatcher.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/events/ApplicationEvent.hpp"
#include "shared/qorxScripts/events/ApplicationFooterEvent.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/qorxScripts/events/FrontlineErrorHandlerEvent.hpp"
#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/events/KorvelSocketListenerEvent.hpp"
#include "shared/qorxScripts/events/ManualConnectionEvent.hpp"
#include "shared/qorxScripts/events/SearchInputEvent.hpp"
#include "shared/qorxScripts/events/ZELQUpdateLoginEvent.hpp"

namespace shared::qorxScripts::events {
namespace {

using platform::runtime::Event;
using platform::runtime::Value;

// The constructors differ in their arguments, but all cases are held as base pointers, so the loop
// sees only what any Event offers, clone included.
TEST(SharedEvents, ApplicationEventsBubbleNotAndCancelByDefaultAndCopiesShareThePayload) {
    auto record = Value::map({{"k", 1}});
    // The story names the failing row, since all rows share the same assertions.
    struct Case {
        std::string story;
        std::shared_ptr<Event> event;
    };
    const std::vector<Case> cases = {
        {"application", std::make_shared<ApplicationEvent>(ApplicationEvent::EVENT_VIEW_CHANGED, Value("Title"))},
        {"general", std::make_shared<GeneralEvent>(GeneralEvent::CONFIRM, record)},
        {"search", std::make_shared<SearchInputEvent>(SearchInputEvent::SEARCH, Value("fw"))},
        {"firewalls", std::make_shared<FirewallsEvent>(FirewallsEvent::EVENT_AUTH_RECONNECT, Value())},
        {"footer", std::make_shared<ApplicationFooterEvent>(ApplicationFooterEvent::SET_RIGHT_ITEM, nullptr)},
        {"socket listener",
         std::make_shared<KorvelSocketListenerEvent>(KorvelSocketListenerEvent::EVENT_FIREWALL_CONNECTED)},
        {"manual", std::make_shared<ManualConnectionEvent>(ManualConnectionEvent::EVENT_MANUAL_CONNECT, nullptr)},
        {"list login",
         std::make_shared<ZELQUpdateLoginEvent>(ZELQUpdateLoginEvent::LOGIN, "u", platform::runtime::Secret("p"))},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.event->bubbles()) << c.story;
        EXPECT_TRUE(c.event->cancelable()) << c.story;
        auto copy = c.event->clone();
        // This compares pointers, so it demands a second object. The class name check below
        // catches an event class that does not override clone and would be copied as its parent.
        EXPECT_NE(copy, c.event) << c.story;
        EXPECT_EQ(copy->className(), c.event->className()) << "a copy keeps its class: " << c.story;
        EXPECT_EQ(copy->type(), c.event->type()) << c.story;
    }
    auto general = std::make_shared<GeneralEvent>("x", record);
    // clone returns the base type, so reading the payload needs a cast. The cast depends on the
    // copy having the same class, which the table has just checked.
    EXPECT_EQ(std::static_pointer_cast<GeneralEvent>(general->clone())->data(), record);
    // The last argument turns bubbling on. clone has to pass it on, or the copy would fall back to
    // the default of false seen in the table.
    auto reconnect = std::make_shared<FirewallsEvent>(FirewallsEvent::EVENT_AUTH_RECONNECT, Value(), true);
    EXPECT_TRUE(reconnect->clone()->bubbles()) << "the Reconnect button's event bubbles, and its copy too";
    auto login = std::make_shared<ZELQUpdateLoginEvent>("", "u", platform::runtime::Secret("p"));
    auto loginCopy = std::static_pointer_cast<ZELQUpdateLoginEvent>(login->clone());
    EXPECT_FALSE(loginCopy->isSaveAuthentication);
    // The password stays wrapped in the copy and has to be revealed to be compared.
    EXPECT_EQ(loginCopy->userPassword->reveal(), "p");
}

TEST(SharedEvents, TheErrorEventTakesItsPayloadFirstAndItsCopyDropsTheData) {
    // The arguments are the payload and then the type, the reverse of the events in the table. The
    // payload lands in errorObject and not in data, which starts out null.
    auto event = std::make_shared<FrontlineErrorHandlerEvent>(Value("why"), FrontlineErrorHandlerEvent::ONERROR);
    EXPECT_FALSE(event->bubbles());
    EXPECT_FALSE(event->cancelable());
    EXPECT_TRUE(event->data().isNull());
    // After this the event holds "why" and 5, but its copy holds "why" and null. A listener that
    // needs the data must read it from the original event.
    event->setData(5);
    auto copy = std::static_pointer_cast<FrontlineErrorHandlerEvent>(event->clone());
    EXPECT_TRUE(copy->data().isNull());
    EXPECT_EQ(copy->errorObject, Value("why"));
    // The texts themselves are pinned here, so renaming a constant's value fails even where both
    // sides use the constant.
    EXPECT_EQ(FirewallsEvent::EVENT_FIREWALLS_LIST_UPDATED, "event-firewalls-list-updated");
    EXPECT_EQ(FrontlineErrorHandlerEvent::SESSION_UNAUTHENTICATED, "SESSION_UNAUTHENTICATED");
}

TEST(SharedEvents, TheRequestEventDefaultsAndReportsOneOutcome) {
    int successes = 0, errors = 0;
    // Both callbacks only count, so the test can tell how many outcomes got through.
    auto request = std::make_shared<FrontlineGenericDataEvent>(
        FrontlineGenericDataEvent::GENERICPOSTEVENT, std::string("https://h/x"),
        [&](const auto&, const auto&) { ++successes; }, [&](const auto&, const auto&) { ++errors; },
        FormPayload{{"username", "u"}, {"password", platform::runtime::Secret("pw")}}, std::nullopt,
        platform::runtime::ValueList{30, 45});
    EXPECT_EQ(request->eventType, "POST") << "no method is a POST";
    EXPECT_EQ(request->parametersArr, (platform::runtime::ValueList{30, 45}));
    EXPECT_EQ(request->formFields(), (platform::net::FormFields{{"username", "u"}, {"password", "pw"}}))
        << "the password is revealed only for sending";
    // Cloned before any outcome is reported, so the check further down can show that the two
    // requests do not share that state.
    auto copy = std::static_pointer_cast<FrontlineGenericDataEvent>(request->clone());
    EXPECT_EQ(copy->parametersArr, request->parametersArr);
    EXPECT_EQ(copy->postURL, request->postURL);
    // The first report returns true and runs its callback. The two after it return false and run
    // none, so the counts add up to 1 + 0 = 1 and not to 3.
    EXPECT_TRUE(request->reportSuccess(std::nullopt, {}));
    EXPECT_FALSE(request->reportError(std::nullopt)) << "a request ends once";
    EXPECT_FALSE(request->reportSuccess(std::nullopt, {}));
    EXPECT_EQ(successes + errors, 1);
    EXPECT_FALSE(copy->outcomeReported()) << "a copy is a request of its own";

    auto cancel = std::make_shared<FrontlineGenericDataEvent>(FrontlineGenericDataEvent::CANCEL_POST_EVENT);
    // One joined condition is enough: a single member that is set makes it true and fails the
    // check.
    EXPECT_FALSE(cancel->postURL || cancel->anObject || cancel->successFunctionCallback ||
                 cancel->errorFunctionCallback);
    EXPECT_EQ(cancel->eventType, FrontlineGenericDataEvent::POSTEVENT);
}

TEST(SharedEvents, TheTwoBusesNeverHearEachOther) {
    // Both contexts are created before either dispatcher is asked for and stay alive until the
    // test ends.
    frontline::FrontlineContext frontlinePart;
    shared::qorxScripts::SharedContext sharedPart;
    int global = 0, framework = 0;
    // Both listeners use the same type "t". If either dispatcher passed events on to the other,
    // one of the counts would be 2.
    GlobalEventDispatcher::getInstance()->addEventListener("t", [&](Event&) { ++global; });
    frontline::control::FrontlineEventDispatcher::getInstance()->addEventListener("t", [&](Event&) { ++framework; });
    // This event is not handed to a dispatcher; its own dispatch method finds the framework's. The
    // plain event below has to be given to the global one.
    std::make_shared<frontline::control::FrontlineEvent>("t")->dispatch();
    GlobalEventDispatcher::getInstance()->dispatchEvent(std::make_shared<Event>("t"));
    EXPECT_EQ(global, 1);
    EXPECT_EQ(framework, 1);
    EXPECT_EQ(GlobalEventDispatcher::getInstance(), GlobalEventDispatcher::getInstance());
}

}  // namespace
}  // namespace shared::qorxScripts::events

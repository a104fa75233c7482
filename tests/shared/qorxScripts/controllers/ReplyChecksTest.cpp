/*
 * Feeds made-up session statuses, server replies, busy requests and faults to the static calls of
 * GenericCoreControls, and checks each call by its result and by what it leaves behind. The
 * fixture sets up the places where those effects land before each test: listeners on the shared
 * dispatcher, an overlay host with a journal, and the alerts. These collect across calls, so a
 * test that runs several cases clears them or takes a difference between cases. The last test
 * leaves GenericCoreControls aside and checks which names a controller registers on a new
 * dispatcher.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontline/FrontlineContext.hpp"
#include "frontline/control/FrontlineEventDispatcher.hpp"
#include "platform/sys/RecordingProcessLauncher.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/control/FrontlineCoreController.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/controllers/HeadlessBusyOverlayHost.hpp"
#include "shared/qorxScripts/events/FrontlineErrorHandlerEvent.hpp"
#include "shared/qorxScripts/utils/CriticalAlert.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"
#include "support/Observed.hpp"
#include "support/ThrownMessage.hpp"

namespace shared::qorxScripts::controllers {
namespace {

using events::FrontlineErrorHandlerEvent;
using events::FrontlineGenericDataEvent;
using utils::HalvoricAccess;

// Members are built in the order they are declared and destroyed in reverse, so the two context
// parts exist before the alerts and overlays and outlast them.
class ReplyChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        GenericCoreControls::setBusyOverlayHost(overlays);
        auto bus = frontline::control::FrontlineEventDispatcher::getInstance();
        for (const auto& type : {FrontlineErrorHandlerEvent::SESSION_UNAUTHENTICATED,
                                 FrontlineErrorHandlerEvent::SESSION_AUTHLIMITEDACCESS}) {
            // The listener holds a bare this pointer, so nothing may be dispatched to it once the
            // fixture is gone. The cast is unchecked: an event raised under either name must be a
            // FrontlineErrorHandlerEvent.
            bus->addEventListener(type, [this](platform::runtime::Event& e) {
                auto& error = static_cast<FrontlineErrorHandlerEvent&>(e);
                // Records the type and whether a request came along, such as
                // "SESSION_AUTHLIMITEDACCESS:null". Keeping every event in order makes a doubled
                // one fail the comparison too.
                raised.push_back(e.type() + (error.errorObject.isNull() ? ":null" : ":request"));
            });
        }
    }
    frontline::FrontlineContext frontlinePart;
    SharedContext sharedPart;
    std::shared_ptr<HeadlessBusyOverlayHost> overlays = std::make_shared<HeadlessBusyOverlayHost>();
    korvel::testing::Alerts alerts;
    korvel::testing::TraceLines traces;
    std::vector<std::string> raised;
};

TEST_F(ReplyChecksTest, SessionStatusesTurnIntoSessionEvents) {
    auto request = std::make_shared<FrontlineGenericDataEvent>(FrontlineGenericDataEvent::GENERICPOSTEVENT);
    struct Case {
        std::optional<std::string> status;
        bool inOrder;
        std::vector<std::string> raised;
    };
    // Only the two exact refusals stop the caller, and only the first hands the request on. An
    // absent or empty status passes, and so does one that differs only in letter case.
    const std::vector<Case> cases = {
        {"session-not-authenticated", false, {"SESSION_UNAUTHENTICATED:request"}},
        {"authenticated-with-insufficient-access", false, {"SESSION_AUTHLIMITEDACCESS:null"}},
        {"authenticated", true, {}},
        {"", true, {}},
        {std::nullopt, true, {}},
        {"Session-Not-Authenticated", true, {}},
    };
    for (const auto& c : cases) {
        raised.clear();
        EXPECT_EQ(GenericCoreControls::checkUserSession(c.status, request), c.inOrder) << c.status.value_or("(none)");
        EXPECT_EQ(raised, c.raised) << c.status.value_or("(none)");
    }
}

TEST_F(ReplyChecksTest, TheServersMessagesAreShownAndDecideSuccess) {
    struct Case {
        std::string story;
        std::string xml;
        bool success;
        std::vector<std::string> alerts;
    };
    // A reply gives at most one alert, and an error hides a success message. An element that is
    // present but empty counts as absent, so the second case falls through to B.
    const std::vector<Case> cases = {
        {"both spellings: ErrorMessage wins",
         "<root><ErrorMessage>A</ErrorMessage><errorMessage>B</errorMessage></root>",
         false,
         {"Error! (Server): A"}},
        {"empty ErrorMessage, lower-case one",
         "<root><ErrorMessage/><errorMessage>B</errorMessage></root>",
         false,
         {"Error! (Server): B"}},
        {"an error beats a success",
         "<root><errorMessage>B</errorMessage><successMessage>S</successMessage></root>",
         false,
         {"Error! (Server): B"}},
        {"success only", "<root><successMessage>S</successMessage></root>", true, {"Success!: S"}},
        {"neither", "<root><status>authenticated</status></root>", true, {}},
    };
    for (const auto& c : cases) {
        // Drops what an earlier case left, so that the second take holds this case's alerts alone.
        alerts.take();
        EXPECT_EQ(GenericCoreControls::checkSuccessQualifier(HalvoricAccess::parse(c.xml)), c.success) << c.story;
        EXPECT_EQ(alerts.take(), c.alerts) << c.story;
    }
    EXPECT_THROW(GenericCoreControls::checkSuccessQualifier(HalvoricAccess::parse("<html/>")), utils::NullAccessError)
        << "callers test for root first";
}

TEST_F(ReplyChecksTest, OneOverlayAtATimeAndOneRemovalTakesItAway) {
    GenericCoreControls::showApplicationBusy(true);
    GenericCoreControls::showApplicationBusy(true, 12.7, false);
    EXPECT_EQ(overlays->journal(), std::vector<std::string>{"show 30s cancelable"})
        << "the first caller's settings stay";
    GenericCoreControls::showApplicationBusy(false);
    // With nothing showing, a further removal adds no journal entry. Requests are not counted: two
    // shows were undone by one removal.
    GenericCoreControls::showApplicationBusy(false);
    GenericCoreControls::showApplicationBusy(true, 12.7);
    GenericCoreControls::showApplicationBusy(false);
    // A time of 0 falls back to the 30 seconds used when none is given, while 12.7 above was cut
    // to 12.
    GenericCoreControls::showApplicationBusy(true, 0, false);
    EXPECT_EQ(overlays->journal(),
              (std::vector<std::string>{"show 30s cancelable", "remove", "show 12s cancelable", "remove", "show 30s"}));
    auto overlay = overlays->current();
    EXPECT_FALSE(overlay->pressCancel()) << "no Cancel on this one";
    GenericCoreControls::showApplicationBusy(false);

    int skips = 0, cancels = 0;
    GenericCoreControls::showConnectionCheckBusy(
        true, "Checking", [&] { ++skips; }, [&] { ++cancels; });
    overlay = overlays->current();
    EXPECT_TRUE(overlay->pressSkip());
    EXPECT_FALSE(overlay->pressSkip()) << "a handler is dropped after its call";
    EXPECT_TRUE(overlay->pressCancel());
    // The refused second Skip ran nothing, and using up Skip left Cancel's handler in place: 1 +
    // 1.
    EXPECT_EQ(skips + cancels, 2);
    GenericCoreControls::showConnectionCheckBusy(false);
    EXPECT_EQ(GenericCoreControls::busyState(), nullptr);
}

TEST_F(ReplyChecksTest, TheSecurityAlertOpensOnlyAWebAddressAsOneArgument) {
    auto launcher = std::make_shared<platform::sys::RecordingProcessLauncher>();
    platform::sys::ProcessLauncher::install(launcher);
    platform::net::FaultEvent security(nullptr, platform::net::Fault::make(platform::net::Fault::Kind::Transport));
    // Both faults are of the Transport kind, so the faultCode alone makes this one a security
    // refusal.
    const auto securityFault = [] {
        auto fault = platform::net::Fault::make(platform::net::Fault::Kind::Transport);
        fault.faultCode = GenericCoreControls::SECURITY_FAULT_CODE;
        return platform::net::FaultEvent(nullptr, fault);
    };
    EXPECT_TRUE(GenericCoreControls::checkSandbox(security)) << "another fault is no security refusal";
    struct Case {
        std::string story;
        std::optional<std::string> home;
        bool reload;
        std::size_t launched;
    };
    // checkSandbox returns false in all five cases. A launch needs a home page that is set, the
    // reload flag and a web address, and each case without a launch lacks one of these.
    const std::vector<Case> cases = {
        {"unset home page opens nothing", std::nullopt, true, 0},
        {"no reload opens nothing", "https://portal.example/", false, 0},
        {"an https home page", "https://portal.example/home?a=1&b=2", true, 1},
        {"not a web address", "file:///etc/passwd", true, 0},
        {"empty", "", true, 0},
    };
    for (const auto& c : cases) {
        valueObjects::URLDescriptorVO::NATIVE_HOME_PAGE() = c.home;
        // The launcher keeps its record across cases, so each case is judged by the difference.
        const auto before = launcher->launched().size();
        auto event = securityFault();
        EXPECT_FALSE(GenericCoreControls::checkSandbox(event, c.reload)) << c.story;
        alerts.answer();
        EXPECT_EQ(launcher->launched().size() - before, c.launched) << c.story;
    }
    ASSERT_FALSE(launcher->launched().empty());
    // Only the https case launches, so the last record is its own. The "&" shows that the address
    // is neither split nor escaped on the way.
    EXPECT_EQ(launcher->launched().back().back(), "https://portal.example/home?a=1&b=2") << "one argument, unchanged";
    EXPECT_NE(alerts.shown().front().find("Please contact us at support@korvel.example"), std::string::npos);
    platform::sys::ProcessLauncher::install(nullptr);
}

TEST_F(ReplyChecksTest, TheCoreControllerRegistersItsEightNames) {
    // SetUp has already put listeners for the two SESSION names on the old dispatcher. Without a
    // new one, those names would be found even if the controller had not registered them.
    frontline::control::FrontlineEventDispatcher::releaseInstance();
    control::FrontlineCoreController controller;
    auto bus = frontline::control::FrontlineEventDispatcher::getInstance();
    for (const char* name : {"onError", "onXMLError", "GENERICPOSTEVENT", "CANCEL_POST_EVENT", "USER_CREDENTIAL_TEST",
                             "USER_LOGIN", "SESSION_UNAUTHENTICATED", "SESSION_AUTHLIMITEDACCESS"}) {
        EXPECT_TRUE(bus->hasEventListener(name)) << name;
    }
    // A name outside the list shows that hasEventListener does not simply say yes to everything.
    EXPECT_FALSE(bus->hasEventListener("USER_LOGOUT"));
    // Construction has already registered the names, so a second initialize fails at onError
    // instead of adding duplicate commands.
    EXPECT_EQ(korvel::testing::thrownMessage([&] { controller.initialize(); }),
              "C0003E: Command already registered for [onError]");
}

}  // namespace
}  // namespace shared::qorxScripts::controllers

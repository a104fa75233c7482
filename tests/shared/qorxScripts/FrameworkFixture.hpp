/*
 * Runs the framework in tests without a user interface, against a simulated server and on virtual
 * time. SetUp creates the process-wide parts, the logger, the service locator and the controllers,
 * and TearDown takes them away again. A test calls startSim() first, then sends requests or signs
 * in; both return at once with a record that callbacks fill while frames are pumped. The wait
 * helpers pump until such a record has an entry, and the remaining helpers inspect what the server
 * received and what the program logged or showed.
 */
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/logging/Logger.hpp"
#include "core/logging/targets/AbstractLoggerTarget.hpp"
#include "frontline/FrontlineContext.hpp"
#include "frontline/business/ServiceLocator.hpp"
#include "qorxScripts/control/FrontlineKorvelController.hpp"
#include "qorxScripts/managers/KorvelLoginManager.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/business/FrontlineServicesWithQorxHTTPService.hpp"
#include "shared/qorxScripts/commands/SessionErrorCommand.hpp"
#include "shared/qorxScripts/control/FrontlineCoreController.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/controllers/HeadlessBusyOverlayHost.hpp"
#include "shared/qorxScripts/controllers/KorvelInterfaceProvider.hpp"
#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "shared/qorxScripts/utils/CriticalAlert.hpp"
#include "shared/qorxScripts/utils/HalvoricAccess.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"
#include "sim/testing/SimProcess.hpp"
#include "support/LogLines.hpp"
#include "support/Observed.hpp"
#include "support/VirtualTime.hpp"
#include "support/net/PumpUntil.hpp"
#include "support/net/TestPki.hpp"

namespace korvel::testing {

namespace sq = shared::qorxScripts;

// A stand-in for the connection engine, which comes later.
class RecordingConnectionManager : public sq::interfaces::IKorvelConnectionManager {
public:
    int connectedTotalServiceItems() const override { return count; }
    void setConnectedTotalServiceItems(int c) override { count = c; }
    void dispose() override { ++disposed; }
    void setIsLastAuthenticationByMe(bool v) override { lastAuthenticationByMe = v; }
    int count = 0;
    // A count and not a flag, so that a second call can be told from the first.
    int disposed = 0;
    bool lastAuthenticationByMe = false;
};

// The outcome of one request: each callback that ran, as "success:<message>" or "error:<data>".
struct Outcome {
    // A list, so that a callback that runs twice, or a success followed by an error, remains
    // visible.
    std::vector<std::string> calls;
    // Filled by the success callback only; after an error it stays empty.
    std::vector<sq::events::FrontlineGenericDataEvent::Reply> replies;
    bool ended() const { return !calls.empty(); }
};

// The framework wired as the main class wires it, headless, on the virtual clock; the service is
// the sim. Everything process-wide starts fresh: the framework's and the shared library's parts
// are the test's own, gone in TearDown.
class FrameworkTest : public VirtualTimeTest {
protected:
    static constexpr const char* USER = "alice@example.com";
    static constexpr const char* PASSWORD = "web-secret-77";

    void SetUp() override {
        VirtualTimeTest::SetUp();
        // The parts must exist before the locator and the controllers, which are built on them;
        // TearDown releases them in the opposite order.
        frontlinePart_.emplace();
        sharedPart_.emplace();
        core::logging::Logger::init(6);
        core::logging::Logger::addTarget(log);

        overlays = std::make_shared<sq::controllers::HeadlessBusyOverlayHost>();
        sq::controllers::GenericCoreControls::setBusyOverlayHost(overlays);
        locator = frontline::business::ServiceLocator::create<sq::business::FrontlineServicesWithQorxHTTPService>();
        korvelController = std::make_unique<qorxScripts::control::FrontlineKorvelController>();
        coreController = std::make_unique<sq::control::FrontlineCoreController>();
        qorxScripts::managers::KorvelLoginManager::registerClass();
        // The session error command finds the login manager by its class name, so the class is
        // registered first and its name stored here.
        sq::commands::SessionErrorCommand::LOGIN_MANAGER_PATH() = qorxScripts::managers::KorvelLoginManager::CLASS_NAME;
        sq::controllers::KorvelInterfaceProvider::getInstance()->korvelConnectionManager = connections;
    }

    void TearDown() override {
        // The controllers go first and open requests are cancelled while both parts still exist,
        // so nothing is left running when the parts go.
        coreController.reset();
        korvelController.reset();
        // The locator is still null if SetUp stopped before creating it.
        if (locator) locator->httpService->cancelAll();
        sharedPart_.reset();
        frontlinePart_.reset();
        core::logging::Logger::resetForTests();
        VirtualTimeTest::TearDown();
    }

    // Starts the sim with Alice's account and whatever the story adds, and points the endpoint
    // table at it.
    void startSim(nlohmann::json extra = nlohmann::json::object()) {
        nlohmann::json scenario = {{"accounts", {{{"user", USER}, {"password", PASSWORD}}}}};
        // update() replaces whole top-level keys. An extra that has its own "accounts" therefore
        // removes Alice's account and must list her again if the test signs her in.
        scenario.update(extra);
        sim = std::make_unique<tools::sim::testing::SimProcess>(scenario);
        // The certificate bundle and the address both come from the running sim, so it has to be
        // started before these two lines.
        trust = std::make_unique<ScopedEnv>("SSL_CERT_FILE", sim->caBundle().string());
        sq::valueObjects::URLDescriptorVO::setBASE_URL(sim->baseUrl());
    }

    // Needs startSim() to have run. Nothing is inserted between the two pieces, so the base URL
    // must bring its own closing slash.
    std::string ownListUrl() const { return sim->baseUrl() + "Flex.nsf/XMLKorvelGetAppletConfig_v2_0?OpenAgent"; }

    // Sends a generic request and records its callbacks.
    std::shared_ptr<Outcome> request(const std::string& url, platform::runtime::ValueList parameters = {}) {
        auto outcome = std::make_shared<Outcome>();
        using Event = sq::events::FrontlineGenericDataEvent;
        // The callbacks share ownership of the outcome, so one that arrives late still writes to a
        // live object even if the test has dropped its copy.
        std::make_shared<Event>(
            Event::GENERICPOSTEVENT, url,
            [outcome](const std::optional<std::string>& message, const Event::Replies& data) {
                // A missing message is recorded as the word null, giving "success:null".
                outcome->calls.push_back("success:" + message.value_or("null"));
                outcome->replies = data;
            },
            [outcome](const std::optional<std::string>& data, const Event::Replies&) {
                outcome->calls.push_back("error:" + data.value_or("null"));
            },
            std::nullopt, Event::GETEVENT, std::move(parameters))
            ->dispatch();
        return outcome;
    }

    // Signs in through the application's login manager; "authenticated", "failed" or "" (neither yet).
    struct SignIn {
        std::shared_ptr<qorxScripts::managers::KorvelLoginManager> manager =
            std::make_shared<qorxScripts::managers::KorvelLoginManager>();
        std::vector<std::string> events;
    };
    std::shared_ptr<SignIn> signIn(const std::string& user = USER, const std::string& password = PASSWORD) {
        auto attempt = std::make_shared<SignIn>();
        for (const auto& type : {sq::controllers::LoginManager::EVENT_AUTHENTICATED,
                                 sq::controllers::LoginManager::EVENT_AUTHENTICATION_FAILED}) {
            // The attempt owns the manager and the manager holds this listener. A shared pointer
            // captured here would close a circle and neither would ever be freed.
            std::weak_ptr<SignIn> weak = attempt;
            attempt->manager->addEventListener(type, [weak](platform::runtime::Event& e) {
                if (auto a = weak.lock()) a->events.push_back(e.type());
            });
        }
        // Called after both listeners are in place, so an outcome raised during the call is
        // recorded too.
        attempt->manager->loginUser(user, platform::runtime::Secret(password));
        return attempt;
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test runs on
    // unless it checks for the failure.
    void signInAndWait() {
        auto attempt = signIn();
        ASSERT_TRUE(pumpUntil([&] { return !attempt->events.empty(); })) << "no sign-in outcome";
        // Comparing the whole list demands exactly one event, so a success followed by a failure
        // does not pass.
        ASSERT_EQ(attempt->events, std::vector<std::string>{sq::controllers::LoginManager::EVENT_AUTHENTICATED});
    }
    void wait(const std::shared_ptr<Outcome>& outcome) {
        ASSERT_TRUE(pumpUntil([&] { return outcome->ended(); })) << "the request did not end";
    }
    // Some frames with real time between them, so that anything left would arrive.
    static void linger() { pumpFrames(40); }

    // Every record of kind "http" must have a "path", because reading a key from a constant json
    // object does not create it.
    std::vector<nlohmann::json> httpRecords(const std::string& path) const {
        std::vector<nlohmann::json> found;
        for (const auto& r : tools::sim::testing::SimProcess::ofKind(sim->records(), "http")) {
            if (r["path"] == path) found.push_back(r);
        }
        return found;
    }

    // Nothing the program wrote for people to read may hold the password.
    void expectPasswordNowhere() {
        // Only the fixture's own PASSWORD is searched for, so a test that signs in with another
        // one is not covered. Call this before TearDown, which releases the shared part.
        for (const auto& line : log->lines()) EXPECT_EQ(line.find(PASSWORD), std::string::npos) << line;
        for (const auto& line : traces.lines()) EXPECT_EQ(line.find(PASSWORD), std::string::npos) << line;
        for (const auto& line : alerts.shown()) EXPECT_EQ(line.find(PASSWORD), std::string::npos) << line;
        EXPECT_EQ(sq::ui::errorConsole::ErrorConsole::log().find(PASSWORD), std::string::npos);
        EXPECT_EQ(shared::omniTracer::OmniTracer::getInstance()->debugOutput().find(PASSWORD), std::string::npos);
    }

    // Keeps requests to the local sim away from a proxy configured on the machine. As a member it
    // is set before SetUp runs.
    ScopedEnv noProxy{"no_proxy", "127.0.0.1,localhost"};
    // Declared first, so that they go after the other members when TearDown was not reached.
    std::optional<frontline::FrontlineContext> frontlinePart_;
    std::optional<sq::SharedContext> sharedPart_;
    std::unique_ptr<tools::sim::testing::SimProcess> sim;
    std::unique_ptr<ScopedEnv> trust;
    // Shared with the logger, which writes to it as a target while the test reads the collected
    // lines.
    std::shared_ptr<LogLines> log = std::make_shared<LogLines>();
    TraceLines traces;
    Alerts alerts;
    std::shared_ptr<sq::controllers::HeadlessBusyOverlayHost> overlays;
    std::shared_ptr<sq::business::FrontlineServicesWithQorxHTTPService> locator;
    std::unique_ptr<qorxScripts::control::FrontlineKorvelController> korvelController;
    std::unique_ptr<sq::control::FrontlineCoreController> coreController;
    // Installed in the interface provider by SetUp and kept here, so a test can see what the
    // framework did to it.
    std::shared_ptr<RecordingConnectionManager> connections = std::make_shared<RecordingConnectionManager>();
};

}  // namespace korvel::testing

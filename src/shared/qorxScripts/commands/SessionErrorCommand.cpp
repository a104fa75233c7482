/*
 * Handles the two session events that GenericCoreControls::checkUserSession raises. A refusal for
 * lack of rights only leads to an alert, while an expired session runs through a chain of checks
 * before a login manager is made and given the stored sign-in. A check that fails ends the waiting
 * request through its error callback, so its sender is not left hanging.
 */
#include "shared/qorxScripts/commands/SessionErrorCommand.hpp"

#include "core/logging/Logger.hpp"
#include "platform/sys/AlertService.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/controllers/LoginManager.hpp"
#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

namespace shared::qorxScripts::commands {

using controllers::GenericCoreControls;
using events::FrontlineErrorHandlerEvent;
using events::FrontlineGenericDataEvent;

namespace {
void alert(const std::string& text) { platform::sys::AlertService::current()->show({"Error!", text, {"OK"}, {}}); }
}  // namespace

SessionErrorCommand::SessionErrorCommand() : appModelLocator(locators::CoreModelLocator::getInstance()) {}

// The wrapping struct gives the name a slot type of its own in the current context. The reference
// is writable, and an absent value means that no login manager has been named.
std::optional<std::string>& SessionErrorCommand::LOGIN_MANAGER_PATH() {
    struct Path {
        std::optional<std::string> name;
    };
    return SharedContext::current().slot<Path>().name;
}

void SessionErrorCommand::execute(const std::shared_ptr<frontline::control::FrontlineEvent>& event) {
    // The overlay goes first, so no alert has to compete with it. It also matters for a new
    // sign-in: showApplicationBusy(true) does nothing while an overlay is up.
    GenericCoreControls::showApplicationBusy(false);
    auto* error = dynamic_cast<FrontlineErrorHandlerEvent*>(event.get());
    if (!error) return;
    if (error->type() == FrontlineErrorHandlerEvent::SESSION_UNAUTHENTICATED) {
        initiateReauth(*error);
    } else if (error->type() == FrontlineErrorHandlerEvent::SESSION_AUTHLIMITEDACCESS) {
        // This event carries no request; GenericDataCommand runs the error callback itself after
        // the refusal, so only the user is told here.
        alert(
            "You do not have sufficient rights to performn this operation. If you feel this is in error please "
            "contact " +
            valueObjects::ConstantsCoreVO::SUPPORT_EMAIL.value_or(""));
    }
}

void SessionErrorCommand::initiateReauth(const FrontlineErrorHandlerEvent& event) {
    // The request can be null when the event holds no object of this type, which is why it is
    // tested before each use below.
    auto request = event.errorObject.asObjectOf<FrontlineGenericDataEvent>();
    const auto fail = [&](const std::string& why) {
        core::logging::Logger::warning("The request cannot be sent again: " + why);
        if (request) request->reportError(std::nullopt);
    };
    if (!LOGIN_MANAGER_PATH()) {
        alert(NO_LOGIN_MANAGER);
        fail("no login manager is named");
        return;
    }
    // This stops an endless round of sign-in and resend: a request with a replayCount of 0 goes
    // on, one with 1 ends here.
    if (request && request->replayCount > 0) {
        fail("the server's session expired again for the request sent after a new sign-in");
        return;
    }
    const auto& contact = appModelLocator->currentContact;
    if (!contact || !contact->emailPrimary() || !contact->userPassword()) {
        fail("no sign-in is stored");
        return;
    }
    auto manager = controllers::LoginManager::createByName(*LOGIN_MANAGER_PATH());
    if (!manager) {
        alert(NO_LOGIN_MANAGER);
        fail("no login manager of the name " + *LOGIN_MANAGER_PATH());
        return;
    }
    GenericCoreControls::showApplicationBusy(true);
    // The request is handed over before loginUser starts, so it is in place however soon the
    // sign-in ends.
    manager->lastDataCallingEvent = request;
    manager->loginUser(contact->emailPrimary(), contact->userPassword());
}

}  // namespace shared::qorxScripts::commands

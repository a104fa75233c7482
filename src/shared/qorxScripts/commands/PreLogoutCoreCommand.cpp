/*
 * Wraps a logout request between two pieces of shared state: the busy overlay and the flag
 * SHALL_HIDE_ERROR_MESS. Execution sets both and dispatches a generic request, whose reply comes
 * back through one of two handlers. Each handler puts both back, so a new way out of this command
 * has to do the same.
 */
#include "shared/qorxScripts/commands/PreLogoutCoreCommand.hpp"

#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

namespace shared::qorxScripts::commands {

using controllers::GenericCoreControls;
using events::FrontlineGenericDataEvent;
using valueObjects::ConstantsCoreVO;

PreLogoutCoreCommand::PreLogoutCoreCommand()
    : appModelLocator(locators::CoreModelLocator::getInstance()), omniTracer(omniTracer::OmniTracer::getInstance()) {}

// The incoming event is kept only so that a failure can be passed on to its error callback; an
// event of another kind leaves postEvent null, and the logout is still sent.
void PreLogoutCoreCommand::execute(const std::shared_ptr<frontline::control::FrontlineEvent>& event) {
    postEvent = std::dynamic_pointer_cast<FrontlineGenericDataEvent>(event);
    ConstantsCoreVO::SHALL_HIDE_ERROR_MESS() = true;
    GenericCoreControls::showApplicationBusy(true);
    // The callbacks hold the command by shared pointer, so it lives until the request lets go of
    // them, even if its creator drops it at once.
    auto self = sharedAs<PreLogoutCoreCommand>();
    std::make_shared<FrontlineGenericDataEvent>(
        FrontlineGenericDataEvent::GENERICPOSTEVENT, valueObjects::URLDescriptorVO::LOGOUT_USER(),
        [self](const auto& message, const auto& data) { self->onSuccessPostHandler(message, data); },
        [self](const auto& message, const auto& data) { self->onErrorPostHandler(message, data); }, std::nullopt,
        FrontlineGenericDataEvent::GETEVENT)
        ->dispatch();
}

void PreLogoutCoreCommand::onSuccessPostHandler(const std::optional<std::string>&, const FrontlineGenericDataEvent::Replies&) {
    GenericCoreControls::showApplicationBusy(false);
    releaseAllVariables();
    omniTracer->clearData();
    ConstantsCoreVO::SHALL_HIDE_ERROR_MESS() = false;
}

void PreLogoutCoreCommand::onErrorPostHandler(const std::optional<std::string>& message,
                                              const FrontlineGenericDataEvent::Replies&) {
    ConstantsCoreVO::SHALL_HIDE_ERROR_MESS() = false;
    GenericCoreControls::showApplicationBusy(false);
    // The error text goes on unchanged, so the caller of the logout sees what the inner request
    // reported.
    if (postEvent) postEvent->reportError(message);
}

// Puts the constants back to their signed-out values; both port bounds become -1, not 0.
void PreLogoutCoreCommand::releaseAllVariables() {
    ConstantsCoreVO::KORVELAPPLET_LEGAL_NOTICE().reset();
    ConstantsCoreVO::IS_ACCOUNTS_PRESENT() = false;
    ConstantsCoreVO::SSHFORWD_PORT_MIN() = -1;
    ConstantsCoreVO::SSHFORWD_PORT_MAX() = -1;
    ConstantsCoreVO::SSHFORWD_PORT_PRESENT() = 0;
    ConstantsCoreVO::APP_INITIATED_COUNT() = 0;
    ConstantsCoreVO::LTPA_TOKEN().reset();
    ConstantsCoreVO::IS_SO_CLEAR_NOTIFY() = false;
    ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() = false;
    ConstantsCoreVO::IS_NEW_NATIVE_AVAILABLE() = false;
}

}  // namespace shared::qorxScripts::commands

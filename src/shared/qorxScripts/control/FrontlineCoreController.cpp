/*
 * Ties event types to the commands that serve them, in a single table filled during construction.
 * Some commands serve two types: UserCredentialCommand and SessionErrorCommand tell them apart by
 * the event's type when they run. The session events come from
 * GenericCoreControls::checkUserSession, which the request commands reach through this same table.
 */
#include "shared/qorxScripts/control/FrontlineCoreController.hpp"

#include "shared/qorxScripts/commands/CancelDataCommand.hpp"
#include "shared/qorxScripts/commands/FrontlineErrorCommand.hpp"
#include "shared/qorxScripts/commands/GenericDataCommand.hpp"
#include "shared/qorxScripts/commands/SessionErrorCommand.hpp"
#include "shared/qorxScripts/commands/UserCredentialCommand.hpp"
#include "shared/qorxScripts/events/FrontlineErrorHandlerEvent.hpp"
#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"

namespace shared::qorxScripts::control {

using events::FrontlineErrorHandlerEvent;
using events::FrontlineGenericDataEvent;
using frontline::commands::commandFactory;

// The table is filled here, so the controller is ready once made and its owner must not call
// initialize again.
FrontlineCoreController::FrontlineCoreController() { initialize(); }

void FrontlineCoreController::initialize() {
    // Factories are registered rather than command objects, since commands such as
    // GenericDataCommand keep their request in members.
    addCommand(FrontlineErrorHandlerEvent::ONERROR, commandFactory<commands::FrontlineErrorCommand>());
    addCommand(FrontlineErrorHandlerEvent::ONXMLERROR, commandFactory<commands::FrontlineErrorCommand>());
    addCommand(FrontlineGenericDataEvent::GENERICPOSTEVENT, commandFactory<commands::GenericDataCommand>());
    addCommand(FrontlineGenericDataEvent::CANCEL_POST_EVENT, commandFactory<commands::CancelDataCommand>());
    addCommand(FrontlineGenericDataEvent::USER_CREDENTIAL_TEST, commandFactory<commands::UserCredentialCommand>());
    addCommand(FrontlineGenericDataEvent::USER_LOGIN, commandFactory<commands::UserCredentialCommand>());
    addCommand(FrontlineErrorHandlerEvent::SESSION_UNAUTHENTICATED, commandFactory<commands::SessionErrorCommand>());
    addCommand(FrontlineErrorHandlerEvent::SESSION_AUTHLIMITEDACCESS, commandFactory<commands::SessionErrorCommand>());
}

}  // namespace shared::qorxScripts::control

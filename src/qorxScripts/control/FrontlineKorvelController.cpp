/*
 * Registers the log-out command's factory under its event type during construction, so the mapping
 * is in place as soon as a controller exists, without a separate initialize() call.
 */
#include "qorxScripts/control/FrontlineKorvelController.hpp"

#include "qorxScripts/commands/PreLogoutKorvelCommand.hpp"
#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"

namespace qorxScripts::control {

FrontlineKorvelController::FrontlineKorvelController() { initialize(); }

void FrontlineKorvelController::initialize() {
    addCommand(shared::qorxScripts::events::FrontlineGenericDataEvent::USER_LOGOUT_KORVEL,
               frontline::commands::commandFactory<commands::PreLogoutKorvelCommand>());
}

}  // namespace qorxScripts::control

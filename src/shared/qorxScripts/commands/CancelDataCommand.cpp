/*
 * Passes the cancel to the delegate held as lastRunningService in the core model; its responder
 * has the fault before execute() returns.
 */
#include "shared/qorxScripts/commands/CancelDataCommand.hpp"

#include "shared/qorxScripts/business/FrontlineDelegate.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"

namespace shared::qorxScripts::commands {

void CancelDataCommand::execute(const std::shared_ptr<frontline::control::FrontlineEvent>&) {
    if (auto running = locators::CoreModelLocator::getInstance()->lastRunningService) running->cancelGenericEvent();
}

}  // namespace shared::qorxScripts::commands

/*
 * Raises a finished command's follow-up event on the framework bus, which starts the next command.
 */
#include "frontline/commands/SequenceCommand.hpp"

#include "frontline/control/FrontlineEventDispatcher.hpp"

namespace frontline::commands {

void SequenceCommand::executeNextCommand() {
    // The event is kept, so a second call dispatches it again.
    if (nextEvent) control::FrontlineEventDispatcher::getInstance()->dispatchEvent(nextEvent);
}

}  // namespace frontline::commands

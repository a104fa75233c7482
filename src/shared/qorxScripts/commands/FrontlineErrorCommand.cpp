/*
 * Turns an error event into one error-console message, its prefix chosen by the event's type.
 */
#include "shared/qorxScripts/commands/FrontlineErrorCommand.hpp"

#include "shared/qorxScripts/events/FrontlineErrorHandlerEvent.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"

namespace shared::qorxScripts::commands {

using events::FrontlineErrorHandlerEvent;

void FrontlineErrorCommand::execute(const std::shared_ptr<frontline::control::FrontlineEvent>& event) {
    auto* error = dynamic_cast<FrontlineErrorHandlerEvent*>(event.get());
    // A null event or one of another class gives the text "null", so a null event is reported as
    // "Error-command: null".
    const std::string text = error ? error->errorObject.toString() : "null";
    const bool xml = event && event->type() == FrontlineErrorHandlerEvent::ONXMLERROR;
    ui::errorConsole::ErrorConsole::error((xml ? "XML parse error: " : "Error-command: ") + text);
}

}  // namespace shared::qorxScripts::commands

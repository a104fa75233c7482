/*
 * Keeps a table of command factories in step with listeners on the framework bus. addCommand
 * enters a name in both and removeCommand takes it out of both. When the bus delivers an event,
 * executeCommand uses its type to find the factory, makes a command and runs it.
 */
#include "frontline/control/FrontController.hpp"

#include "frontline/FrontlineError.hpp"
#include "frontline/control/FrontlineEventDispatcher.hpp"

namespace frontline::control {

using platform::runtime::Value;

FrontController::~FrontController() {
    auto bus = FrontlineEventDispatcher::getInstance();
    // The listeners are bound to this object's address, so they must go before it does.
    for (const auto& [name, factory] : commands_) bus->removeEventListener(name, this, &FrontController::executeCommand);
}

void FrontController::addCommand(const std::optional<std::string>& commandName, commands::CommandFactory commandRef,
                                 bool useWeakReference) {
    // All checks come before any change, so a failed call leaves table and bus as they were. With
    // both arguments null, the name is reported.
    if (!commandName) throw FrontlineError(FrontlineMessageCodes::COMMAND_NAME_NULL);
    // An empty factory is refused here, since calling it on an event would throw
    // std::bad_function_call.
    if (!commandRef) throw FrontlineError(FrontlineMessageCodes::COMMAND_REF_NULL);
    if (commands_.contains(*commandName)) {
        throw FrontlineError(FrontlineMessageCodes::COMMAND_ALREADY_REGISTERED, {Value(*commandName)});
    }
    commands_.emplace(*commandName, std::move(commandRef));
    FrontlineEventDispatcher::getInstance()->addEventListener(*commandName, this, &FrontController::executeCommand,
                                                              false, 0, useWeakReference);
}

void FrontController::removeCommand(const std::optional<std::string>& commandName) {
    if (!commandName) throw FrontlineError(FrontlineMessageCodes::COMMAND_NAME_NULL, {Value()});
    if (!commands_.contains(*commandName)) {
        throw FrontlineError(FrontlineMessageCodes::COMMAND_NOT_REGISTERED, {Value(*commandName)});
    }
    // Listener and entry go together: a listener left behind would make getCommand throw C0004E on
    // the next such event.
    FrontlineEventDispatcher::getInstance()->removeEventListener(*commandName, this, &FrontController::executeCommand);
    commands_.erase(*commandName);
}

// The reference points into the table and is valid until that name is removed.
const commands::CommandFactory& FrontController::getCommand(const std::string& commandName) const {
    auto found = commands_.find(commandName);
    if (found == commands_.end()) throw FrontlineError(FrontlineMessageCodes::COMMAND_NOT_FOUND, {Value(commandName)});
    return found->second;
}

void FrontController::executeCommand(platform::runtime::Event& event) {
    // The factory is called at once, and this local pointer keeps the command alive while it
    // executes.
    auto command = getCommand(event.type())();
    command->execute(event.sharedAs<FrontlineEvent>());
}

}  // namespace frontline::control

#pragma once

#include <map>
#include <optional>
#include <string>

#include "frontline/commands/ICommand.hpp"
#include "platform/runtime/Event.hpp"
#include "platform/runtime/Object.hpp"

namespace frontline::control {

// Turns framework events into work: a table from event name to command class, and for every name
// a listener on the framework bus that makes a new command of that class and hands it the event.
// The command has run before the raiser's dispatch returns. Main thread only.
class FrontController : public platform::runtime::Object {
public:
    FrontController() = default;
    // Takes the controller's listeners off the bus.
    ~FrontController() override;
    FrontController(const FrontController&) = delete;
    FrontController& operator=(const FrontController&) = delete;

    // Registers one pair. Throws FrontlineError C0018E for a null name, C0016E for a null class
    // and C0003E for a name the controller holds already (the existing pair stays).
    void addCommand(const std::optional<std::string>& commandName, commands::CommandFactory commandRef,
                    bool useWeakReference = true);
    // Throws C0018E for a null name and C0015E for a name that is not registered.
    void removeCommand(const std::optional<std::string>& commandName);
    // The bus listener: a new command of the class registered for the event's type runs it.
    void executeCommand(platform::runtime::Event& event);
    // Throws C0004E for a name that is not registered.
    const commands::CommandFactory& getCommand(const std::string& commandName) const;

    std::string className() const override { return "FrontController"; }

private:
    std::map<std::string, commands::CommandFactory> commands_;
};

}  // namespace frontline::control

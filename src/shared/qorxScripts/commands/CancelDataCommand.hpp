#pragma once

#include <memory>

#include "frontline/commands/ICommand.hpp"
#include "platform/runtime/Object.hpp"

namespace shared::qorxScripts::commands {

// Cancels the request that runs (the generic request, or the sign-in made to send one again); its
// command reports the cancel. Nothing runs: nothing happens.
class CancelDataCommand : public platform::runtime::Object, public frontline::commands::ICommand {
public:
    void execute(const std::shared_ptr<frontline::control::FrontlineEvent>& event) override;
    std::string className() const override { return "CancelDataCommand"; }
};

}  // namespace shared::qorxScripts::commands

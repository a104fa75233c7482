#pragma once

#include <memory>

#include "frontline/commands/ICommand.hpp"
#include "platform/runtime/Object.hpp"

namespace shared::qorxScripts::commands {

// Writes the framework's error events to the error console.
class FrontlineErrorCommand : public platform::runtime::Object, public frontline::commands::ICommand {
public:
    void execute(const std::shared_ptr<frontline::control::FrontlineEvent>& event) override;
    std::string className() const override { return "FrontlineErrorCommand"; }
};

}  // namespace shared::qorxScripts::commands

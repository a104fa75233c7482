#pragma once

#include <memory>

#include "frontline/commands/ICommand.hpp"
#include "platform/runtime/Object.hpp"

namespace frontline::commands {

// A command that can raise a follow-up event when its work is done, so that the command mapped to
// that event runs next. Subclasses do their work in execute.
class SequenceCommand : public platform::runtime::Object, public ICommand {
public:
    explicit SequenceCommand(std::shared_ptr<control::FrontlineEvent> nextEvent = nullptr)
        : nextEvent(std::move(nextEvent)) {}

    void execute(const std::shared_ptr<control::FrontlineEvent>&) override {}
    // Dispatches the follow-up event on the framework bus; nothing when there is none.
    void executeNextCommand();

    std::string className() const override { return "SequenceCommand"; }

    std::shared_ptr<control::FrontlineEvent> nextEvent;
};

}  // namespace frontline::commands

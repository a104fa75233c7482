#pragma once

#include <functional>
#include <memory>

#include "frontline/control/FrontlineEvent.hpp"

namespace frontline::commands {

// The one operation of every command: a new command serves exactly one event.
class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void execute(const std::shared_ptr<control::FrontlineEvent>& event) = 0;
};

// The framework's second name for a command; no class declares it.
class Command : public ICommand {};

// How a front controller makes a new command of a registered class.
using CommandFactory = std::function<std::shared_ptr<ICommand>()>;

template <class C>
CommandFactory commandFactory() {
    return [] { return std::make_shared<C>(); };
}

}  // namespace frontline::commands

#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Event.hpp"

namespace platform::sys {

// The native application's "invoke": the launch arguments (without the program's own name) and
// the folder the program was started in. data() holds the arguments as a list of texts.
class InvokeEvent : public platform::runtime::DataEvent {
public:
    static inline const platform::runtime::EventType<InvokeEvent> INVOKE{"invoke"};

    InvokeEvent(std::vector<std::string> arguments, std::string currentDirectory);

    const std::vector<std::string>& arguments() const { return arguments_; }
    const std::string& currentDirectory() const { return currentDirectory_; }

    std::shared_ptr<platform::runtime::Event> clone() const override {
        return std::make_shared<InvokeEvent>(arguments_, currentDirectory_);
    }
    std::string className() const override { return "InvokeEvent"; }

private:
    std::vector<std::string> arguments_;
    std::string currentDirectory_;
};

}  // namespace platform::sys

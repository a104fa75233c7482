#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frontline/commands/ICommand.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"

namespace shared::qorxScripts::commands {

// The framework's general logout: asks the server to end the session (a GET of LOGOUT_USER through
// a generic request) and, when it confirms, resets the session-related constants. No controller in
// the product maps an event to it.
class PreLogoutCoreCommand : public platform::runtime::Object, public frontline::commands::ICommand {
public:
    PreLogoutCoreCommand();

    void execute(const std::shared_ptr<frontline::control::FrontlineEvent>& event) override;
    void onSuccessPostHandler(const std::optional<std::string>& message, const events::FrontlineGenericDataEvent::Replies& data);
    void onErrorPostHandler(const std::optional<std::string>& message, const events::FrontlineGenericDataEvent::Replies& data);
    static void releaseAllVariables();

    std::shared_ptr<locators::CoreModelLocator> appModelLocator;
    std::shared_ptr<events::FrontlineGenericDataEvent> postEvent;
    std::shared_ptr<omniTracer::OmniTracer> omniTracer;

    std::string className() const override { return "PreLogoutCoreCommand"; }
};

}  // namespace shared::qorxScripts::commands

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frontline/commands/ICommand.hpp"
#include "shared/qorxScripts/events/FrontlineErrorHandlerEvent.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"

namespace shared::qorxScripts::commands {

// Turns an expired server session into a new sign-in with the stored e-mail and password, after
// which the login manager sends the request that met the expired session once more; tells the
// user when the server refused a request for lack of rights. A request that cannot be sent again
// (it expired a second time, no sign-in is stored, no login manager is named) ends in its error
// callback.
class SessionErrorCommand : public platform::runtime::Object, public frontline::commands::ICommand {
public:
    static inline const std::string NO_LOGIN_MANAGER = "Unable to find relevant login-manager. Contact administrator.";
    // The class name of the login manager to make for a new sign-in; the main class sets it.
    // The live context part's.
    static std::optional<std::string>& LOGIN_MANAGER_PATH();

    SessionErrorCommand();

    void execute(const std::shared_ptr<frontline::control::FrontlineEvent>& event) override;
    void initiateReauth(const events::FrontlineErrorHandlerEvent& event);

    std::shared_ptr<locators::CoreModelLocator> appModelLocator;

    std::string className() const override { return "SessionErrorCommand"; }
};

}  // namespace shared::qorxScripts::commands

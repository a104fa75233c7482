#pragma once

#include <memory>
#include <string>

#include "frontline/commands/ICommand.hpp"
#include "platform/net/RpcEvents.hpp"
#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"
#include "shared/qorxScripts/utils/HalvoricAccess.hpp"

namespace shared::qorxScripts::business {
class FrontlineDelegate;
}

namespace shared::qorxScripts::commands {

// Serves the sign-in ("USER_LOGIN": posts the form) and the credential test
// ("USER_CREDENTIAL_TEST": asks whom the server session belongs to). A sign-in succeeds only when
// the answer's status is "authenticated" for a directory user of the expected domain; it then
// records the user as the contact's id and runs the success callback with "" and the answer.
// Every other outcome is a failed sign-in: the user is told (unless it was cancelled) and the
// error callback runs, so that the sender's busy overlay always goes.
class UserCredentialCommand : public platform::runtime::Object,
                              public frontline::commands::ICommand,
                              public platform::net::IResponder {
public:
    static inline const std::string AUTHENTICATION_FAILED = "Authentication failed.\nPlease correct your email address or password.";
    static inline const std::string FAILURE_HEADING = "ERROR: Authentication Failed\n===========================\n";
    static inline const std::string SUCCESS_HEADING = "ACTIVITIY: User Authentication Test Passed\n===========================\n";
    static inline const std::string EXPECTED_STATUS = "authenticated";
    static inline const std::string ANONYMOUS = "Anonymous";
    static inline const std::string DIRECTORY_DOMAIN = "/o=contactid-nab";

    UserCredentialCommand();

    void execute(const std::shared_ptr<frontline::control::FrontlineEvent>& event) override;
    void result(platform::net::ResultEvent& data) override;
    void fault(platform::net::FaultEvent& info) override;
    void onAuthanticated(platform::net::ResultEvent& data, const utils::HalvoricAccess& reply);

    std::shared_ptr<events::FrontlineGenericDataEvent> postEvent;
    std::shared_ptr<locators::CoreModelLocator> appModelLocator;

    std::string className() const override { return "UserCredentialCommand"; }

private:
    void failSignIn(const std::optional<std::string>& data = std::nullopt);
    void finish();
    std::weak_ptr<business::FrontlineDelegate> delegate_;
};

}  // namespace shared::qorxScripts::commands

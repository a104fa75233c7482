#pragma once

#include <memory>
#include <string>

#include "shared/qorxScripts/controllers/LoginManager.hpp"

namespace qorxScripts::managers {

// The application's login manager. After a sign-in it makes a new contact the session's current
// one (holding the login e-mail and password), removes the busy overlay and either announces the
// sign-in or, when it signed in again for a request whose session had expired, sends that request
// once more (once at most: the request is not sent again when it has already ended). A failed
// sign-in fails that request too and is announced as EVENT_AUTHENTICATION_FAILED.
class KorvelLoginManager : public shared::qorxScripts::controllers::LoginManager {
public:
    static inline const std::string CLASS_NAME = "net.halvoric.korvel.qorxScripts.managers.KorvelLoginManager";

    // Makes the class known by its name, for the session-error command.
    static void registerClass();

    void loginUser(const std::optional<std::string>& login, const std::optional<platform::runtime::Secret>& password) override;
    void onLoginSuccessPostHandler(const std::optional<std::string>& message,
                                   const shared::qorxScripts::events::FrontlineGenericDataEvent::Replies& data) override;
    void onErrorPostHandler(const std::optional<std::string>& message,
                            const shared::qorxScripts::events::FrontlineGenericDataEvent::Replies& data) override;

    std::string className() const override { return "KorvelLoginManager"; }
};

}  // namespace qorxScripts::managers

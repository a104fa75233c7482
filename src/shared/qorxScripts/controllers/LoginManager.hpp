#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/Secret.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"

namespace shared::qorxScripts::controllers {

// Signs the user in to the service's web server: posts the login and password to the session-login
// address as a "USER_LOGIN" request behind the busy overlay, and hears the outcome in its two
// handlers, which the application's subclass extends. Made by name (registerClass and
// createByName) when an expired session is signed in again. Must be held by a shared_ptr.
class LoginManager : public platform::runtime::EventDispatcher {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_AUTHENTICATED{
        "eventAuthenticated"};
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_AUTHENTICATION_FAILED{
        "eventAuthenticationFailed"};

    LoginManager();

    virtual void loginUser(const std::optional<std::string>& login,
                           const std::optional<platform::runtime::Secret>& password);
    virtual void onLoginSuccessPostHandler(const std::optional<std::string>& message,
                                           const events::FrontlineGenericDataEvent::Replies& data);
    virtual void onErrorPostHandler(const std::optional<std::string>& message,
                                    const events::FrontlineGenericDataEvent::Replies& data);

    // The request whose reply found the server's session expired; sent again after the sign-in.
    std::shared_ptr<events::FrontlineGenericDataEvent> lastDataCallingEvent;
    bool isSessionExpiredLogin = false;
    std::shared_ptr<omniTracer::OmniTracer> omniTracer;
    std::optional<std::string> userLogin;
    std::optional<platform::runtime::Secret> userPass;

    // Login managers by class name, each made fresh with no arguments.
    using Factory = std::function<std::shared_ptr<LoginManager>()>;
    static void registerClass(const std::string& name, Factory factory);
    // Null for a name that is not registered.
    static std::shared_ptr<LoginManager> createByName(const std::string& name);

    std::string className() const override { return "LoginManager"; }
};

}  // namespace shared::qorxScripts::controllers

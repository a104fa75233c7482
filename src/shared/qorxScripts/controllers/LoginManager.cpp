/*
 * Builds the sign-in request, puts it on the event bus and ends the busy state when it fails.
 * loginUser stores the credentials, shows the overlay and dispatches; one of the two virtual
 * handlers then runs with the reply. The success handler here only logs and leaves the overlay up,
 * so taking it down after a good sign-in falls to an override or later code.
 */
#include "shared/qorxScripts/controllers/LoginManager.hpp"

#include <map>
#include <stdexcept>

#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

namespace shared::qorxScripts::controllers {

using events::FormField;
using events::FrontlineGenericDataEvent;
using platform::runtime::Secret;

namespace {
// A local static is built at first use, so registerClass also works when called during another
// file's static initialisation.
std::map<std::string, LoginManager::Factory>& classes() {
    static std::map<std::string, LoginManager::Factory> table;
    return table;
}
}  // namespace

LoginManager::LoginManager() : omniTracer(omniTracer::OmniTracer::getInstance()) {}

// Registering a name again replaces the earlier factory.
void LoginManager::registerClass(const std::string& name, Factory factory) { classes()[name] = std::move(factory); }

std::shared_ptr<LoginManager> LoginManager::createByName(const std::string& name) {
    auto found = classes().find(name);
    return found == classes().end() ? nullptr : found->second();
}

void LoginManager::loginUser(const std::optional<std::string>& login, const std::optional<Secret>& password) {
    // Checked before any state changes or the overlay appears, so a throw leaves nothing to undo.
    // The reply handlers capture self, which keeps the manager alive while the event holds them.
    auto self = sharedAs<LoginManager>();
    if (!self) throw std::logic_error("A login manager must be held by a shared_ptr to sign in");
    userLogin = login;
    userPass = password;
    GenericCoreControls::showApplicationBusy(true, 0, false);
    // Absent values are posted as empty text, while userLogin and userPass keep the difference
    // between absent and empty.
    events::FormPayload form{
        {"username", login.value_or("")},
        {"redirectto", valueObjects::URLDescriptorVO::LOGIN_REDIRECTION().value_or("")},
        {"password", password.value_or(Secret())},
    };
    auto event = std::make_shared<FrontlineGenericDataEvent>(
        FrontlineGenericDataEvent::USER_LOGIN, valueObjects::URLDescriptorVO::LOGIN_USER(),
        [self](const auto& message, const auto& data) { self->onLoginSuccessPostHandler(message, data); },
        [self](const auto& message, const auto& data) { self->onErrorPostHandler(message, data); }, std::move(form));
    // The overlay's Cancel must reach the sign-in it covers, the first one as well as one that
    // will send a stored request again; otherwise Cancel would find nothing and the overlay stay.
    event->recordAsRunningService = true;
    event->dispatch();
}

void LoginManager::onLoginSuccessPostHandler(const std::optional<std::string>&,
                                             const FrontlineGenericDataEvent::Replies&) {
    omniTracer->getEvent("ACTIVITY: Config Data GET\n");
}

void LoginManager::onErrorPostHandler(const std::optional<std::string>&, const FrontlineGenericDataEvent::Replies&) {
    GenericCoreControls::showApplicationBusy(false);
    omniTracer->getEvent("ERROR: Login Failure\n\n");
}

}  // namespace shared::qorxScripts::controllers

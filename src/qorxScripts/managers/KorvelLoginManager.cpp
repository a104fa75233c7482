/*
 * Builds on the base LoginManager, whose handler runs first in both outcome overrides. The two
 * outcomes meet at lastDataCallingEvent, the request waiting for the sign-in: they take it out of
 * the field as they use it, so one request is not both replayed and failed. Success stores the
 * contact built from userLogin and userPass before it announces or replays anything, so listeners
 * and the replayed request already find it in CoreModelLocator.
 */
#include "qorxScripts/managers/KorvelLoginManager.hpp"

#include "shared/qorxScripts/commands/GenericDataCommand.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/controllers/KorvelInterfaceProvider.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"

namespace qorxScripts::managers {

using shared::qorxScripts::controllers::GenericCoreControls;
using shared::qorxScripts::events::FrontlineGenericDataEvent;

void KorvelLoginManager::registerClass() {
    LoginManager::registerClass(CLASS_NAME, [] { return std::make_shared<KorvelLoginManager>(); });
}

void KorvelLoginManager::loginUser(const std::optional<std::string>& login,
                                   const std::optional<platform::runtime::Secret>& password) {
    LoginManager::loginUser(login, password);
}

void KorvelLoginManager::onLoginSuccessPostHandler(const std::optional<std::string>& message,
                                                   const FrontlineGenericDataEvent::Replies& data) {
    LoginManager::onLoginSuccessPostHandler(message, data);
    auto contact = std::make_shared<shared::qorxScripts::valueObjects::ContactDataModelVO>();
    contact->setEmailPrimary(userLogin);
    contact->setUserPassword(userPass);
    shared::qorxScripts::locators::CoreModelLocator::getInstance()->currentContact = contact;
    if (auto manager = shared::qorxScripts::controllers::KorvelInterfaceProvider::getInstance()->korvelConnectionManager) {
        manager->setIsLastAuthenticationByMe(true);
    }
    GenericCoreControls::showApplicationBusy(false);
    if (!lastDataCallingEvent) {
        dispatchEvent(EVENT_AUTHENTICATED);
        return;
    }
    // With a request waiting, the sign-in is announced only if it renews an expired session;
    // otherwise the replay is all that follows.
    if (isSessionExpiredLogin) dispatchEvent(EVENT_AUTHENTICATED);
    auto request = std::exchange(lastDataCallingEvent, nullptr);
    if (request->outcomeReported()) return;
    // Counted before the command runs, so that it can already tell a replay from a first attempt.
    ++request->replayCount;
    std::make_shared<shared::qorxScripts::commands::GenericDataCommand>()->execute(request);
}

void KorvelLoginManager::onErrorPostHandler(const std::optional<std::string>& message,
                                            const FrontlineGenericDataEvent::Replies& data) {
    LoginManager::onErrorPostHandler(message, data);
    // The request that waited for this sign-in ends with it: with the cancel's text when the user
    // cancelled, with nothing otherwise.
    if (auto request = std::exchange(lastDataCallingEvent, nullptr)) request->reportError(message);
    // Comes last, when the waiting request has had its error and left the field.
    dispatchEvent(EVENT_AUTHENTICATION_FAILED);
}

}  // namespace qorxScripts::managers

/*
 * Runs a sign-in or a credential test as one server request and judges the answer. The reply comes
 * back to result or fault; a sign-in must pass the root, server-message and status checks there,
 * while a test goes straight to onAuthanticated, which looks at the user name. Failures run
 * through failSignIn and successes end in onAuthanticated, and both clear the running-service
 * entry before calling back. The outcome kept by the request event is what makes a late reply or
 * cancel harmless to the callbacks.
 */
#include "shared/qorxScripts/commands/UserCredentialCommand.hpp"

#include <stdexcept>

#include "core/logging/Logger.hpp"
#include "core/logging/Trace.hpp"
#include "platform/sys/AlertService.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/business/FrontlineDelegate.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/utils/TextCase.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

namespace shared::qorxScripts::commands {

using controllers::GenericCoreControls;
using events::FrontlineGenericDataEvent;
using utils::HalvoricAccess;
using valueObjects::ContactDataModelVO;

namespace {
void alert(const std::string& text) { platform::sys::AlertService::current()->show({"Error!", text, {"OK"}, {}}); }
void tracer(const std::string& text) { omniTracer::OmniTracer::getInstance()->getEvent(text); }
}  // namespace

UserCredentialCommand::UserCredentialCommand() : appModelLocator(locators::CoreModelLocator::getInstance()) {}

void UserCredentialCommand::execute(const std::shared_ptr<frontline::control::FrontlineEvent>& event) {
    postEvent = std::dynamic_pointer_cast<FrontlineGenericDataEvent>(event);
    if (!postEvent) throw std::invalid_argument("A sign-in needs a request event");
    auto delegate = std::make_shared<business::FrontlineDelegate>(sharedAs<platform::net::IResponder>());
    delegate_ = delegate;
    // Only a request recorded here can be found through lastRunningService; one that opts out
    // leaves the entry of another running request untouched.
    if (postEvent->recordAsRunningService) appModelLocator->lastRunningService = delegate;
    const bool test = postEvent->type() == FrontlineGenericDataEvent::USER_CREDENTIAL_TEST;
    // A test sends an empty form even if its event carries fields.
    delegate->postAGenericEvent(postEvent->postURL, postEvent->eventType,
                                test ? platform::net::FormFields{} : postEvent->formFields());
}

// Clears the entry only while it still points to this command's delegate, so a request recorded
// later keeps its place. The delegate is held weakly; once it is gone, lock() gives null and
// cannot match an entry that is set.
void UserCredentialCommand::finish() {
    if (appModelLocator->lastRunningService && appModelLocator->lastRunningService == delegate_.lock()) {
        appModelLocator->lastRunningService.reset();
    }
}

void UserCredentialCommand::failSignIn(const std::optional<std::string>& data) {
    // The local pointer keeps the event alive through its own callback, and finish comes first so
    // that the callback no longer finds this request recorded as running.
    auto event = postEvent;
    finish();
    if (event) event->reportError(data);
}

void UserCredentialCommand::result(platform::net::ResultEvent& data) {
    // postEvent stays set after the end, unlike in GenericDataCommand, so the event's own outcome
    // decides whether a second reply is dropped.
    if (!postEvent || postEvent->outcomeReported()) return;
    HalvoricAccess reply;
    try {
        reply = HalvoricAccess::parse(data.result());
    } catch (const platform::runtime::XmlParseError& e) {
        alert(AUTHENTICATION_FAILED);
        tracer(FAILURE_HEADING + e.what() + "\n" + e.what() + "\n\n");
        failSignIn();
        return;
    }
    if (postEvent->type() != FrontlineGenericDataEvent::USER_LOGIN) {
        onAuthanticated(data, reply);
        return;
    }
    // A well-formed page without the answer's root (a sign-in page, say) is a failed sign-in.
    if (!reply.hasNode("root")) {
        alert(AUTHENTICATION_FAILED);
        tracer(FAILURE_HEADING + "The answer has no root element\n\n");
        failSignIn();
        return;
    }
    // This needs the root check above, because checkSuccessQualifier throws on a reply without a
    // root. It has already shown the server's message, so no second alert follows.
    if (!GenericCoreControls::checkSuccessQualifier(reply)) {
        failSignIn();
        return;
    }
    if (reply.node("root").node("status").innerData() != EXPECTED_STATUS) {
        core::logging::Trace::trace("Log-in failed (xml)");
        alert(AUTHENTICATION_FAILED);
        failSignIn();
        return;
    }
    onAuthanticated(data, reply);
}

// Both request types end up here, but an anonymous session means different things to them: it
// fails a sign-in, whereas a test succeeds with it and starts over with a blank contact.
void UserCredentialCommand::onAuthanticated(platform::net::ResultEvent& data, const HalvoricAccess& reply) {
    tracer(SUCCESS_HEADING + data.result() + "\n\n");
    const std::string userName = reply.node("root").node("username").innerData();
    if (userName == ANONYMOUS) {
        // A sign-in that leaves the session to nobody has not signed anyone in.
        if (postEvent->type() == FrontlineGenericDataEvent::USER_LOGIN) {
            alert(AUTHENTICATION_FAILED);
            failSignIn();
            return;
        }
        // The stored sign-in is copied out before the contact is replaced. With
        // isAutoReauthentication set it moves to the new contact, where SessionErrorCommand looks
        // for it when a session expires; an e-mail without a password is dropped.
        std::optional<std::string> email;
        std::optional<platform::runtime::Secret> password;
        if (appModelLocator->appConfig->isAutoReauthentication && appModelLocator->currentContact) {
            email = appModelLocator->currentContact->emailPrimary();
            password = appModelLocator->currentContact->userPassword();
        }
        appModelLocator->currentContact = std::make_shared<ContactDataModelVO>();
        if (password) {
            appModelLocator->currentContact->setEmailPrimary(email);
            appModelLocator->currentContact->setUserPassword(password);
        }
    } else {
        // DIRECTORY_DOMAIN is in lower case, so the name is lowered before the search:
        // "CN=x/O=ContactID-NAB" becomes "cn=x/o=contactid-nab" and passes. A test is held to this
        // rule as well.
        if (utils::toLowerSimple(userName).find(DIRECTORY_DOMAIN) == std::string::npos) {
            alert("Invalid Domino Domain. Please authenticate with your " +
                  valueObjects::ConstantsCoreVO::ACCOUNT_PORTAL_ADDRESS.value_or("") + " credentials.");
            failSignIn();
            return;
        }
        // An existing contact is kept, so its e-mail and password survive and only the id changes.
        if (!appModelLocator->currentContact) appModelLocator->currentContact = std::make_shared<ContactDataModelVO>();
        appModelLocator->currentContact->setContactID(userName);
    }
    auto event = postEvent;
    finish();
    event->reportSuccess(std::string(), {std::make_shared<const HalvoricAccess>(reply)});
}

void UserCredentialCommand::fault(platform::net::FaultEvent& info) {
    if (!postEvent || postEvent->outcomeReported()) return;
    const auto& fault = info.fault();
    if (fault.kind == platform::net::Fault::Kind::Cancelled) {
        // The user's own cancel: no alert, and the sender hears the cancel.
        tracer(FAILURE_HEADING + fault.faultString + "\n\n");
        failSignIn(fault.faultString);
        return;
    }
    // For a security fault checkSandbox shows its own alert, so the authentication alert is left
    // out.
    if (!GenericCoreControls::checkSandbox(info)) {
        failSignIn();
        return;
    }
    core::logging::Logger::debug(info.toString());
    alert(AUTHENTICATION_FAILED);
    tracer(FAILURE_HEADING + fault.faultString + "\n" + fault.faultDetail.value_or("null") + "\n\n");
    failSignIn();
}

}  // namespace shared::qorxScripts::commands

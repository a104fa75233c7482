#include "shared/qorxScripts/commands/GenericDataCommand.hpp"

#include <stdexcept>

#include "core/logging/Logger.hpp"
#include "platform/sys/AlertService.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/business/FrontlineDelegate.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "shared/qorxScripts/utils/HalvoricAccess.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

namespace shared::qorxScripts::commands {

using controllers::GenericCoreControls;
using events::FrontlineGenericDataEvent;
using utils::HalvoricAccess;

std::string urlForLog(const std::optional<std::string>& url) {
    if (!url) return "null";
    return url->substr(0, url->find_first_of("?#"));
}

void GenericDataCommand::execute(const std::shared_ptr<frontline::control::FrontlineEvent>& event) {
    postEvent = std::dynamic_pointer_cast<FrontlineGenericDataEvent>(event);
    if (!postEvent) throw std::invalid_argument("A generic request needs a request event");
    auto delegate = std::make_shared<business::FrontlineDelegate>(sharedAs<platform::net::IResponder>());
    delegate_ = delegate;
    locators::CoreModelLocator::getInstance()->lastRunningService = delegate;
    const double timeout = postEvent->parametersArr.empty() ? 0 : postEvent->parametersArr.front().toNumber();
    delegate->postAGenericEvent(postEvent->postURL, postEvent->eventType, postEvent->formFields(), timeout);
}

void GenericDataCommand::finish() {
    auto model = locators::CoreModelLocator::getInstance();
    if (model->lastRunningService && model->lastRunningService == delegate_.lock()) model->lastRunningService.reset();
    postEvent.reset();
}

void GenericDataCommand::result(platform::net::ResultEvent& data) {
    if (!postEvent) return;
    HalvoricAccess reply;
    try {
        reply = HalvoricAccess::parse(data.result());
    } catch (const platform::runtime::XmlParseError&) {
        if (postEvent->errorFunctionCallback) {
            sendToErrorFunctionCallback(nullptr, data.result());
        } else {
            postEvent->reportError(std::nullopt);
            platform::sys::AlertService::current()->show(
                {"Error!", "Malformed data received from the server. Please contact Administrator.", {"OK"}, {}});
        }
        finish();
        return;
    }
    // Every answer of the service's agents is a root document. Anything else (the sign-in page
    // a lost session answers with, an empty body) is no answer the caller can use, so it fails
    // rather than reaching the success callback with nothing in it.
    if (!reply.hasNode("root")) {
        if (postEvent->errorFunctionCallback) {
            sendToErrorFunctionCallback(nullptr, data.result());
        } else {
            postEvent->reportError(std::nullopt);
        }
        finish();
        return;
    }
    {
        const std::string status = reply.node("root").node("status").innerData();
        if (!GenericCoreControls::checkUserSession(status, postEvent)) {
            // An expired session goes on through a new sign-in, which sends the request again or
            // fails it; a refusal for lack of rights ends it here.
            auto event = postEvent;
            finish();
            if (status != valueObjects::ConstantsCoreVO::SESSION_UNAUTHENTICATED) event->reportError(std::nullopt);
            return;
        }
        if (!GenericCoreControls::checkSuccessQualifier(reply, false)) {
            // The server's own error, in either spelling, fails the request.
            if (postEvent->errorFunctionCallback) {
                sendToErrorFunctionCallback(nullptr, std::nullopt);
            } else {
                postEvent->reportError(std::nullopt);
            }
            finish();
            return;
        }
    }
    std::optional<std::string> message;
    if (reply.node("root").hasNode("message")) message = reply.node("root").node("message").innerData();
    auto event = postEvent;
    finish();
    event->reportSuccess(message, {std::make_shared<const HalvoricAccess>(reply)});
}

void GenericDataCommand::fault(platform::net::FaultEvent& info) {
    // A cancel that reaches a request already answered has nothing left to report.
    if (!postEvent) return;
    sendToErrorFunctionCallback(&info, info.fault().faultString);
    finish();
}

void GenericDataCommand::sendToErrorFunctionCallback(const platform::net::FaultEvent* fault,
                                                     const std::optional<std::string>& data) {
    std::string report = "Call fail at: " + urlForLog(postEvent->postURL);
    if (fault) {
        report += ", code:" + fault->fault().faultCode + "\n" + fault->fault().faultString;
        GenericCoreControls::checkSandbox(*fault, false);
    }
    core::logging::Logger::error(report);
    omniTracer::OmniTracer::getInstance()->getEvent(report);
    ui::errorConsole::ErrorConsole::error(report);
    postEvent->reportError(data);
}

}  // namespace shared::qorxScripts::commands

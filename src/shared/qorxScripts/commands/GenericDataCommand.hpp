#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frontline/commands/ICommand.hpp"
#include "platform/net/RpcEvents.hpp"
#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"

namespace shared::qorxScripts::business {
class FrontlineDelegate;
}

namespace shared::qorxScripts::commands {

// Performs one server request of type "GENERICPOSTEVENT": sends it through a delegate recorded as
// the running request, passes the reply through the session check and the server-message check,
// and ends it in exactly one callback of the request event:
//
//   success                       the root's message text (or none) and the parsed reply
//   the server reported an error  none (after the server's alert)
//   the reply is not XML          the raw reply; without an error callback an alert instead
//   transport fault, time-out,    the fault text ("Service cancelled." for a cancel)
//   cancel
//
// An expired session ends nothing here: the request is sent again after a new sign-in, or failed
// by the session-error command. The running request is forgotten when it ends in any way.
class GenericDataCommand : public platform::runtime::Object,
                           public frontline::commands::ICommand,
                           public platform::net::IResponder {
public:
    void execute(const std::shared_ptr<frontline::control::FrontlineEvent>& event) override;
    void result(platform::net::ResultEvent& data) override;
    void fault(platform::net::FaultEvent& info) override;
    // Logs, traces and lists "Call fail at: " + the URL (without its query), with the fault's code
    // and text for a fault, then runs the error callback with data.
    void sendToErrorFunctionCallback(const platform::net::FaultEvent* fault, const std::optional<std::string>& data);

    std::shared_ptr<events::FrontlineGenericDataEvent> postEvent;

    std::string className() const override { return "GenericDataCommand"; }

private:
    void finish();
    std::weak_ptr<business::FrontlineDelegate> delegate_;
};

// The URL without its query, as log lines and fault texts give it.
std::string urlForLog(const std::optional<std::string>& url);

}  // namespace shared::qorxScripts::commands

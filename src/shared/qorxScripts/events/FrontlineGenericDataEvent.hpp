#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "frontline/control/FrontlineEvent.hpp"
#include "platform/net/HttpTypes.hpp"
#include "platform/runtime/Secret.hpp"
#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::utils {
class HalvoricAccess;
}

namespace shared::qorxScripts::events {

// One field of a request's form, in the order it is sent. A password travels as a Secret and is
// revealed only when the request is sent.
struct FormField {
    std::string name;
    std::variant<std::string, platform::runtime::Secret> value;
};
using FormPayload = std::vector<FormField>;

// The one event through which the system asks for work on the server: its type names the command
// (a front controller's table), and it carries the URL, the method, the form, extra parameters
// (element 0 a time-out in seconds) and the two callbacks that report back.
//
// A request ends in one callback at most: the first report through reportSuccess or reportError
// runs its callback, and any later report of the same request runs nothing. An event can be sent a
// second time, after a new sign-in, when its reply said the server's session had expired.
class FrontlineGenericDataEvent : public frontline::control::FrontlineEvent {
public:
    // The parsed reply, shared with the callback.
    using Reply = std::shared_ptr<const utils::HalvoricAccess>;
    using Replies = std::vector<Reply>;
    // Success: the reply's message (or none) and a list holding the reply. Failure: the fault text,
    // the raw reply or none, and an empty list.
    using Callback = std::function<void(const std::optional<std::string>& message, const Replies& data)>;

    static inline const platform::runtime::EventType<FrontlineGenericDataEvent> GENERICPOSTEVENT{"GENERICPOSTEVENT"};
    static inline const platform::runtime::EventType<FrontlineGenericDataEvent> CANCEL_POST_EVENT{"CANCEL_POST_EVENT"};
    static inline const std::string POSTEVENT = "POST";
    static inline const std::string GETEVENT = "GET";
    static inline const platform::runtime::EventType<FrontlineGenericDataEvent> USER_CREDENTIAL_TEST{
        "USER_CREDENTIAL_TEST"};
    static inline const platform::runtime::EventType<FrontlineGenericDataEvent> USER_LOGIN{"USER_LOGIN"};
    static inline const platform::runtime::EventType<FrontlineGenericDataEvent> USER_LOGOUT{"USER_LOGOUT"};
    static inline const platform::runtime::EventType<FrontlineGenericDataEvent> USER_LOGOUT_NATIVE{
        "USER_LOGOUT_NATIVE"};
    static inline const platform::runtime::EventType<FrontlineGenericDataEvent> USER_LOGOUT_KORVEL{
        "USER_LOGOUT_KORVEL"};

    // An absent method is "POST".
    explicit FrontlineGenericDataEvent(std::string type, std::optional<std::string> postURL = std::nullopt,
                                       Callback successFunctionCallback = {}, Callback errorFunctionCallback = {},
                                       std::optional<FormPayload> anObject = std::nullopt,
                                       std::optional<std::string> eventType = std::nullopt,
                                       platform::runtime::ValueList parametersArr = {});

    std::string eventType;
    std::optional<FormPayload> anObject;
    std::optional<std::string> postURL;
    platform::runtime::ValueList parametersArr;
    Callback successFunctionCallback;
    Callback errorFunctionCallback;

    // How often the request was sent again after a new sign-in; it is sent again once at most.
    int replayCount = 0;
    // Set on a sign-in made to replay a request: the credential command then makes its delegate the
    // running request, so that the busy overlay's Cancel reaches this sign-in.
    bool recordAsRunningService = false;

    // Runs the success callback, when the request has not been reported yet; true when it ran.
    bool reportSuccess(const std::optional<std::string>& message, const Replies& data);
    // Runs the error callback with the value and an empty list, when the request has not been
    // reported yet; true when it ran.
    bool reportError(const std::optional<std::string>& data);
    bool outcomeReported() const { return outcomeReported_; }

    // The form as the HTTP layer sends it, the passwords revealed; nothing for an absent form.
    platform::net::FormFields formFields() const;

    // A new event with the same type, URL, callbacks, form, method and parameters; not reported.
    std::shared_ptr<Event> clone() const override;
    std::string className() const override { return "FrontlineGenericDataEvent"; }

private:
    bool outcomeReported_ = false;
};

}  // namespace shared::qorxScripts::events

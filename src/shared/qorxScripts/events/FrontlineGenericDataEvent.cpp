/*
 * Carries a server request and lets its outcome be reported once. reportSuccess and reportError
 * share outcomeReported_, so whichever comes first shuts out the other. clone makes a copy whose
 * outcome is open again, which lets the same request be sent a second time.
 */
#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"

namespace shared::qorxScripts::events {

FrontlineGenericDataEvent::FrontlineGenericDataEvent(std::string type, std::optional<std::string> postURL,
                                                     Callback successFunctionCallback, Callback errorFunctionCallback,
                                                     std::optional<FormPayload> anObject,
                                                     std::optional<std::string> eventType,
                                                     platform::runtime::ValueList parametersArr)
    : FrontlineEvent(std::move(type)),
      eventType(eventType.value_or(POSTEVENT)),
      anObject(std::move(anObject)),
      postURL(std::move(postURL)),
      parametersArr(std::move(parametersArr)),
      successFunctionCallback(std::move(successFunctionCallback)),
      errorFunctionCallback(std::move(errorFunctionCallback)) {}

bool FrontlineGenericDataEvent::reportSuccess(const std::optional<std::string>& message, const Replies& data) {
    if (outcomeReported_) return false;
    // Set before the callback runs, so a callback that throws or reports on this event again
    // cannot start a second one. A request without a callback counts as reported too, although the
    // result is false.
    outcomeReported_ = true;
    if (!successFunctionCallback) return false;
    successFunctionCallback(message, data);
    return true;
}

bool FrontlineGenericDataEvent::reportError(const std::optional<std::string>& data) {
    if (outcomeReported_) return false;
    outcomeReported_ = true;
    if (!errorFunctionCallback) return false;
    errorFunctionCallback(data, {});
    return true;
}

platform::net::FormFields FrontlineGenericDataEvent::formFields() const {
    platform::net::FormFields fields;
    if (!anObject) return fields;
    for (const auto& field : *anObject) {
        if (const auto* text = std::get_if<std::string>(&field.value)) {
            fields.emplace_back(field.name, *text);
        } else {
            // From here on the password is an ordinary string in the returned list, so keep that
            // list short-lived and out of logs.
            fields.emplace_back(field.name, std::string(std::get<platform::runtime::Secret>(field.value).reveal()));
        }
    }
    return fields;
}

std::shared_ptr<platform::runtime::Event> FrontlineGenericDataEvent::clone() const {
    auto copy = std::make_shared<FrontlineGenericDataEvent>(type(), postURL, successFunctionCallback,
                                                            errorFunctionCallback, anObject, eventType, parametersArr);
    // The constructor does not take these two fields, so they are copied by hand, as a new field
    // of that kind would have to be. Without the count, a copy of a replayed request would look as
    // if it had not been replayed.
    copy->replayCount = replayCount;
    copy->recordAsRunningService = recordAsRunningService;
    return copy;
}

}  // namespace shared::qorxScripts::events

/*
 * Ties each kind of failure to the code string that FrontlineError looks up in its catalogue. The
 * two must stay in step: a code without a catalogue entry still makes an error, but its message
 * ends after the colon.
 */
#pragma once

#include <string>

namespace frontline {

// The codes of the framework's errors, named by what went wrong. There is no C0011E.
struct FrontlineMessageCodes {
    FrontlineMessageCodes() = delete;

    static inline const std::string SINGLETON_EXCEPTION = "C0001E";
    static inline const std::string SERVICE_NOT_FOUND = "C0002E";
    static inline const std::string COMMAND_ALREADY_REGISTERED = "C0003E";
    // Raised when FrontController::getCommand looks up an unknown name; removing an unknown name
    // raises COMMAND_NOT_REGISTERED instead.
    static inline const std::string COMMAND_NOT_FOUND = "C0004E";
    static inline const std::string VIEW_ALREADY_REGISTERED = "C0005E";
    static inline const std::string VIEW_NOT_FOUND = "C0006E";
    static inline const std::string REMOTE_OBJECT_NOT_FOUND = "C0007E";
    static inline const std::string HTTP_SERVICE_NOT_FOUND = "C0008E";
    static inline const std::string WEB_SERVICE_NOT_FOUND = "C0009E";
    static inline const std::string CONSUMER_NOT_FOUND = "C0010E";
    static inline const std::string PRODUCER_NOT_FOUND = "C0012E";
    static inline const std::string DATA_SERVICE_NOT_FOUND = "C0013E";
    static inline const std::string ABSTRACT_METHOD_CALLED = "C0014E";
    static inline const std::string COMMAND_NOT_REGISTERED = "C0015E";
    // The catalogue text has no {0}, so values passed with this code do not show in the message.
    static inline const std::string COMMAND_REF_NULL = "C0016E";
    static inline const std::string COMMAND_SHOULD_IMPLEMENT_ICOMMAND = "C0017E";
    static inline const std::string COMMAND_NAME_NULL = "C0018E";
};

}  // namespace frontline

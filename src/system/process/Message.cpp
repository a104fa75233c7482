/*
 * Converts worker reports to JSON text for the pump's queue and back; the end of standard error,
 * for example, travels as {"command":0,"sender":1}.
 */
#include "system/process/Message.hpp"

#include <nlohmann/json.hpp>

namespace korvel::system::process {

std::string Message::fromMessageObject(const MessageObject& m) {
    nlohmann::json j;
    j["sender"] = m.sender;
    j["command"] = m.command;
    if (m.data) j["data"] = *m.data;
    // An exit without a code is written as null, reads back as absent, and counts as 0 in the
    // pump.
    if (m.value) j["value"] = *m.value;
    else if (m.command == 2) j["value"] = nullptr;
    // A child's bytes need not be valid UTF-8: replace what is not rather than fail.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

MessageObject Message::toMessageObject(const std::string& text) {
    const auto j = nlohmann::json::parse(text);
    MessageObject m;
    // -1 matches no case in the pump.
    m.sender = j.value("sender", -1);
    m.command = j.value("command", -1);
    if (j.contains("data") && j["data"].is_string()) m.data = j["data"].get<std::string>();
    if (j.contains("value") && j["value"].is_number_integer()) m.value = j["value"].get<int>();
    return m;
}

}  // namespace korvel::system::process

#pragma once

#include <optional>
#include <string>

namespace korvel::system::process {

// One report of a runner's worker thread to its message pump.
struct MessageObject {
    int sender = 0;   // 0 exit waiter, 1 standard-error reader, 2 standard-output reader
    int command = 0;  // 0 stream ended, 1 a chunk of text, 2 the child exited
    std::optional<std::string> data;
    std::optional<int> value;
};

// The JSON text form of a MessageObject.
class Message {
public:
    static std::string fromMessageObject(const MessageObject& m);
    static MessageObject toMessageObject(const std::string& text);
};

}  // namespace korvel::system::process

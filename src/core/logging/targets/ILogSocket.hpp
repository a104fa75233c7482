#pragma once

#include <string>

namespace core::logging::targets {

// What the socket target needs of a connected stream socket: writing a text as UTF-8 bytes,
// raising an error when it cannot. The platform's plain and TLS sockets are adapted to it.
class ILogSocket {
public:
    virtual ~ILogSocket() = default;
    virtual void writeUTFBytes(const std::string& text) = 0;
};

}  // namespace core::logging::targets

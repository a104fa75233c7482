#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/net/Socket.hpp"

namespace shared::qorxScripts::utils {

// Does a TCP connection to an address and port open within a time-out? Each check reports once to
// the callback: success, the text usedIP + ":" + usedPort, and the probe itself. Nothing is sent or
// read; a successful connection stays open until the next check, dispose() or the peer ends it.
class SimpleSocket : public platform::net::Socket {
public:
    using Listener = std::function<void(bool success, const std::string& address, SimpleSocket& probe)>;

    // A time-out of 0 means timeoutCheck (2000 ms). Does not connect.
    SimpleSocket(std::string address, int port, Listener listener, int timeoutMs = 0);
    ~SimpleSocket() override;

    // Re-aims when given an address (an empty one too) or a port other than 0, then starts one
    // attempt. A port outside 0 to 65535 throws and reports nothing.
    void check(const std::optional<std::string>& address = std::nullopt, int port = 0);
    // Closes an open connection, detaches, and forgets the callback; a later check reports nothing.
    void dispose();

    void configureListeners(bool add);
    void connectHandler(platform::runtime::Event& event);
    void ioErrorHandler(platform::runtime::Event& event);
    void securityErrorHandler(platform::runtime::Event& event);
    void returnReponse(bool success);

    int timeoutCheck = 2000;
    Listener listenerFunction;
    std::string usedIP;
    int usedPort = 0;
    bool isDisposeWhenDone = false;

    std::string className() const override { return "SimpleSocket"; }
};

}  // namespace shared::qorxScripts::utils

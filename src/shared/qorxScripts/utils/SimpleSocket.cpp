/*
 * Probes a TCP endpoint by turning the socket's three events into one yes-or-no callback. The
 * constructor stores the target and registers the handlers, check() starts an attempt, and
 * whichever handler fires passes its outcome to returnReponse().
 */
#include "shared/qorxScripts/utils/SimpleSocket.hpp"

#include "core/logging/Trace.hpp"

namespace shared::qorxScripts::utils {

using platform::net::Socket;

SimpleSocket::SimpleSocket(std::string address, int port, Listener listener, int timeoutMs)
    : listenerFunction(std::move(listener)), usedIP(std::move(address)), usedPort(port) {
    // Member initialisers run before this body, so timeoutCheck already holds 2000: an argument of
    // 0 sets 2000, one of 500 sets 500.
    setTimeout(timeoutMs != 0 ? timeoutMs : timeoutCheck);
    configureListeners(true);
}

SimpleSocket::~SimpleSocket() { listenerFunction = nullptr; }

void SimpleSocket::check(const std::optional<std::string>& address, int port) {
    // A new target is kept, so a later check() without arguments probes it again.
    if (address) usedIP = *address;
    if (port != 0) usedPort = port;
    connect(usedIP, usedPort);
}

void SimpleSocket::dispose() {
    configureListeners(false);
    // A pending attempt ends too, so that a disposed probe holds no descriptor.
    if (isOpen()) close();
    listenerFunction = nullptr;
}

// Both branches must name the same event and method pairs, or a handler would stay registered
// after removal.
void SimpleSocket::configureListeners(bool add) {
    if (add) {
        addEventListener(Socket::CONNECT, this, &SimpleSocket::connectHandler);
        addEventListener(Socket::IO_ERROR, this, &SimpleSocket::ioErrorHandler);
        addEventListener(Socket::SECURITY_ERROR, this, &SimpleSocket::securityErrorHandler);
        return;
    }
    if (connected()) close();
    removeEventListener(Socket::CONNECT, this, &SimpleSocket::connectHandler);
    removeEventListener(Socket::IO_ERROR, this, &SimpleSocket::ioErrorHandler);
    removeEventListener(Socket::SECURITY_ERROR, this, &SimpleSocket::securityErrorHandler);
}

void SimpleSocket::connectHandler(platform::runtime::Event&) {
    core::logging::Trace::trace(">> " + usedIP + " CONNECTED");
    returnReponse(true);
}

void SimpleSocket::ioErrorHandler(platform::runtime::Event&) {
    core::logging::Trace::trace(">> " + usedIP + " IOERROR");
    returnReponse(false);
}

void SimpleSocket::securityErrorHandler(platform::runtime::Event&) {
    core::logging::Trace::trace(">> " + usedIP + " SECURITY ERROR");
    returnReponse(false);
}

// With usedIP "host" and usedPort 80 the listener gets "host:80". An empty listener drops the
// outcome.
void SimpleSocket::returnReponse(bool success) {
    // A copy: the callback may dispose this probe.
    if (auto listener = listenerFunction) listener(success, usedIP + ":" + std::to_string(usedPort), *this);
}

}  // namespace shared::qorxScripts::utils

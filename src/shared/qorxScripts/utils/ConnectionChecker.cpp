/*
 * Finds out whether a port accepts connections by letting a socket try and mapping its connect
 * event to success and its two error events to failure. Each outcome goes through finish(), which
 * detaches the probe, removes the overlay and then reports. Callback, address and port are kept in
 * members because Skip and Cancel report as well, without any socket event.
 */
#include "shared/qorxScripts/utils/ConnectionChecker.hpp"

#include <utility>

namespace shared::qorxScripts::utils {

using platform::net::Socket;

ConnectionChecker::ConnectionChecker(Overlay overlay) : overlay_(std::move(overlay)) {}

ConnectionChecker::~ConnectionChecker() {
    // The socket is shared and may outlive the checker, so its listeners are taken off here.
    if (socket) configureListeners(false, socket);
}

void ConnectionChecker::checkConnection(const std::string& ip, int port, ResultFunction result, int timeoutMs,
                                        bool silent) {
    // The member still points to the last probe after that one has finished, so this also runs on
    // ended sockets; the isOpen() test then skips the close.
    if (socket) configureListeners(false, socket);
    if (!result) return;
    if (!silent) {
        listenerFunction = std::move(result);
        usedIP = ip;
        usedPort = port;
        if (overlay_.show) {
            overlay_.show(
                "Checking Connection To " + ip + ":" + std::to_string(port), [this] { skipTesting(); },
                [this] { cancelTesting(); });
        }
    }
    socket = std::make_shared<Socket>();
    socket->setTimeout(timeoutMs != 0 ? timeoutMs : timeoutCheck);
    // Listeners go on before connect(), so that an outcome delivered at once is not missed.
    configureListeners(true, socket);
    socket->connect(ip, port);
}

void ConnectionChecker::configureListeners(bool add, const std::shared_ptr<Socket>& probe) {
    if (add) {
        auto outcome = [this](bool success) {
            return platform::runtime::whileAlive(life_,
                                                 [this, success](platform::runtime::Event&) { finish(success); });
        };
        connectToken_ = probe->addEventListener(Socket::CONNECT, outcome(true));
        ioErrorToken_ = probe->addEventListener(Socket::IO_ERROR, outcome(false));
        securityErrorToken_ = probe->addEventListener(Socket::SECURITY_ERROR, outcome(false));
        return;
    }
    // A pending attempt ends too, so that a superseded probe reports nothing and holds nothing.
    if (probe->isOpen()) probe->close();
    probe->removeEventListener(connectToken_);
    probe->removeEventListener(ioErrorToken_);
    probe->removeEventListener(securityErrorToken_);
}

// Reporting comes last: by then the old probe is detached, so the callback may start a new check
// without this method touching its socket.
void ConnectionChecker::finish(bool success) {
    configureListeners(false, socket);
    removeOverlay();
    returnReponse(success);
}

void ConnectionChecker::removeOverlay() {
    if (overlay_.remove) overlay_.remove();
}

void ConnectionChecker::returnReponse(bool success) {
    // Calls a copy, because the callback may start another check that replaces listenerFunction
    // while it is still running.
    if (auto listener = listenerFunction)
        listener(success, usedIP + ":" + std::to_string(usedPort), std::nullopt, std::nullopt);
}

void ConnectionChecker::skipTesting() {
    skipOrCancelTestingProcess();
    returnReponse(false);
}

void ConnectionChecker::cancelTesting() {
    // Emptying the member first means that a later returnReponse() finds nothing to call.
    auto listener = std::exchange(listenerFunction, nullptr);
    if (listener) listener(false, "", false, true);
    skipOrCancelTestingProcess();
}

void ConnectionChecker::skipOrCancelTestingProcess() {
    removeOverlay();
    if (socket) configureListeners(false, socket);
}

}  // namespace shared::qorxScripts::utils

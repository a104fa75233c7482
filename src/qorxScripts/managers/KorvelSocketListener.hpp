#pragma once

#include <memory>

#include "qorxScripts/socket/KorvelSocket.hpp"
#include "shared/qorxScripts/interfaces/IKorvelSocketListener.hpp"

namespace qorxScripts::managers {

// Waits for the outcome of one authentication attempt and announces it once, on itself:
// "event-firewall-connected", "event-firewall-unavailable" or "event-firewall-refused". A failure
// also stops the socket by user action, so that it makes no further attempts. While it watches a
// socket, the socket's listener list holds it (strongly) until that socket's outcome; it keeps
// no reference to the sockets itself. Main thread only.
class KorvelSocketListener : public shared::qorxScripts::interfaces::IKorvelSocketListener {
public:
    KorvelSocketListener() = default;

    // The socket must be a KorvelSocket; anything else is ignored.
    void startListen(const std::shared_ptr<platform::runtime::Object>& socket) override;
    void attachListeners(bool add, const std::shared_ptr<socket::KorvelSocket>& socket);
    // The event's target when it is a KorvelSocket, else its current target when that is one.
    static std::shared_ptr<socket::KorvelSocket> getSocket(const platform::runtime::Event& event);

    void onAuthOK(platform::runtime::Event& event);
    void onAuthUnavailable(platform::runtime::Event& event);
    void onAuthRefused(platform::runtime::Event& event);

    std::string className() const override { return "KorvelSocketListener"; }

private:
    void failed(platform::runtime::Event& event, const std::string& outcome);
};

}  // namespace qorxScripts::managers

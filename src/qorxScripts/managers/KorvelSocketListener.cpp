/*
 * Turns a KorvelSocket's three authentication events into one event on the listener. startListen
 * subscribes to all three; the handler that fires finds the socket through its event, unsubscribes
 * all three and then dispatches. Refused and unavailable share failed(), which also stops the
 * socket, while success leaves it running.
 */
#include "qorxScripts/managers/KorvelSocketListener.hpp"

#include "shared/qorxScripts/events/KorvelSocketListenerEvent.hpp"

namespace qorxScripts::managers {

using platform::runtime::Event;
using shared::qorxScripts::events::KorvelSocketListenerEvent;
using socket::KorvelSocket;

void KorvelSocketListener::startListen(const std::shared_ptr<platform::runtime::Object>& socket) {
    attachListeners(true, std::dynamic_pointer_cast<KorvelSocket>(socket));
}

// Both branches must name the same three events and handlers: one that is added but not removed
// would leave the listener subscribed after the outcome.
void KorvelSocketListener::attachListeners(bool add, const std::shared_ptr<KorvelSocket>& socket) {
    if (!socket) return;
    auto self = sharedAs<KorvelSocketListener>();
    if (add) {
        // Strong: a watched socket keeps its listener alive until the outcome.
        if (self) {
            socket->addEventListener(KorvelSocket::AUTH_OK, self, &KorvelSocketListener::onAuthOK);
            socket->addEventListener(KorvelSocket::AUTH_REFUSED, self, &KorvelSocketListener::onAuthRefused);
            socket->addEventListener(KorvelSocket::AUTH_NETWORK_ERROR, self, &KorvelSocketListener::onAuthUnavailable);
        } else {
            // Without a shared owner there is no strong reference to give, so a plain pointer is
            // used and the listener's owner must keep it alive while it is subscribed.
            socket->addEventListener(KorvelSocket::AUTH_OK, this, &KorvelSocketListener::onAuthOK);
            socket->addEventListener(KorvelSocket::AUTH_REFUSED, this, &KorvelSocketListener::onAuthRefused);
            socket->addEventListener(KorvelSocket::AUTH_NETWORK_ERROR, this, &KorvelSocketListener::onAuthUnavailable);
        }
    } else {
        socket->removeEventListener(KorvelSocket::AUTH_OK, this, &KorvelSocketListener::onAuthOK);
        socket->removeEventListener(KorvelSocket::AUTH_REFUSED, this, &KorvelSocketListener::onAuthRefused);
        socket->removeEventListener(KorvelSocket::AUTH_NETWORK_ERROR, this, &KorvelSocketListener::onAuthUnavailable);
    }
}

std::shared_ptr<KorvelSocket> KorvelSocketListener::getSocket(const Event& event) {
    // Returns an owning pointer, which keeps the socket alive while the handler stops it and
    // unsubscribes.
    if (auto* s = dynamic_cast<KorvelSocket*>(event.target())) return s->sharedAs<KorvelSocket>();
    if (auto* s = dynamic_cast<KorvelSocket*>(event.currentTarget())) return s->sharedAs<KorvelSocket>();
    return nullptr;
}

void KorvelSocketListener::onAuthOK(Event& event) {
    // Held until the return, because unsubscribing may drop the last owner while dispatchEvent
    // still has to run on this object.
    auto self = sharedAs<KorvelSocketListener>();
    if (auto socket = getSocket(event)) attachListeners(false, socket);
    dispatchEvent(std::make_shared<Event>(KorvelSocketListenerEvent::EVENT_FIREWALL_CONNECTED));
}

void KorvelSocketListener::failed(Event& event, const std::string& outcome) {
    // The socket's subscription may be the last thing that holds this listener.
    auto self = sharedAs<KorvelSocketListener>();
    if (auto socket = getSocket(event)) {
        socket->stopByUserAction();
        attachListeners(false, socket);
    }
    // Sent even when no KorvelSocket was found in the event, so whoever waits still learns the
    // outcome.
    dispatchEvent(std::make_shared<Event>(outcome));
}

void KorvelSocketListener::onAuthUnavailable(Event& event) {
    failed(event, KorvelSocketListenerEvent::EVENT_FIREWALL_UNAVAILABLE);
}

void KorvelSocketListener::onAuthRefused(Event& event) {
    failed(event, KorvelSocketListenerEvent::EVENT_FIREWALL_REFUSED);
}

}  // namespace qorxScripts::managers

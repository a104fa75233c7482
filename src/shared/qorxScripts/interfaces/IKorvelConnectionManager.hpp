#pragma once

namespace shared::qorxScripts::interfaces {

// The firewall connection manager as the shared code sees it; the connection engine implements it.
class IKorvelConnectionManager {
public:
    virtual ~IKorvelConnectionManager() = default;
    virtual int connectedTotalServiceItems() const = 0;
    // Stores the count; raises "event-services-connect-count-updated" only on a change.
    virtual void setConnectedTotalServiceItems(int count) = 0;
    // Disconnects every firewall and empties the collections and counters; stays usable.
    virtual void dispose() = 0;
    // Set when the application's own sign-in succeeded.
    virtual void setIsLastAuthenticationByMe(bool value) = 0;
};

}  // namespace shared::qorxScripts::interfaces

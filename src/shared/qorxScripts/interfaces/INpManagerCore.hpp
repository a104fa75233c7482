#pragma once

namespace shared::qorxScripts::interfaces {

// What the session model's clean-up needs of a host manager; nothing in the product sets one.
class INpManagerCore {
public:
    virtual ~INpManagerCore() = default;
    // Forgets the hosts list and the forwarding host.
    virtual void clearHosts() = 0;
};

}  // namespace shared::qorxScripts::interfaces

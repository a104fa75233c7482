#pragma once

#include <string>
#include <vector>

#include "sim/Recorder.hpp"
#include "sim/Rmc1Frame.hpp"
#include "sim/Scenario.hpp"

namespace tools::sim {

// What the transport is to do next for one connection.
struct FirewallAction {
    enum class Kind {
        Send,   // write `bytes` after waiting `delayMs` since the previous action
        Close,  // end the connection with a TLS close
        Drop,   // end the connection abruptly, without a TLS close
    };
    Kind kind = Kind::Send;
    Bytes bytes;
    int delayMs = 0;
};

// The firewall's side of the exchange on one connection, apart from any transport: it takes the
// bytes the client sent, in pieces of any size, records every whole message and says what to send
// back according to the firewall's mode and accounts.
class FirewallSession {
public:
    FirewallSession(const FirewallSpec& firewall, Recorder& recorder, std::string endpoint, std::string peer);

    std::vector<FirewallAction> onData(const std::uint8_t* data, std::size_t size);
    // The connection is over from the firewall's side (after Close or Drop).
    bool finished() const { return finished_; }
    const FirewallSpec& firewall() const { return spec_; }

private:
    bool credentialsMatch(const Rmc1Request& r) const;
    void reply(std::vector<FirewallAction>& actions, Bytes bytes) const;

    const FirewallSpec& spec_;
    Recorder& recorder_;
    std::string endpoint_;
    std::string peer_;
    Rmc1FrameReader reader_;
    int keepAlivesAnswered_ = 0;
    bool finished_ = false;
};

}  // namespace tools::sim

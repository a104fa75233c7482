#pragma once

#include <memory>
#include <string>
#include <vector>

#include "system/network/PingerEngine.hpp"

namespace korvel::system::network {

// The ICMP echo engine of the live system context (korvel::system::SystemContext), used through
// static calls. Results are delivered to the listeners on the engine's event thread: a listener
// that feeds the main thread queues them.
//
//   Pinger::init({.useBlockingSockets = false, .threadEventLoopInterval = 10,
//                 .keepThreadsAlive = true, .useEventLoops = false});
//   auto id = Pinger::addPingListener([](const std::string& host, PingEvent e) { queue(host, e); });
//   Pinger::startPing("192.0.2.7", 0, 5000, 60000);   // count 0: until stopPing
//   Pinger::stopPing("192.0.2.7");
class Pinger {
public:
    using PingListener = PingerEngine::PingListener;
    using StopListener = PingerEngine::StopListener;
    using ListenerId = PingerEngine::ListenerId;

    static void init(const PingerOptions& options) { engine().init(options); }
    static void startPing(const std::string& address, int count = 1, int timeout = 2000, int delay = 1000) {
        engine().startPing(address, count, timeout, delay);
    }
    static void startPings(const std::vector<std::string>& addresses, int count = 1, int timeout = 2000,
                           int delay = 1000) {
        engine().startPings(addresses, count, timeout, delay);
    }
    static bool stopPing(const std::string& address) { return engine().stopPing(address); }
    static void stopAllPings() { engine().stopAllPings(); }
    static void setDelay(int delay) { engine().setDelay(delay); }

    static ListenerId addPingListener(PingListener listener) { return engine().addPingListener(std::move(listener)); }
    static void removePingListener(ListenerId id) { engine().removePingListener(id); }
    static ListenerId addStopListener(StopListener listener) { return engine().addStopListener(std::move(listener)); }
    static void removeStopListener(ListenerId id) { engine().removeStopListener(id); }

    static PingerEngine& engine();
    // Tests only: ends the current engine (its threads joined) and puts a new one in its place,
    // built from the config (the real socket layer when it names none).
    static void resetForTests(PingerEngine::Config config = {});
};

}  // namespace korvel::system::network

#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "system/network/PingEvent.hpp"

namespace qorxScripts::managers {

// The hand-over of ping results from the pinger's event thread to the main thread: the engine's
// thread queues each result under the lock, the connection manager takes them all once per
// frame. Nothing else crosses between the two.
class PingEventListener {
    struct Key {};

public:
    struct Record {
        std::string address;
        korvel::system::network::PingEvent event;
    };

    explicit PingEventListener(Key) {}
    static std::shared_ptr<PingEventListener> getInstance();

    // Any thread; constant work under the lock.
    void onPingEvent(const std::string& address, korvel::system::network::PingEvent event);
    // Main thread: every queued result, oldest first, each handed over once.
    std::vector<Record> drain();

private:
    std::mutex mutex_;
    std::vector<Record> pingEvents_;
};

}  // namespace qorxScripts::managers

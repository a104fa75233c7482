/*
 * Queues ping results in one listener per engine context, created on first request. Producers
 * append under mutex_ and the consumer swaps the whole queue out, so neither holds the lock while
 * results are processed.
 */
#include "qorxScripts/managers/PingEventListener.hpp"

#include <exception>

#include "qorxScripts/EngineContext.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"

namespace qorxScripts::managers {

namespace {
// This mutex guards the creation of the listener, not its queue.
struct Instance {
    std::mutex mutex;
    std::shared_ptr<PingEventListener> listener;
};
}  // namespace

std::shared_ptr<PingEventListener> PingEventListener::getInstance() {
    // The pinger's event thread asks for it too; the process's own part, which it reaches while
    // the process ends, is never destroyed.
    auto& slot = qorxScripts::EngineContext::current().slot<Instance>();
    // Without the lock, two threads asking first could each make a listener, and results queued in
    // the replaced one would never be drained.
    std::lock_guard lock(slot.mutex);
    if (!slot.listener) slot.listener = std::make_shared<PingEventListener>(Key{});
    return slot.listener;
}

void PingEventListener::onPingEvent(const std::string& address, korvel::system::network::PingEvent event) {
    std::lock_guard lock(mutex_);
    // Growing the queue can throw; the result is then lost, but the exception does not reach the
    // pinger's thread.
    try {
        pingEvents_.push_back({address, event});
    } catch (const std::exception& e) {
        shared::qorxScripts::utils::SharedQorxUtils::logException(e,
                                                                  std::string("KorvelConnectionManager.onPingEvent"));
    }
}

std::vector<PingEventListener::Record> PingEventListener::drain() {
    std::vector<Record> taken;
    {
        std::lock_guard lock(mutex_);
        // Swapping takes constant time however many results wait.
        taken.swap(pingEvents_);
    }
    return taken;
}

}  // namespace qorxScripts::managers

#include "qorxScripts/managers/PingEventListener.hpp"

#include <exception>

#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"

namespace qorxScripts::managers {

std::shared_ptr<PingEventListener> PingEventListener::getInstance() {
    // Never destroyed: the pinger's event thread may still deliver while the process ends.
    static auto* instance = new std::shared_ptr<PingEventListener>(std::make_shared<PingEventListener>(Key{}));
    return *instance;
}

void PingEventListener::onPingEvent(const std::string& address, korvel::system::network::PingEvent event) {
    std::lock_guard lock(mutex_);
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
        taken.swap(pingEvents_);
    }
    return taken;
}

}  // namespace qorxScripts::managers

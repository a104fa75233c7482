/*
 * Stores a service's connection state and tells listeners about changes. Each setter here returns
 * early when the value is already held, and raises the event only after storing, so a listener
 * reading back sees the new value.
 */
#include "shared/qorxScripts/valueObjects/KRVServiceVO.hpp"

namespace shared::qorxScripts::valueObjects {

void KRVServiceVO::raise() { dispatchEvent(std::make_shared<platform::runtime::Event>(EVENT_PROPERTY_UPDATED)); }

void KRVServiceVO::setIsConnecting(bool v) {
    if (v == isConnecting_) return;
    isConnecting_ = v;
    raise();
}

void KRVServiceVO::setIsConnected(bool v) {
    if (v == isConnected_) return;
    isConnected_ = v;
    raise();
}

void KRVServiceVO::setLookupIP(std::optional<std::string> v) {
    if (v == lookupIP_) return;
    lookupIP_ = std::move(v);
    raise();
}

}  // namespace shared::qorxScripts::valueObjects

/*
 * Connects the static ping calls to the engine of the current system context, looked up again on
 * each call.
 */
#include "system/network/Pinger.hpp"

#include "system/SystemContext.hpp"

namespace korvel::system::network {

PingerEngine& Pinger::engine() { return SystemContext::current().pinger(); }

void Pinger::resetForTests(PingerEngine::Config config) { SystemContext::current().replacePinger(std::move(config)); }

}  // namespace korvel::system::network

/*
 * Builds ping targets and stop markers, and keeps the count that decides when a target is done. A
 * target gets its request bytes on construction; a marker has just an id and no host name.
 */
#include "system/network/PingObject.hpp"

#include "system/network/PingPacket.hpp"

namespace korvel::system::network {

PingObject::PingObject(std::int32_t id_, std::string hostname_, IcmpAddress address_, std::int32_t count_,
                       std::int32_t timeout_, std::int32_t delay_, IcmpSocketHandle socket_,
                       const std::function<int()>& randomIndex)
    : id(id_),
      hostname(std::move(hostname_)),
      address(address_),
      count(count_),
      timeout(timeout_),
      delay(delay_),
      byteData(PingPacket::buildEchoRequest(id_, randomIndex)),
      socket(std::move(socket_)) {}

std::shared_ptr<PingObject> PingObject::createStopMarker(std::int32_t id) {
    // std::make_shared cannot reach the private default constructor, hence the plain new.
    auto marker = std::shared_ptr<PingObject>(new PingObject());
    marker->id = id;
    return marker;
}

void PingObject::bumpPingCount() {
    currentCount += 1;
    pingId = pingId >= 65535 ? 0 : pingId + 1;
}

bool PingObject::pingFinished() const {
    // Shutdown wins even over count 0, which otherwise means pinging without end. With count 3 the
    // third bump finishes the target.
    if (shutdown) return true;
    if (count == 0) return false;
    return currentCount >= count;
}

}  // namespace korvel::system::network

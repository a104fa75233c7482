#include "shared/qorxScripts/valueObjects/PingStateBuffer.hpp"

#include <algorithm>

namespace shared::qorxScripts::valueObjects {

void PingStateBuffer::update(bool success, std::int32_t repeatCount) {
    if (repeatCount < 1) return;
    if (maxSize_ > 0) {
        std::int32_t n = std::min(repeatCount, maxSize_);
        for (std::int32_t i = 0; i < n; ++i) buf_.push_front(success ? 0 : 1);
    }
    while (static_cast<std::int64_t>(buf_.size()) > std::max<std::int32_t>(maxSize_, 0)) buf_.pop_back();
}

double PingStateBuffer::getUnsuccessfulPingPercentage() const {
    // An empty buffer has no failures to speak of; the engine only asks whether the loss is above
    // 1 %, which must then be false.
    if (buf_.empty()) return 0.0;
    double failures = 0;
    for (auto entry : buf_) failures += entry;
    return failures / static_cast<double>(buf_.size()) * 100.0;
}

}  // namespace shared::qorxScripts::valueObjects

#include "shared/qorxScripts/valueObjects/PingStateBuffer.hpp"

#include <algorithm>

namespace shared::qorxScripts::valueObjects {

void PingStateBuffer::update(bool success, std::int32_t repeatCount) {
    if (repeatCount < 1) return;
    if (maxSize_ <= 0) {
        buf_.clear();
        return;
    }
    const auto max = static_cast<std::size_t>(maxSize_);
    const auto n = static_cast<std::size_t>(std::min(repeatCount, maxSize_));
    // The oldest go first, so that the vector never needs more than maxSize.
    if (buf_.size() + n > max) buf_.resize(max - n);
    if (buf_.capacity() < max) buf_.reserve(max);
    buf_.insert(buf_.begin(), n, success ? 0 : 1);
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

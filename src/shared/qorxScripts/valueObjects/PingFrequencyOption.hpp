#pragma once

#include <memory>
#include <string>

namespace shared::qorxScripts::valueObjects {

// One choice of ping interval: the label shown to the user and the interval in seconds.
struct PingFrequencyOption {
    std::string label;
    double seconds = 0;
};

using PingFrequencyOptionPtr = std::shared_ptr<const PingFrequencyOption>;

}  // namespace shared::qorxScripts::valueObjects

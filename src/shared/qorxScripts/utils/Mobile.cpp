#include "shared/qorxScripts/utils/Mobile.hpp"

namespace shared::qorxScripts::utils {

bool Mobile::isIPad() {
    if (isDeviceCalculated) return _isIPad;
    _isIPad = false;
    isDeviceCalculated = true;
    return false;
}

bool Mobile::isPortrait() {
    if (!screenSize) return false;
    auto size = screenSize();
    return size && size->second > size->first;
}

void Mobile::resetForTests() {
    isDeviceCalculated = false;
    _isIPad = false;
    screenSize = nullptr;
}

}  // namespace shared::qorxScripts::utils
